/*
 * Implements the base of the modal screens. The constructor builds the dialog around a ScreenBody,
 * run() clears the outcome and blocks in exec(), and every ending goes through finish(), which
 * records the StepEnd before accepting or rejecting. Esc and the window's close button reach
 * reject(), which clicks the window-close choice when one is set.
 */
#include "app/shell/ModalScreen.h"

#include "app/shell/FocusRules.h"
#include "app/shell/TitleBar.h"
#include "core/shell/ProgramState.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace qvoj {

ModalScreen::ModalScreen(ProgramState* state, const QString& objectName, const QString& title,
                         QWidget* parent, bool withHelpLine)
    : QDialog(parent), state_(state) {
    setObjectName(objectName);
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The body's name is "fr" followed by the object name from its fourth character on. So
    // "frmAnswers" gives "frAnswers".
    body_ = new ScreenBody(this, QStringLiteral("fr") + objectName.mid(3), withHelpLine);
    layout->addWidget(body_);
}

void ModalScreen::setDefaultChoice(int index) {
    qvoj::setDefaultChoice(this, choices().button(index));
}

void ModalScreen::setCancelChoice(int index) {
    qvoj::setCancelChoice(this, choices().button(index));
}

ScreenOutcome ModalScreen::run() {
    // Cleared first, so a screen that is run again does not report the end or the stored flag of
    // its previous run.
    outcome_ = {};
    exec();
    return outcome_;
}

void ModalScreen::finish(StepEnd end) {
    outcome_.end = end;
    // Only Proceed accepts. Cancel and Abort both reject the dialog.
    if (end == StepEnd::Proceed)
        QDialog::accept();
    else
        QDialog::reject();
}

void ModalScreen::setWindowCloseChoice(int index) {
    windowCloseChoice_ = index;
}

void ModalScreen::setAbortKey(std::function<void()> beforeClosing) {
    auto* abortKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F10), this);
    abortKey->setContext(Qt::WindowShortcut);
    connect(abortKey, &QShortcut::activated, this,
            [this, beforeClosing = std::move(beforeClosing)] {
                if (beforeClosing)
                    beforeClosing();
                finish(StepEnd::Abort);
            });
}

void ModalScreen::keyPressEvent(QKeyEvent* e) {
    // When a window-close choice is set, Esc is swallowed here, so QDialog never turns it into
    // reject().
    if (e->key() == Qt::Key_Escape && windowCloseChoice_ >= 0) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ModalScreen::reject() {
    if (windowCloseChoice_ >= 0) {
        choices().button(windowCloseChoice_)->click();
        return;
    }
    finish(false);
}

ScreenOutcome ModalScreen::openScreen(Screens& screens, ScreenId id, ClientSession* client) {
    const ScreenOutcome outcome = screens.open(id, this, client);
    // The keyboard is handed back before activated() runs, so the screen's own steps run with this
    // window active.
    handKeyboardBack(this);
    activated();
    return outcome;
}

void ModalScreen::activated() {
    choices().screenActivated();
}

void ModalScreen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Sizing and centring happen on the first show only. Later shows keep the position, but the
    // frame is placed each time.
    if (!centred_) {
        centred_ = true;
        setMinimumWidth(std::max(minimumWidth(), titleBarWidth(windowTitle())));
        adjustSize();
        CenterForm(this);
    }
    body_->placeFrame();
    // After the platform has given the window its focus, so the focused choice lights up.
    QTimer::singleShot(0, this, [this] { activated(); });
}

} // namespace qvoj
