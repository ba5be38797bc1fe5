#pragma once
// The skeleton of every modal screen: a dialog titled as the screen is titled, holding a
// ScreenBody (stage, frame, choices, help line), centred when it is loaded, with Enter and
// Esc given to its default and cancel choices. It reports how it ended through
// ProgramState::ProceedFlag: finish(true) for "go on", finish(false) (also Esc without a
// cancel choice, and closing the window) for "stop the sequence". A box that is no step of a
// sequence (the input box) is made without the state and leaves ProceedFlag alone.
//
// A screen derives from it, fills frame() and choices(), calls body().fitFrame(), and puts
// its own steps in activated(), which runs when the screen is first shown and again each time
// a screen it opened through openScreen() returns.
#include "app/shell/ScreenBody.h"
#include "app/shell/Screens.h"

#include <QDialog>
#include <functional>

namespace qvoj {

struct ProgramState;

class ModalScreen : public QDialog {
    Q_OBJECT
public:
    ModalScreen(ProgramState* state, const QString& objectName, const QString& title,
                QWidget* parent = nullptr, bool withHelpLine = true);

    ScreenBody& body() const { return *body_; }
    QFrame* frame() const { return body_->frame(); }
    MsgPanel* msgPanel() const { return body_->msgPanel(); }
    MenuChoices& choices() const { return body_->choices(); }

    // Enter anywhere (unless another choice has the focus) and Esc anywhere.
    void setDefaultChoice(int index);
    void setCancelChoice(int index);

    // For a screen that names no cancel choice: Esc does nothing there, and closing the window
    // with its own button takes this choice, as if it had been chosen.
    void setWindowCloseChoice(int index);

    // The abort key, Shift+Alt+F10, anywhere on the screen: `beforeClosing` runs (what the
    // screen gives up), then the screen ends and the sequence stops (finish(false)).
    void setAbortKey(std::function<void()> beforeClosing = {});

    // Shows the screen modally and returns how it ended: true after finish(true).
    bool run();

    // Ends the screen: ProceedFlag := proceed, and the modal display returns.
    void finish(bool proceed);
    bool proceeded() const { return proceeded_; }

    // Opens another screen over this one; when it has closed, this screen is active again.
    void openScreen(Screens& screens, ScreenId id);

protected:
    ProgramState& state() const { return *state_; }

    // The screen becomes active: on its first display and on each return through openScreen.
    // The base lights the focused choice again; a screen adds its own steps after calling it.
    virtual void activated();

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Esc without a cancel choice, or the window closed: the sequence stops.
    void reject() override;

private:
    ProgramState* state_;
    ScreenBody* body_;
    bool proceeded_ = false;
    bool centred_ = false;
    int windowCloseChoice_ = -1;
};

} // namespace qvoj
