/*
 * Drives the command-line Secret Code setter by writing the typed lines into a pipe and passing
 * its read end to runSetSecretCode. The tests then check the return code, the printed text and the
 * settings file. The code returns 0 when the code is stored and 1 when the entry is refused and
 * the old code stays. It returns 2 when the code cannot be stored, and then the code that matches
 * with nothing stored ("K") still matches. Matching ignores case, as "OLD" is stored and "old"
 * matches.
 */
#include "app/shell/SetSecretCode.h"

#include "core/base/Text.h"
#include "core/shell/SecretCode.h"
#include "support/FakeFileSystem.h"
#include "support/ScreenTestMain.h"
#include "support/TempDir.h"

#include <QtTest>
#include <cerrno>
#include <sstream>
#include <unistd.h>

using namespace qvoj;

namespace {

// Runs the command with `typed` arriving on a pipe, as when input is redirected.
int run(SettingsFile& settings, const std::string& typed, std::string* said = nullptr) {
    int fds[2];
    // A failed pipe gives -1, which no test expects, so the comparison fails.
    if (::pipe(fds) != 0)
        return -1;
    // The inputs are small enough to fit in the pipe's buffer, so writing all of them before the
    // command reads does not block. Closing the write end lets the reader see end of input, which
    // the short-input rows rely on.
    if (::write(fds[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
        return -1;
    ::close(fds[1]);
    std::ostringstream out, err;
    const int rc = runSetSecretCode(settings, fds[0], out, err);
    ::close(fds[0]);
    if (said)
        *said = out.str() + err.str();
    return rc;
}

} // namespace

class SetSecretCodeTest : public QObject {
    Q_OBJECT
private slots:
    void storesAConfirmedCode_data();
    void storesAConfirmedCode();
    void refusesAndKeepsTheOldCode_data();
    void refusesAndKeepsTheOldCode();
    void unwritableSettingsFileIsReported();
    void aHeldSettingsLockEndsItWithAMessage();
};

void SetSecretCodeTest::storesAConfirmedCode_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    QTest::newRow("plain") << "blue\nblue\n"
                           << "BLUE";
    QTest::newRow("eight characters") << "abcdefgh\nabcdefgh\n"
                                      << "ABCDEFGH";
    // The carriage returns are dropped, so "owl" itself is the code.
    QTest::newRow("windows line ends") << "owl\r\nowl\r\n"
                                       << "owl";
    QTest::newRow("no final line end") << "owl\nowl"
                                       << "OWL";
    QTest::newRow("accented letter, as the screens would send it")
        << QString::fromUtf8("caf\xc3\xa9\ncaf\xc3\xa9\n") << QString::fromUtf8("CAF\xc3\xa9");
}

void SetSecretCodeTest::storesAConfirmedCode() {
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    test::TempDir dir;
    SettingsFile settings(dir.file("qvoj.ini"));
    std::string said;
    QCOMPARE(run(settings, typed.toStdString(), &said), 0);
    QVERIFY(SecretCodeMatches(settings, toSingleByte(entry.toStdString())));
    // "K" is what matches when nothing was stored, so a new code must replace it.
    QVERIFY(!SecretCodeMatches(settings, "K"));
    QVERIFY(said.find("changed") != std::string::npos);
    // Part of the typed code must not appear in the file, so the code is not kept as plain text.
    QCOMPARE(dir.read("qvoj.ini").find(typed.left(3).toStdString()), std::string::npos);
}

void SetSecretCodeTest::refusesAndKeepsTheOldCode_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("entries differ") << "blue\nbleu\n";
    QTest::newRow("empty") << "\n\n";
    // Eight characters are accepted by the row above and nine are refused here, which makes eight
    // the limit.
    QTest::newRow("nine characters") << "abcdefghi\nabcdefghi\n";
    QTest::newRow("nothing typed") << "";
    QTest::newRow("input ends before the second entry") << "blue\n";
}

void SetSecretCodeTest::refusesAndKeepsTheOldCode() {
    QFETCH(QString, typed);
    test::TempDir dir;
    SettingsFile settings(dir.file("qvoj.ini"));
    StoreSecretCode(settings, "OLD");
    const auto before = dir.read("qvoj.ini");
    QCOMPARE(run(settings, typed.toStdString()), 1);
    // The file must be byte for byte as before, not only still matching "OLD".
    QCOMPARE(dir.read("qvoj.ini"), before);
    QVERIFY(SecretCodeMatches(settings, "old"));
}

void SetSecretCodeTest::unwritableSettingsFileIsReported() {
    test::TempDir dir;
    // The folder does not exist, so storing fails.
    SettingsFile settings(dir.file("missing-folder/qvoj.ini"));
    std::string said;
    QCOMPARE(run(settings, "blue\nblue\n", &said), 2);
    QVERIFY(said.find("could not be stored") != std::string::npos);
    QVERIFY(SecretCodeMatches(settings, "K"));
}

void SetSecretCodeTest::aHeldSettingsLockEndsItWithAMessage() {
    // Another program holds the lock all along: no waiting without end at the terminal.
    test::TempDir dir;
    test::FakeFileSystem fs;
    // Lock attempts fail with EWOULDBLOCK, as when another program holds the lock.
    fs.fail(test::FakeFileSystem::Op::Lock, EWOULDBLOCK);
    SettingsFile settings(dir.file("qvoj.ini"), fs);
    std::string said;
    QCOMPARE(run(settings, "blue\nblue\n", &said), 2);
    QVERIFY2(said.find("could not be stored") != std::string::npos, said.c_str());
    // The message names the lock file, which is the settings path with ".lock" added, and who
    // holds it.
    QVERIFY2(said.find(dir.file("qvoj.ini.lock") + ": qvoj, process 4242 has held it") !=
                 std::string::npos,
             said.c_str());
    QVERIFY(SecretCodeMatches(settings, "K"));
}

QVOJ_APPLESS_SCREEN_TEST(SetSecretCodeTest)
#include "SetSecretCodeTest.moc"
