#pragma once
// A screen test on an X server of its own (Xvfb), where the offscreen platform cannot show
// what a user meets: the titles the window manager receives, which window has the keyboard,
// what fits on a small screen. With a window manager (openbox) the windows are decorated,
// placed and given the keyboard as on a desktop, and keys typed through the server (XUser)
// go where the user's keys would go.
//
//   QVOJ_SCREEN_TEST_ON_DISPLAY(Class, (DisplayOptions{{800, 600}, true}))
//
// runs the class on such a server, with the program's application set-up; the server and the
// window manager end with the test, even when it dies.
#include "support/ScreenTestMain.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace qvoj::test {

struct DisplayOptions {
    QSize screen{1024, 768};
    bool windowManager = false;
};

// Starts the server (and the window manager), points Qt at it, runs `body` and stops them.
// Returns what `body` returns, or 1 when the server or the window manager does not start.
int runOnPrivateDisplay(const DisplayOptions& options, const std::function<int()>& body);

// Runs the QtTest class `test` there with a QApplication set up as the program's.
int runScreenTestOnPrivateDisplay(int argc, char** argv, const DisplayOptions& options,
                                  const std::function<int(int, char**)>& runTest);

// Whether the program was built able to drive the server (Xlib and its test extension).
bool canDriveTheServer();

// The window the X server gives the keys to now, as a top-level window of this program
// (nullptr when it is none of them: nobody, the root, another client's).
QWidget* windowWithTheKeyboard();

// The title the window manager shows for `w` (its _NET_WM_NAME on the server).
QString titleOnTheServer(QWidget* w);

// Where `w` is on the server's screen with the frame the window manager put around it (its
// _NET_FRAME_EXTENTS); nothing until the window manager has framed it.
std::optional<QRect> frameOnTheServer(QWidget* w);

// Keys typed through the server, from a connection of its own, as a user types them: they go
// to whatever window has the keyboard when they arrive. Safe to use from a thread of its own
// while the program's thread runs its screens.
class XUser {
public:
    XUser();
    ~XUser();
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;

    bool connected() const { return display_ != nullptr; }

    // A key by its X name ("Return", "Tab", "1", "a"), with Shift and Alt as asked.
    void key(const char* keysymName, bool shift = false, bool alt = false);
    // Letters, digits and "/" ("-" and " " too), one key each.
    void type(const QString& text);

    // The title of the window that has the keyboard, read from the server ("" for none).
    QString focusedTitle();
    // Waits until the window with the keyboard is titled `title`; false after `timeoutMs`.
    bool waitForFocusOn(const QString& title, int timeoutMs = 5000);

private:
    void* display_ = nullptr;
};

} // namespace qvoj::test

#define QVOJ_SCREEN_TEST_ON_DISPLAY(TestObject, options)                                           \
    namespace {                                                                                    \
    int qvojRunOnDisplay_##TestObject(int argc, char** argv) {                                     \
        return ::qvoj::test::runScreenTestOnPrivateDisplay(argc, argv, options,                    \
                                                           [](int c, char** v) {                   \
                                                               TestObject tc;                      \
                                                               return QTest::qExec(&tc, c, v);     \
                                                           });                                     \
    }                                                                                              \
    }                                                                                              \
    QVOJ_SCREEN_TEST_RUNNER(TestObject, qvojRunOnDisplay_##TestObject)
