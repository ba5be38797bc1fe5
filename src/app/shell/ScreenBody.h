#pragma once
// What every screen of the program is made of: a stage that fills the window, one raised
// frame (fr<Name>) placed in the middle of it (lifted by a number of twips where the screen
// asks for it), the screen's column of menu choices and, along the bottom, the help line
// (MsgPanel). The main window and every modal screen are built on one of these, so the
// placement, the help line and the choices' rules are the same everywhere.
#include "app/shell/Module1.h"

#include <QWidget>

class QFrame;

namespace qvoj {

// The usual lift: the frame stands 1000 twips higher than centred (the main menu and the
// entry screens).
inline constexpr int kStandardFrameLiftTwips = 1000;

class ScreenBody : public QWidget {
    Q_OBJECT
public:
    // `frameName` is the frame's object name ("frMainMenu"); without a help line, the
    // choices show no help texts.
    ScreenBody(QWidget* parent, const QString& frameName, bool withHelpLine = true);

    QWidget* stage() const { return stage_; }
    QFrame* frame() const { return frame_; }
    MsgPanel* msgPanel() const { return msgPanel_; } // null without a help line
    MenuChoices& choices() const { return *choices_; }

    // How far above the middle the frame sits, in twips (half of it above the centre line).
    void setFrameLift(int twips);
    // Fixes the frame's size to what its layout asks for; call once the frame is filled.
    void fitFrame();
    // Centres the frame on the stage; done on every resize of the stage too.
    void placeFrame();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* stage_;
    QFrame* frame_;
    MsgPanel* msgPanel_ = nullptr;
    MenuChoices* choices_;
    int liftPixels_ = 0;
};

} // namespace qvoj
