#pragma once
// The program's mouse presses, told apart: a press that repeats the press before it (within the
// double-click interval; core/shell/Presses.h) presses no button. The second half of a double
// click lands on whatever the first half brought up (the next question's answer, the box or
// screen that opened) before anyone has read it; it must not choose there.
class QEvent;

namespace qvoj {

// Watches the application's mouse presses from now on; once per application, however often
// it is called. Every screen with choices, and every message box, calls it.
void guardClicks();

// Whether this mouse press (or double click) repeats the press before it. Asked by a screen
// that takes presses on widgets other than buttons.
bool pressRepeats(const QEvent* e);

} // namespace qvoj
