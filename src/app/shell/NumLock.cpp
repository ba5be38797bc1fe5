#include "app/shell/NumLock.h"

#include <QGuiApplication>

#if defined(QVOJ_HAVE_X11) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
// Xlib's headers define None, Bool, Status, ...: they come last and stay in this file.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#define QVOJ_NUMLOCK_X11 1
#endif

namespace qvoj {
namespace {

#ifdef QVOJ_NUMLOCK_X11
Display* x11Display() {
    auto* app = qGuiApp;
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The modifier bit Num Lock is mapped to on this keyboard; 0 when it has none.
unsigned numLockMask(Display* display) {
    return XkbKeysymToModifiers(display, XK_Num_Lock);
}
#endif

} // namespace

bool NumLock::canHold() {
#ifdef QVOJ_NUMLOCK_X11
    Display* display = x11Display();
    return display && numLockMask(display) != 0;
#else
    return false;
#endif
}

bool NumLock::isOn() {
#ifdef QVOJ_NUMLOCK_X11
    Display* display = x11Display();
    if (!display)
        return false;
    const unsigned mask = numLockMask(display);
    XkbStateRec state;
    return mask && XkbGetState(display, XkbUseCoreKbd, &state) == Success &&
           (state.locked_mods & mask) != 0;
#else
    return false;
#endif
}

void NumLock::holdNumLockOn() {
#ifdef QVOJ_NUMLOCK_X11
    Display* display = x11Display();
    if (!display)
        return;
    const unsigned mask = numLockMask(display);
    if (!mask || isOn())
        return;
    XkbLockModifiers(display, XkbUseCoreKbd, mask, mask);
    XFlush(display);
#endif
}

} // namespace qvoj
