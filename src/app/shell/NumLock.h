#pragma once
// "Num Lock Always On": while the option is set, the main menu's one-second timer calls
// holdNumLockOn(), which switches the keyboard's Num Lock back on if someone turned it off.
// Only an X11 session lets a program set the lock state; elsewhere (Wayland, the offscreen
// platform of the tests, no display at all) the option is remembered and ticked but has no
// effect on the keyboard.
namespace qvoj {

class NumLock {
public:
    // True when this session lets the program set Num Lock.
    static bool canHold();
    // Turns Num Lock on when it is off; does nothing, silently, when that is not possible.
    static void holdNumLockOn();
    // Num Lock's state, or false when it cannot be told.
    static bool isOn();
};

} // namespace qvoj
