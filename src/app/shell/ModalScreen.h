#pragma once
// The skeleton of every modal screen: a dialog titled as the screen is titled, holding a
// ScreenBody (stage, frame, choices, help line), centred when it is loaded, with Enter and
// Esc given to its default and cancel choices. run() returns how it ended (ScreenOutcome):
// finish(true) for "go on", finish(false) (also Esc without a cancel choice, and closing the
// window) for "stop the sequence", the abort key for "aborted"; a screen that stored the
// client's answers says so with setStored().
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
    // screen gives up), then the screen ends aborted and the sequence stops.
    void setAbortKey(std::function<void()> beforeClosing = {});

    // Shows the screen modally and returns how it ended.
    ScreenOutcome run();

    // Ends the screen, and the modal display returns.
    void finish(bool proceed) { finish(proceed ? StepEnd::Proceed : StepEnd::Cancel); }
    void finish(StepEnd end);
    bool proceeded() const { return outcome_.proceeded(); }
    const ScreenOutcome& outcome() const { return outcome_; }
    // The client's answers were stored.
    void setStored() { outcome_.stored = true; }

    // Opens another screen over this one; when it has closed, this screen is active again.
    ScreenOutcome openScreen(Screens& screens, ScreenId id, ClientSession* client = nullptr);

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
    ScreenOutcome outcome_;
    bool centred_ = false;
    int windowCloseChoice_ = -1;
};

} // namespace qvoj
