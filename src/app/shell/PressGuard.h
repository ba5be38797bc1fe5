#pragma once
// The program's presses, told apart: what is a press of its own and what repeats one.
// - A mouse press that repeats the press before it (within the double-click interval;
//   core/shell/Presses.h) presses no button. The second half of a double click lands on
//   whatever the first half brought up (the next question's answer, the box or screen that
//   opened) before anyone has read it; it must not choose there.
// - A held Enter or Esc chooses once: its repeats choose nothing (not the box or the screen's
//   default choice that its first press brought up).
class QEvent;

namespace qvoj {

// Watches the application's presses from now on; once per application, however often it is
// called. Every screen with choices, every message box and the drive dialog call it.
void guardPresses();

// Whether this mouse press (or double click) repeats the press before it. Asked by a screen
// that takes presses on widgets other than buttons.
bool pressRepeats(const QEvent* e);

} // namespace qvoj
