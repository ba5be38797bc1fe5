#pragma once
// A main window as large as it was laid out for, but never larger than the screen: on a small
// screen (800x600) a window whose inside is the screen's size would put its title bar, or its
// help line along the bottom, off the screen.
#include <QSize>

class QWidget;

namespace qvoj {

// Sizes `window` to `wanted`, or less where the screen (less the window's frame) is smaller,
// never below its minimum size. Once the window is on screen and its frame is known, it is
// made to fit again, and moved so that the whole frame is on the screen.
void fitOnScreen(QWidget* window, QSize wanted);

} // namespace qvoj
