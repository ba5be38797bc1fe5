// On a small screen (800x600) with a window manager, every screen is on the screen whole:
// its frame inside the screen, its help line whole inside the window, and the window at least
// as wide as its title needs; so is every message box, titled. Set QVOJ_SCREENSHOT_DIR to keep
// a picture of each there.
#include "app/shell/Module1.h"
#include "app/shell/PassphrasePrompt.h"
#include "app/shell/Password.h"
#include "app/shell/Prompts.h"
#include "app/shell/TitleBar.h"
#include "core/clients/ClientFile.h"
#include "core/testing/ClientSession.h"
#include "support/ModalDriver.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramFixture.h"
#include "support/ShippedBank.h"
#include "support/WorkedExample.h"

#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QtTest>
#include <filesystem>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// What does not fit of `window`, or "".
QString whatDoesNotFit(QWidget* window) {
    QStringList problems;
    const QRect area = window->screen()->geometry();
    const QRect outer = frameOnTheServer(window).value_or(window->frameGeometry());
    if (!area.contains(outer))
        problems << QStringLiteral("its frame %1,%2 %3x%4 is off the screen")
                        .arg(outer.x())
                        .arg(outer.y())
                        .arg(outer.width())
                        .arg(outer.height());
    const int titleNeeds = titleBarWidth(window->windowTitle());
    if (window->width() < titleNeeds)
        problems << QStringLiteral("%1 px wide, its title needs %2")
                        .arg(window->width())
                        .arg(titleNeeds);
    // The help line of the window itself (not one of a screen inside it).
    for (auto* help : window->findChildren<QLabel*>(QStringLiteral("MsgPanel"))) {
        if (help->window() != window || !help->isVisible())
            continue;
        const QRect onScreen(help->mapToGlobal(QPoint(0, 0)), help->size());
        if (!area.contains(onScreen) || !window->geometry().contains(onScreen))
            problems << QStringLiteral("its help line is not whole on the screen");
        const QRect room = help->contentsRect().marginsRemoved(
            QMargins(help->margin(), help->margin(), help->margin(), help->margin()));
        const QString text = help->text();
        const bool fits = help->wordWrap()
                              ? help->heightForWidth(help->width()) <= help->height()
                              : help->fontMetrics().horizontalAdvance(text) <= room.width();
        if (!fits)
            problems << QStringLiteral("its help line \"%1\" is cut").arg(text);
    }
    return problems.isEmpty()
               ? QString()
               : QStringLiteral("%1 (\"%2\"): %3")
                     .arg(window->objectName(), window->windowTitle(), problems.join("; "));
}

void keepPicture(QWidget* window) {
    const QString folder = qEnvironmentVariable("QVOJ_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->screen()->grabWindow(0).save(folder + QLatin1Char('/') + window->objectName() +
                                         QStringLiteral(".png"));
}

// Waits until the window manager has put `window` on the screen with its frame.
void waitUntilFramed(QWidget* window) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(frameOnTheServer(window).has_value());
    QTest::qWait(200); // the window's and the frame's last adjustments
}

} // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Program> p;
    QStringList problems;

    // Looks at the modal window `w` once it is up, then closes it.
    void lookAndClose(QWidget* w) {
        waitUntilFramed(w);
        if (const QString wrong = whatDoesNotFit(w); !wrong.isEmpty())
            problems << wrong;
        keepPicture(w);
        static_cast<QDialog*>(w)->done(QDialog::Rejected);
    }

    // Opens the screen, looks at it once it is up, then closes it.
    void look(ScreenId id, ClientSession* client = nullptr) {
        ModalDriver driver;
        driver.then([this](QWidget* w) { lookAndClose(w); });
        p->screens.open(id, p->menu.get(), client);
        QCOMPARE(driver.pending(), 0);
    }

private slots:
    void init() {
        p = std::make_unique<Program>();
        for (const auto& f : std::filesystem::directory_iterator(kReportCase + "/program"))
            std::filesystem::copy_file(f.path(), p->programDir.file(f.path().filename()));
        installShippedBank(p->programDir.path());
        p->dataDir.write(kClientFileName, readFile(kReportCase + "/data/DATA401.QVJ"));
        QVERIFY(p->start(MainMenuOptions{false, 5, false}));
        problems.clear();
    }
    void cleanup() { p.reset(); }

    void theMainMenuIsOnTheScreenWhole() {
        QCOMPARE(p->menu->screen()->size(), QSize(800, 600));
        waitUntilFramed(p->menu.get());
        QCOMPARE(whatDoesNotFit(p->menu.get()), QString());
        keepPicture(p->menu.get());
    }

    void everyScreenIsOnTheScreenWhole() {
        p->state.CurrentClient = 1;
        for (ScreenId id :
             {ScreenId::About, ScreenId::SupervisorOptions, ScreenId::ViewReport,
              ScreenId::PrintSelected, ScreenId::SelectEntryMethod, ScreenId::ActivityLog})
            look(id);
        // The client screens, the answer sheet and verification, for a client on file (an
        // edit); the language choice and the test for one being entered.
        {
            ClientSession edit(p->state, ClientSession::Kind::Edit);
            for (ScreenId id : {ScreenId::ClientInfo, ScreenId::CourtHistory, ScreenId::NewEntry,
                                ScreenId::Verify})
                look(id, &edit);
        }
        {
            ClientSession entry(p->state, ClientSession::Kind::NewClient);
            StartNewClient(p->state, "12/12/2026");
            look(ScreenId::SelectLanguage, &entry);
            entry.setLanguage("Spanish"); // the longer texts
            look(ScreenId::PresentQA, &entry);
        }

        // The Secret Code prompt.
        ModalDriver driver;
        driver.then([this](QWidget* w) { lookAndClose(w); });
        AskSecretCode(p->prompts, p->settings, p->menu.get());
        QCOMPARE(driver.pending(), 0);

        // The passphrase prompt of an encrypted data location, with its widest row of buttons.
        driver.then([this](QWidget* w) { lookAndClose(w); });
        AskPassphrase(p->prompts, QStringLiteral("Data Disk Passphrase"),
                      QStringLiteral("That passphrase does not open the data disk.\n\nThe data "
                                     "disk /media/supervisor/STICK/QVOJ-Data is encrypted. Type "
                                     "its passphrase to open it; asterisks (*) show as you type."),
                      true, p->menu.get());
        QCOMPARE(driver.pending(), 0);

        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // Boxes whose text is shorter than their title, and one with no title of its own.
    void everyBoxShowsItsTitleWhole() {
        MessageBoxPrompts boxes(p->menu.get());
        Prompts& prompts = boxes;
        const struct {
            const char* title;
            const char* text;
        } cases[] = {
            {"Data Verification", "Data Verification complete."},
            {"Data Verification.", "Data Verification complete. No corrections needed."},
            {"Nota de Presentación", "Usted ha terminado esta parte de la prueba."},
            {"", "Yes?"},
        };
        int shot = 0;
        for (const auto& c : cases) {
            ModalDriver driver;
            driver.then([&](QWidget* w) {
                w->setObjectName(QStringLiteral("box%1").arg(++shot));
                waitUntilFramed(w);
                if (const QString wrong = whatDoesNotFit(w); !wrong.isEmpty())
                    problems << wrong;
                if (titleOnTheServer(w) != w->windowTitle() || w->windowTitle().isEmpty())
                    problems << QStringLiteral("a box titled \"%1\"").arg(titleOnTheServer(w));
                keepPicture(w);
                static_cast<QDialog*>(w)->done(QDialog::Rejected);
            });
            prompts.message(Prompts::Icon::Information, QString::fromUtf8(c.title),
                            QString::fromUtf8(c.text), QMessageBox::Ok);
            QCOMPARE(driver.pending(), 0);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QVOJ_SCREEN_TEST_ON_DISPLAY(SmallScreenTest, (DisplayOptions{{800, 600}, true}))
#include "SmallScreenTest.moc"
