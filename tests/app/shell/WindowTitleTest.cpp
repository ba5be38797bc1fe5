// The titles the window manager receives are exactly the screens' own: nothing appended, nothing
// cut. Offscreen windows have no window manager, so this test starts a private X server
// (Xvfb) and reads each window's _NET_WM_NAME from it.
#include "app/shell/Application.h"
#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "app/shell/frmDriveSelect.h"
#include "app/shell/frmMyInputBox.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScreenTestMain.h"

#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef QVOJ_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

using namespace qvoj;
using namespace qvoj::test;

namespace {

QString titleOnTheServer(QWidget* w) {
#ifdef QVOJ_HAVE_X11
    QApplication::processEvents();
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return QStringLiteral("<no display>");
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title = QStringLiteral("<none>");
    if (XGetWindowProperty(display, Window(w->winId()), name, 0, 1024, False, utf8, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
    }
    XCloseDisplay(display);
    return title;
#else
    return w->windowTitle();
#endif
}

} // namespace

class WindowTitleTest : public QObject {
    Q_OBJECT

private slots:
    void titlesAreTheScreensOwn() {
#ifndef QVOJ_HAVE_X11
        QSKIP("built without Xlib");
#endif
        Program p(clientNames(1));
        QVERIFY(p.start(MainMenuOptions{false, 5, false}));
        QCOMPARE(titleOnTheServer(p.menu.get()), QStringLiteral("Quovara - Juvenile"));
        QVERIFY(!QApplication::windowIcon().isNull());

        ModalDriver driver;
        QString box, input, drive;
        MessageBoxPrompts prompts(p.menu.get());
        driver.then([&](QWidget* w) {
            box = titleOnTheServer(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        prompts.message(Prompts::Icon::Question, QStringLiteral("Input required"),
                        QStringLiteral("Please enter the required data."), QMessageBox::Ok,
                        QMessageBox::NoButton);
        QCOMPARE(box, QStringLiteral("Input required"));

        frmMyInputBox inputBox(prompts);
        inputBox.setCaption(QStringLiteral("Secret Code"));
        driver.then([&](QWidget* w) {
            input = titleOnTheServer(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        inputBox.showModal(p.menu.get());
        QCOMPARE(input, QStringLiteral("Secret Code"));

        frmDriveSelect driveDialog(prompts, p.menu.get());
        driver.then([&](QWidget* w) {
            drive = titleOnTheServer(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        driveDialog.exec();
        QCOMPARE(drive, QStringLiteral("Please Select Drive "));
    }
};

// A private X server for this test only, on a display number it picks itself.
static int runOnAPrivateServer(int argc, char** argv) {
    int fds[2];
    if (pipe(fds) != 0)
        return 1;
    const pid_t server = fork();
    if (server == 0) {
        // The server ends with this test even when the test dies: a server left running would
        // hold the test's output open and keep the test runner waiting for ever.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 0;
    {
        QApplication app(argc, argv);
        setUpApplication();
        WindowTitleTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return result;
}

QVOJ_SCREEN_TEST_RUNNER(WindowTitleTest, runOnAPrivateServer)
#include "WindowTitleTest.moc"
