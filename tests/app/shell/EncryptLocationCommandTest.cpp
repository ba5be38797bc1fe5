// `qvoj --encrypt-data-location DIR --passphrase-fd N`, as a script runs it: a new location
// or a plain one encrypted, the recovery key printed once on a line of its own, the passphrase
// taken from the descriptor only; refusals change nothing.
#include "app/shell/EncryptLocationCommand.h"

#include "core/clients/ClientFile.h"
#include "core/vault/LocationKey.h"
#include "support/ProgramFixture.h"
#include "support/ScreenTestMain.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <QRegularExpression>
#include <QtTest>
#include <filesystem>
#include <sys/wait.h>

using namespace qvoj;
using namespace qvoj::test;

namespace {

namespace fs = std::filesystem;

// At 18 characters it passes the length check that the "short" case at the refusals fails.
const std::string kPassphrase = "four owls in a row";

// The command as a process: the passphrase file on descriptor 3, no terminal to ask at.
struct Run {
    // Set to -1 when the process did not exit normally, for example when a signal ended it.
    int exitCode;
    std::string out, err;
};
// Writes the passphrase to a file in `work`, then runs the program through the shell. `setsid -w`
// starts it in a new session with no controlling terminal and waits for its exit status.
// Descriptor 3 reads from the passphrase file, and stdout and stderr go to files that are read
// back afterwards. Each call overwrites the same three files in `work`, so a second call with the
// same `work` replaces what the first one left.
Run command(const TempDir& work, const std::string& folder, const std::string& passphrase) {
    work.write("passphrase", passphrase);
    const std::string cmd = "setsid -w '" + std::string(QVOJ_PROGRAM_DIR) +
                            "/qvoj' --encrypt-data-location '" + folder +
                            "' --passphrase-fd 3 3<'" + work.file("passphrase") + "' >'" +
                            work.file("out") + "' 2>'" + work.file("err") + "'";
    // std::system returns a wait status rather than an exit code; WIFEXITED and WEXITSTATUS decode
    // it.
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, work.read("out"), work.read("err")};
}

// Returns the first line made up only of seven groups of four digits or capital letters joined by
// hyphens, or an empty string if no line matches. MultilineOption lets ^ and $ match at line
// breaks, so the key must stand on a line of its own.
std::string recoveryKeyLine(const std::string& out) {
    static const QRegularExpression key(QStringLiteral("^([0-9A-Z]{4}-){6}[0-9A-Z]{4}$"),
                                        QRegularExpression::MultilineOption);
    return key.match(QString::fromStdString(out)).captured().toStdString();
}

} // namespace

class EncryptLocationCommandTest : public QObject {
    Q_OBJECT
private slots:
    void aPlainLocationIsEncryptedAndItsRecoveryKeyPrintedOnce() {
        TempDir work, data;
        data.write(kClientFileName, clientFileBytes(clientNames(4)));
        // The trailing newline is sent on purpose: the unlock below uses the passphrase without
        // it, so the command must take the line without its newline.
        const Run r = command(work, data.path(), kPassphrase + "\n");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, std::string());
        QVERIFY(r.out.find("its 4 clients are in DATA401.QVE") != std::string::npos);
        const std::string key = recoveryKeyLine(r.out);
        // 7 groups of 4 characters plus 6 hyphens gives 34.
        QCOMPARE(key.size(), std::size_t(34));
        QVERIFY(!fs::exists(data.file(kClientFileName)));
        const std::string bytes = data.read(kEncryptedClientFileName);
        QVERIFY(LocationKey::unlock(bytes, kPassphrase, "f").openClientFile(bytes, "f") ==
                clientFileBytes(clientNames(4)));
        // The printed key must open the same file on its own, without the passphrase.
        QVERIFY(LocationKey::unlockWithRecoveryKey(bytes, key, "f").openClientFile(bytes, "f") ==
                clientFileBytes(clientNames(4)));
    }

    void aFolderWithoutAClientFileBecomesANewEmptyLocation() {
        TempDir work, data;
        // No trailing newline this time, so a passphrase that ends at end-of-file is accepted too.
        const Run r = command(work, data.path(), kPassphrase);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.find("A new, empty encrypted data location") != std::string::npos);
        QVERIFY(!recoveryKeyLine(r.out).empty());
        // The file holds only the encryption overhead, because there are no client bytes to carry.
        QCOMPARE(data.read(kEncryptedClientFileName).size(), kEncryptedClientFileOverhead);
    }

    void refusalsChangeNothing() {
        const struct {
            const char* name;
            std::string passphrase;
            bool encryptedAlready;
            int exitCode;
            const char* says;
        } cases[] = {
            {"no passphrase on the descriptor", "", false, 1, "No passphrase was read"},
            {"a passphrase too short", "short\n", false, 1, "at least 8 characters"},
            {"encrypted already", kPassphrase + "\n", true, 1, "is encrypted already"},
        };
        for (const auto& c : cases) {
            TempDir work, data;
            data.write(kClientFileName, clientFileBytes(clientNames(2)));
            // The first, successful run encrypts the location, so the run under test meets an
            // encrypted one. It shares `work`, and its out and err files are overwritten by the
            // refused run.
            if (c.encryptedAlready)
                QCOMPARE(command(work, data.path(), kPassphrase).exitCode, 0);
            // Takes a snapshot of whichever client file exists: the plain one, or the encrypted
            // one after the setup run.
            const std::string before = fs::exists(data.file(kClientFileName))
                                           ? data.read(kClientFileName)
                                           : data.read(kEncryptedClientFileName);
            const Run r = command(work, data.path(), c.passphrase);
            QVERIFY2(r.exitCode == c.exitCode, c.name);
            QVERIFY2(r.err.find(c.says) != std::string::npos, r.err.c_str());
            // A refusal prints nothing on stdout, in particular no recovery key.
            QCOMPARE(r.out, std::string());
            QCOMPARE(fs::exists(data.file(kClientFileName)) ? data.read(kClientFileName)
                                                            : data.read(kEncryptedClientFileName),
                     before);
        }
    }
};

QVOJ_SCREEN_TEST(EncryptLocationCommandTest)
#include "EncryptLocationCommandTest.moc"
