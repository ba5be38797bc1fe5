/*
 * Checks the NumLock helper on both kinds of platform, and each test skips itself on the other.
 * Off X11, canHold must be false, and holdNumLockOn must leave isOn false without failing. On an X
 * display, the test clears Num Lock through XKB itself. It then expects holdNumLockOn to turn it
 * back on, and a second call to leave it on.
 */
#include "app/shell/NumLock.h"

#include "support/ScreenTestMain.h"

#include <QGuiApplication>
#include <QtTest>

#if defined(QVOJ_HAVE_X11) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

using qvoj::NumLock;

class NumLockTest : public QObject {
    Q_OBJECT
private slots:
    void withoutX11NothingHappensAndNothingFails();
    void onX11NumLockIsSwitchedBackOn();
};

void NumLockTest::withoutX11NothingHappensAndNothingFails() {
    if (QGuiApplication::platformName() == "xcb")
        QSKIP("runs on the offscreen and Wayland platforms");
    QVERIFY(!NumLock::canHold());
    NumLock::holdNumLockOn();
    QVERIFY(!NumLock::isOn());
}

// Runs when the tests are started on an X display (QT_QPA_PLATFORM=xcb), e.g. under Xvfb.
void NumLockTest::onX11NumLockIsSwitchedBackOn() {
#if defined(QVOJ_HAVE_X11) && QT_CONFIG(xcb)
    if (!NumLock::canHold())
        QSKIP("no X display with a Num Lock modifier");
    Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    const unsigned mask = XkbKeysymToModifiers(display, XK_Num_Lock);
    // The modifier bound to the Num Lock keysym is locked with value 0, which clears it. XSync
    // then waits for the server, so isOn reads the changed state.
    XkbLockModifiers(display, XkbUseCoreKbd, mask, 0);
    XSync(display, False);
    QVERIFY(!NumLock::isOn());
    NumLock::holdNumLockOn();
    XSync(display, False);
    QVERIFY(NumLock::isOn());
    NumLock::holdNumLockOn(); // already on: stays on
    QVERIFY(NumLock::isOn());
#else
    QSKIP("built without X11");
#endif
}

QVOJ_SCREEN_TEST(NumLockTest)
#include "NumLockTest.moc"
