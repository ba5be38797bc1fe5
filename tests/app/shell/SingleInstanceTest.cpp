/*
 * Checks that only one SingleInstance per program folder is primary, using a local-socket name
 * built from the user and the folder. A later start for the same folder fails and makes the
 * primary emit activationRequested. A socket file left without a listener does not block the first
 * start, and copies in different folders do not interfere. The name is free again once the primary
 * is destroyed.
 */
#include "app/shell/SingleInstance.h"

#include "support/ScreenTestMain.h"

#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using qvoj::SingleInstance;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartAsksTheFirstToComeForward();
    void firstStartTakesOverALeftOverSocket();
    void copiesInDifferentFoldersRunSideBySide();
    void nameBelongsToTheUserAndTheFolder();
    void laterStartIsPrimaryOnceTheFirstHasEnded();
};

void SingleInstanceTest::secondStartAsksTheFirstToComeForward() {
    QTemporaryDir programDir;
    SingleInstance first;
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QVERIFY(first.tryBecomePrimary(programDir.path()));

    SingleInstance second;
    QVERIFY(!second.tryBecomePrimary(programDir.path()));
    QVERIFY(!second.isPrimary());
    // The request reaches the primary through the event loop, so the test waits for it.
    QVERIFY(activated.wait(2000));

    SingleInstance third;
    QVERIFY(!third.tryBecomePrimary(programDir.path()));
    // Each later start adds one request, so the third start brings the count to two.
    QTRY_COMPARE(activated.count(), 2);
}

void SingleInstanceTest::firstStartTakesOverALeftOverSocket() {
    QTemporaryDir programDir;
    const QString name = SingleInstance::serverName(programDir.path());
    {
        // What a crash leaves: the socket file, nobody listening on it.
        QFile leftOver(name.contains('/') ? name : QDir::temp().filePath(name));
        // Qt places a socket name without a slash in the temporary folder, so the file is created
        // where the server would listen.
        QVERIFY(leftOver.open(QIODevice::WriteOnly));
    }
    SingleInstance first;
    QVERIFY(first.tryBecomePrimary(programDir.path()));
    QVERIFY(first.isPrimary());

    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    SingleInstance second;
    QVERIFY(!second.tryBecomePrimary(programDir.path()));
    QVERIFY(activated.wait(2000));
}

void SingleInstanceTest::copiesInDifferentFoldersRunSideBySide() {
    QTemporaryDir dirA, dirB;
    SingleInstance a, b;
    QSignalSpy activatedA(&a, &SingleInstance::activationRequested);
    QVERIFY(a.tryBecomePrimary(dirA.path()));
    QVERIFY(b.tryBecomePrimary(dirB.path()));
    // Gives any stray request time to arrive before the count is checked.
    QTest::qWait(100);
    QCOMPARE(activatedA.count(), 0);
}

void SingleInstanceTest::nameBelongsToTheUserAndTheFolder() {
    QTemporaryDir dir;
    const QString name = SingleInstance::serverName(dir.path());
    QVERIFY(QFileInfo(name).fileName().startsWith(QStringLiteral("qvoj-%1-").arg(::getuid())));
    // The same folder reached another way is the same program.
    QCOMPARE(SingleInstance::serverName(dir.path() + "/."), name);
    QCOMPARE(SingleInstance::serverName(dir.path() + "/sub/.."), name);
    QTemporaryDir other;
    QVERIFY(SingleInstance::serverName(other.path()) != name);
}

void SingleInstanceTest::laterStartIsPrimaryOnceTheFirstHasEnded() {
    QTemporaryDir programDir;
    {
        SingleInstance first;
        QVERIFY(first.tryBecomePrimary(programDir.path()));
    }
    // first was destroyed at the end of its scope, which frees the name.
    SingleInstance later;
    QVERIFY(later.tryBecomePrimary(programDir.path()));
}

QVOJ_GUILESS_SCREEN_TEST(SingleInstanceTest)
#include "SingleInstanceTest.moc"
