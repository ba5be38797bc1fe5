/*
 * Runs screen tests on an X server of their own. runOnPrivateDisplay starts Xvfb, and openbox when
 * asked, as children that die with the test, points DISPLAY and Qt's platform at that server, runs
 * the body and stops the children afterwards. The query functions each open a short connection to
 * read, from the server's side, which window has the keyboard, a window's title and its frame with
 * decorations. XUser keeps one connection open, sends key presses through XTEST as a user's
 * keyboard does, and waits for the focus to reach a window with a given title.
 */
#include "support/PrivateDisplay.h"

#include "app/shell/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifdef QVOJ_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#endif
#ifdef QVOJ_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

namespace qvoj::test {

namespace {

// A child that ends with this test even when the test dies: a server left running would hold
// the test's output open and keep the test runner waiting for ever.
pid_t startChild(const std::function<void()>& exec) {
    // In the child, PR_SET_PDEATHSIG has the kernel send SIGTERM when the parent dies. exec
    // replaces the process, so _exit(127) runs only when exec failed, and it skips the parent's
    // atexit handlers and copied stdio buffers. A failed fork returns -1.
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        exec();
        _exit(127);
    }
    return pid;
}

void stopChild(pid_t pid) {
    // Skips 0 (no window manager was started) and -1 (fork failed), since kill with either would
    // signal other processes.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Reaps the child, so no zombie is left and the server is gone before this returns.
    waitpid(pid, nullptr, 0);
}

#ifdef QVOJ_HAVE_X11
// The UTF-8 _NET_WM_NAME of a window, or nothing.
std::optional<QString> netWmName(Display* d, Window w) {
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // When the window lacks the property, data stays null and the answer is nothing.
    if (XGetWindowProperty(d, w, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) != Success ||
        !data)
        return std::nullopt;
    // For an 8-bit UTF8_STRING, count is the length in bytes.
    const QString title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    XFree(data);
    return title;
}

// The window with the keyboard and its ancestors, up to (not including) the root.
std::vector<Window> focusChain(Display* d) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    std::vector<Window> chain;
    const Window root = DefaultRootWindow(d);
    // Climbs parent by parent and stops at None, at PointerRoot (focus that follows the pointer)
    // or at the root; a failed XQueryTree ends the climb early.
    while (focus != None && focus != PointerRoot && focus != root) {
        chain.push_back(focus);
        Window r = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, focus, &r, &parent, &children, &n))
            break;
        // The children list is not used, but Xlib allocated it and it must be freed.
        if (children)
            XFree(children);
        focus = parent;
    }
    return chain;
}

bool windowManagerRunning(Display* d) {
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A running window manager sets this root property to exactly one window; count == 1 checks
    // that.
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data)
        XFree(data);
    return found;
}
#endif

} // namespace

int runOnPrivateDisplay(const DisplayOptions& options, const std::function<int()>& body) {
#ifndef QVOJ_HAVE_X11
    (void)options;
    std::fprintf(stderr, "built without Xlib: no private X server\n");
    return 1;
#else
    // Xlib is used from a thread of its own by XUser.
    XInitThreads();
    int fds[2];
    // With -displayfd, Xvfb writes the display number it picked, ending in a newline, to the
    // pipe's write end.
    if (pipe(fds) != 0)
        return 1;
    const std::string screen = std::to_string(options.screen.width()) + "x" +
                               std::to_string(options.screen.height()) + "x24";
    const pid_t server = startChild([&] {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", static_cast<char*>(nullptr));
    });
    // The parent closes its write end, so if Xvfb dies or exec fails, read sees end of file and
    // number stays empty instead of blocking for ever.
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        stopChild(server);
        return 1;
    }
    // A number "99" gives DISPLAY ":99". This is set before any QApplication exists, so Qt
    // connects to this server through xcb.
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    pid_t manager = 0;
    if (options.windowManager) {
        manager = startChild([] {
            // The window manager's chatter is discarded.
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        });
        Display* d = XOpenDisplay(nullptr);
        bool running = false;
        QElapsedTimer clock;
        clock.start();
        // Polls every 20 ms for up to 10 s. A display that cannot be opened counts as no window
        // manager.
        while (d && !(running = windowManagerRunning(d)) && clock.elapsed() < 10000)
            usleep(20000);
        if (d)
            XCloseDisplay(d);
        if (!running) {
            std::fprintf(stderr, "the window manager (openbox) did not start\n");
            stopChild(manager);
            stopChild(server);
            return 1;
        }
    }

    // The body's result becomes the run's result; the window manager stops before the server it
    // runs on.
    const int result = body();
    stopChild(manager);
    stopChild(server);
    return result;
#endif
}

int runScreenTestOnPrivateDisplay(int argc, char** argv, const DisplayOptions& options,
                                  const std::function<int(int, char**)>& runTest) {
    // The QApplication is built after DISPLAY is set and destroyed before the servers are stopped.
    return runOnPrivateDisplay(options, [&] {
        QApplication app(argc, argv);
        setUpApplication();
        return runTest(argc, argv);
    });
}

bool canDriveTheServer() {
#if defined(QVOJ_HAVE_X11) && defined(QVOJ_HAVE_XTEST)
    return true;
#else
    return false;
#endif
}

QWidget* windowWithTheKeyboard() {
#ifdef QVOJ_HAVE_X11
    // Lets pending requests, such as a show or an activation, reach the server before asking it.
    QApplication::processEvents();
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return nullptr;
    const std::vector<Window> chain = focusChain(d);
    XCloseDisplay(d);
    // Widgets without a native window (internalWinId 0) are skipped; the first visible top level
    // whose window lies in the focus chain is the answer.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->internalWinId())
            for (Window x : chain)
                if (x == Window(w->internalWinId()))
                    return w;
#endif
    return nullptr;
}

QString titleOnTheServer(QWidget* w) {
#ifdef QVOJ_HAVE_X11
    QApplication::processEvents();
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return QStringLiteral("<no display>");
    const std::optional<QString> title = netWmName(d, Window(w->winId()));
    XCloseDisplay(d);
    return title.value_or(QStringLiteral("<none>"));
#else
    return w->windowTitle();
#endif
}

std::optional<QRect> frameOnTheServer(QWidget* w) {
#ifdef QVOJ_HAVE_X11
    QApplication::processEvents();
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return std::nullopt;
    const Window window = Window(w->winId());
    const Atom extentsAtom = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<QRect> frame;
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    // Needs all four extents from the window manager, the window's size and its position on the
    // root; if any of these fails, the frame stays empty.
    if (XGetWindowProperty(d, window, extentsAtom, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 4 && XGetWindowAttributes(d, window, &attributes) &&
        XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child)) {
        // Xlib returns format-32 properties as longs even where long has 64 bits. Window at (100,
        // 130), 400×300, extents 1, 1, 25, 1: frame (99, 105, 402, 326).
        const long* e = reinterpret_cast<const long*>(data); // left, right, top, bottom
        frame = QRect(int(x - e[0]), int(y - e[2]), int(attributes.width + e[0] + e[1]),
                      int(attributes.height + e[2] + e[3]));
    }
    if (data)
        XFree(data);
    XCloseDisplay(d);
    return frame;
#else
    (void)w;
    return std::nullopt;
#endif
}

XUser::XUser() {
#ifdef QVOJ_HAVE_X11
    display_ = XOpenDisplay(nullptr);
#endif
}

XUser::~XUser() {
#ifdef QVOJ_HAVE_X11
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
#endif
}

void XUser::key(const char* keysymName, bool shift, bool alt) {
#if defined(QVOJ_HAVE_X11) && defined(QVOJ_HAVE_XTEST)
    auto* d = static_cast<Display*>(display_);
    if (!d)
        return;
    // An unknown keysym name gives keycode 0, which is reported and skipped.
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysymName));
    const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
    const KeyCode altCode = XKeysymToKeycode(d, XK_Alt_L);
    if (code == 0) {
        std::fprintf(stderr, "no key for %s\n", keysymName);
        return;
    }
    // Modifiers go down before the key and come up after it, in reverse order.
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, True, CurrentTime);
    if (alt)
        XTestFakeKeyEvent(d, altCode, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (alt)
        XTestFakeKeyEvent(d, altCode, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, False, CurrentTime);
    // Waits until the server has processed the fake events before pausing.
    XSync(d, False);
    // A fast typist's pace.
    QThread::msleep(15);
#else
    (void)keysymName;
    (void)shift;
    (void)alt;
#endif
}

void XUser::type(const QString& text) {
    for (const QChar c : text) {
        // Digits and lower-case letters are their own keysym names ("a", "5"); upper case is Shift
        // plus the lower-case key. Only slash, minus and space are mapped among other characters;
        // the rest are dropped silently.
        if (c.isDigit() || (c.isLetter() && c.isLower())) {
            key(QString(c).toLatin1().constData());
        } else if (c.isLetter()) {
            key(QString(c.toLower()).toLatin1().constData(), true);
        } else if (c == QLatin1Char('/')) {
            key("slash");
        } else if (c == QLatin1Char('-')) {
            key("minus");
        } else if (c == QLatin1Char(' ')) {
            key("space");
        }
    }
}

QString XUser::focusedTitle() {
#ifdef QVOJ_HAVE_X11
    auto* d = static_cast<Display*>(display_);
    if (!d)
        return QString();
    // The first window in the chain with a _NET_WM_NAME gives the title, so focus in an inner
    // window still reports its top-level window's title.
    for (Window w : focusChain(d))
        if (const std::optional<QString> title = netWmName(d, w))
            return *title;
#endif
    return QString();
}

bool XUser::waitForFocusOn(const QString& title, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms. A timeout of zero or less returns false without checking.
    while (clock.elapsed() < timeoutMs) {
        if (focusedTitle() == title)
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace qvoj::test
