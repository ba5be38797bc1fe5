// The about box in both modes, and the splash's wipe and close counted tick by tick.
#include "app/shell/Application.h"
#include "app/shell/frmAbout.h"
#include "support/ModalDriver.h"
#include "support/ScreenTestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace qvoj;
using qvoj::test::ModalDriver;

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void fadeDoneComesWithTheTenthTick() {
        frmAbout about;
        about.showSplash();
        // With the timer stopped, each tick happens only through the direct Timer1Tick calls
        // below.
        about.Timer1().stop(); // the test drives the ticks
        auto* logo = about.findChild<QLabel*>(QStringLiteral("imgVRNLogo"));
        QVERIFY(!logo->isVisible());
        for (int tick = 1; tick <= 9; ++tick) {
            about.Timer1Tick();
            QVERIFY2(!about.FadeDone(), qPrintable(QStringLiteral("tick %1").arg(tick)));
            // Strip 0 shrinks by 50 each tick from 560: tick 1 gives 510 and tick 9 gives 110.
            QCOMPARE(about.stripHeight(0), 560 - 50 * tick);
        }
        // The logo is hidden before the first tick and must be showing after the ninth.
        QVERIFY(logo->isVisible());
        // The tenth tick sets FadeDone and stops the timer.
        about.Timer1Tick();
        QVERIFY(about.FadeDone());
        QVERIFY(!about.Timer1().isActive());
        // All six strips, Picture2_0 to Picture2_5, are hidden once the wipe is done.
        for (int i = 0; i < 6; ++i)
            QVERIFY(!about.findChild<QWidget*>(QStringLiteral("Picture2_%1").arg(i))->isVisible());
        about.closeSplash();
    }

    void splashHasNoOkAndClosesAfterTwoTicks() {
        frmAbout about;
        // At 20 ms a tick, two closing ticks take at least 40 ms.
        about.setClosingInterval(20);
        about.showSplash();
        QCOMPARE(about.windowTitle(), QStringLiteral("Initializing..."));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("pnlTitle"))->text(),
                 QStringLiteral("Quovara - Juvenile v4.01"));
        QVERIFY(!about.findChild<QPushButton*>(QStringLiteral("cmdOK"))->isVisible());
        // The wipe is finished before the counter is connected, so its ticks are not counted as
        // closing ticks.
        about.waitForFadeDone();

        int closingTicks = 0;
        connect(&about.Timer1(), &QTimer::timeout, this, [&] { ++closingTicks; });
        QElapsedTimer clock;
        clock.start();
        // closeSplash returns only once the splash has closed, so the count can be read straight
        // after it.
        about.closeSplash();
        QCOMPARE(closingTicks, 2);
        QVERIFY(clock.elapsed() >= 40);
        QVERIFY(about.FadeDone());
        QVERIFY(!about.isVisible());
    }

    void aboutModeClosesWithOkOrEnter_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("OK clicked") << false;
        QTest::newRow("Enter") << true;
    }
    void aboutModeClosesWithOkOrEnter() {
        QFETCH(bool, byEnter);
        frmAbout about;
        ModalDriver driver;
        QString caption;
        bool okShown = false, escKeptItOpen = false;
        driver.then([&](QWidget* w) {
            caption = w->windowTitle();
            auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdOK"));
            okShown = ok->isVisible();
            // The box has no cancel choice, so Esc must leave it open.
            QTest::keyClick(w, Qt::Key_Escape); // no cancel choice: Esc does nothing
            escKeptItOpen = w->isVisible();
            if (byEnter)
                QTest::keyClick(w, Qt::Key_Return);
            else
                QTest::mouseClick(ok, Qt::LeftButton);
        });
        about.showAbout();
        // Exactly one modal window was driven.
        QCOMPARE(driver.handled(), 1);
        QCOMPARE(caption, QStringLiteral("About QVO-J"));
        QVERIFY(okShown);
        QVERIFY(escKeptItOpen);
        QVERIFY(!about.isVisible());
    }

    void aboutModeShowsEveryControlWhole() {
        // The program's font can make labels wider, so it is set before the sizes are measured.
        setUpApplication(); // the program's own font, as the user sees the box
        QWidget menu;
        frmAbout about(&menu);
        ModalDriver driver;
        QStringList cut{QStringLiteral("not checked")};
        driver.then([&](QWidget* w) {
            cut.clear();
            for (QWidget* child : w->findChildren<QWidget*>()) {
                // mapTo goes through any nested parents, which gives each child's rectangle in the
                // box's coordinates.
                const QRect r(child->mapTo(w, QPoint(0, 0)), child->size());
                // Hidden children are skipped; any visible child that reaches past the box's edge
                // is listed with its sizes.
                if (child->isVisible() && !w->rect().contains(r))
                    cut << QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                               .arg(child->objectName())
                               .arg(r.x())
                               .arg(r.y())
                               .arg(r.width())
                               .arg(r.height())
                               .arg(w->width())
                               .arg(w->height());
            }
            QTest::keyClick(w, Qt::Key_Return);
        });
        about.showAbout();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }
};

QVOJ_SCREEN_TEST(AboutBoxTest)
#include "AboutBoxTest.moc"
