#pragma once
// How a new client's answers are obtained: the client takes the test on the computer, or the
// supervisor keys a paper answer sheet. The screen then opens the client's session and runs
// that method's screens in turn (client information, court history, and the language choice
// with the test, or the answer sheet); the order is the core's (core/testing/EntrySequence.h).
// The client is stored by the screen that collects its answers, or given up with its session.
#include "app/shell/ModalScreen.h"
#include "app/shell/ProgramServices.h"
#include "core/testing/EntrySequence.h"

class QGroupBox;

namespace qvoj {

class ClientSession;

class frmSelectEntryMethod : public ModalScreen {
    Q_OBJECT
public:
    frmSelectEntryMethod(const ProgramServices& services, QWidget* parent = nullptr);

protected:
    void activated() override;

private:
    void choose(int index);
    // A new client by `method`, when the bank can serve it (the supervisor is told otherwise):
    // its sequence run to the end. True when the client was stored.
    bool enterClient(EntryMethod method);
    StepEnd runStep(ClientSession& client, const NewClientSequence& sequence);

    ProgramServices services_;
    QGroupBox* fraSelectMethod_ = nullptr;
    bool firstActivation_ = true;
};

} // namespace qvoj
