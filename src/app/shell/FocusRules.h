#pragma once
// Where the keyboard and the wheel go, beyond what the platform decides by itself.
class QWidget;

namespace qvoj {

// The keyboard goes back to `window` once the screens over it have closed. The window manager
// hands it on when one window closes; when two close together (a screen and the screen that
// opened it) it may hand it to the one that is closing as well, and then to nobody, leaving
// the window lit but deaf to Tab and Enter. Nothing happens while a screen or message is still
// open over the window (it has the keyboard), or when the window is not on screen.
void handKeyboardBack(QWidget* window);

// The mouse wheel changes `field` (a list) only while it has the focus; over a list the focus
// is not in, the wheel changes nothing the user did not mean to change.
void wheelOnlyWithFocus(QWidget* field);

} // namespace qvoj
