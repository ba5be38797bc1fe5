#pragma once
// How a new client's answers are obtained: the client takes the test on the computer, or the
// supervisor keys a paper answer sheet. The screen then runs that method's screens in turn
// (client information, court history, and the language choice with the test, or the answer
// sheet); the order is the core's (core/testing/EntrySequence.h).
#include "app/shell/ModalScreen.h"
#include "app/shell/ProgramServices.h"
#include "core/testing/EntrySequence.h"

class QGroupBox;

namespace qvoj {

class frmSelectEntryMethod : public ModalScreen {
    Q_OBJECT
public:
    frmSelectEntryMethod(const ProgramServices& services, QWidget* parent = nullptr);

protected:
    void activated() override;

private:
    void choose(int index);
    // The bank's languages for a test on the computer, or nothing when it has none to offer
    // (the supervisor has been told).
    std::optional<std::vector<std::string>> languagesToPresent();
    // The bank can give the answer sheet's grids (or the supervisor has been told).
    bool answerSheetReady();
    void runSequence(NewClientSequence sequence);
    bool runStep(const NewClientSequence& sequence);

    ProgramServices services_;
    QGroupBox* fraSelectMethod_ = nullptr;
    bool firstActivation_ = true;
};

} // namespace qvoj
