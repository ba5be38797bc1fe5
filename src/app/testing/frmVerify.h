#pragma once
// Data verification: the answers of a client on file keyed a second time, the items that differ
// keyed once more, and the result stored. The passes and the keys are the core's
// (core/testing/Verification.h); this screen shows where the keying stands.
#include "app/shell/ModalScreen.h"
#include "app/shell/ProgramServices.h"
#include "core/clients/AnswerSave.h"
#include "core/testing/Verification.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace qvoj {

class ClientSession;

class frmVerify : public ModalScreen {
    Q_OBJECT
public:
    // For the session's client, a client on file.
    frmVerify(const ProgramServices& services, ClientSession& client, QWidget* parent = nullptr);

    static ScreenOutcome open(const ProgramServices& services, ClientSession& client,
                              QWidget* parent);

    const Verification& verification() const { return verification_; }

protected:
    void activated() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void typed(QChar c, bool repeat);
    void showPosition();
    void passEnded(Verification::End end);
    // The verified answers written; false when the supervisor gave up after a failed write.
    bool store();

    ProgramServices services_;
    ClientSession& client_;
    AnswerTarget target_;
    Verification verification_;
    QGroupBox* frAll_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QLabel* lblCurQuestion_ = nullptr;
    QLabel* lblPrevQuestion_ = nullptr;
    QLineEdit* txtCurQuestion_ = nullptr;
    QLineEdit* txtPrevQuestion_ = nullptr;
    bool firstActivation_ = true;
};

} // namespace qvoj
