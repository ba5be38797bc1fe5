// An encrypted data location through the program's own screens: Options, "Encrypt Data
// Location..." turning the open plain location into an encrypted one (the recovery key shown
// and two of its groups typed back before anything is written), the passphrase asked at
// start-up (a wrong one said in the next prompt), the recovery key as the way in when the
// passphrase is lost, and Options, "Change Data Passphrase...".
#include "app/shell/Module1.h"
#include "core/audit/ActivityLog.h"
#include "core/vault/LocationKey.h"
#include "core/vault/LocationSetUp.h"
#include "support/Accessibility.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScreenTestMain.h"
#include "support/Vault.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <filesystem>
#include <set>

using namespace qvoj;
using namespace qvoj::test;

namespace {

namespace fs = std::filesystem;

// Entry meaning "press Esc" instead of typing.
const QString kEsc = QStringLiteral("<Esc>");

// Looks a menu action up by object name. Triggering it directly skips the menu's keyboard
// handling.
QAction* action(Program& p, const char* name) {
    return p.menu->findChild<QAction*>(QLatin1String(name));
}

// The folder's files but its activity log, which every location opened has.
std::set<std::string> namesIn(const std::string& folder) {
    // The activity log is skipped, so the set holds only the location's data files.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != kActivityLogName)
            names.insert(e.path().filename().string());
    return names;
}

// What the prompts of one flow saw.
struct Seen {
    QStringList screens; // each modal window's object name
    QStringList titles;  // and its title
    QStringList helps;   // its entry field's help text
    bool masked = true;  // every passphrase field showed asterisks
    // Accessibility problems of all windows, appended. Empty means every window passed.
    QStringList problems;
};

// The next modal window: `entry` typed into its field and Enter, Esc, or "<recovery>" (the
// passphrase prompt's "Use Recovery Key...").
void enter(ModalDriver& driver, Seen& seen, std::function<QString()> entry) {
    // The driver runs one step per modal window, in queue order. `seen` is captured by reference
    // and must outlive the flow.
    driver.then([&seen, entry](QWidget* box) {
        QTRY_VERIFY(box->isActiveWindow());
        // Only passphrase windows have txtPassphrase, so masking is checked only there. Other
        // boxes use txtInput.
        auto* field = box->findChild<QLineEdit*>(QStringLiteral("txtPassphrase"));
        if (field)
            seen.masked = seen.masked && field->echoMode() == QLineEdit::Password;
        else
            field = box->findChild<QLineEdit*>(QStringLiteral("txtInput"));
        seen.screens << box->objectName();
        seen.titles << box->windowTitle();
        seen.helps << field->accessibleDescription();
        seen.problems << accessibilityProblems(box);
        // `entry` is called when the window appears, not when queued, so it can read a recovery
        // key shown by an earlier message.
        const QString text = entry();
        if (text == kEsc) {
            QTest::keyClick(field, Qt::Key_Escape);
        } else if (text == QStringLiteral("<recovery>")) {
            // The "Use Recovery Key..." click is deferred with a zero timer parented to the box,
            // so it runs after this step returns and is dropped if the box is gone.
            QTimer::singleShot(0, box, [box] {
                box->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice1"))->click();
            });
        } else {
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        }
    });
}
void enter(ModalDriver& driver, Seen& seen, const QString& text) {
    enter(driver, seen, [text] { return text; });
}

// The recovery key the last box that showed one held.
std::string shownRecoveryKey(const ScriptedPrompts& prompts) {
    // A key is seven groups of four capitals or digits joined by hyphens. The search runs from the
    // newest message back, so a key shown again after a mistyped confirmation is the one found.
    static const QRegularExpression key(QStringLiteral("([0-9A-Z]{4}-){6}[0-9A-Z]{4}"));
    for (qsizetype i = prompts.shown.size() - 1; i >= 0; --i)
        if (const auto m = key.match(prompts.shown[i].text); m.hasMatch())
            return m.captured().toStdString();
    return {};
}

// The groups the confirmation asks for, typed from the key shown (or a wrong answer).
std::function<QString()> groupsOfShownKey(const ScriptedPrompts& prompts, bool right = true) {
    return [&prompts, right] {
        const QString help = QApplication::activeModalWidget()
                                 ->findChild<QLineEdit*>(QStringLiteral("txtInput"))
                                 ->accessibleDescription();
        static const QRegularExpression groups(QStringLiteral("groups (\\d) and (\\d)"));
        const auto m = groups.match(help);
        const QStringList parts = QString::fromStdString(shownRecoveryKey(prompts)).split('-');
        if (!m.hasMatch() || parts.size() != 7)
            return QStringLiteral("no groups asked");
        if (!right)
            return QStringLiteral("AAAA AAAA");
        return parts[m.captured(1).toInt() - 1] + QLatin1Char(' ') +
               parts[m.captured(2).toInt() - 1];
    };
}

const QString kPassphrase = QStringLiteral("kettle and seven owls");

// The program's data disk made an encrypted location before the program starts.
LocationKey::NewLocation encryptDataDisk(Program& p, const QStringList& names) {
    fs::remove(p.dataDir.file(kClientFileName));
    return makeEncryptedLocation(p.dataDir.path(), clientFileBytes(names),
                                 kPassphrase.toStdString());
}

std::string decrypted(const Program& p, const QString& passphrase) {
    const std::string bytes = p.dataDir.read(kEncryptedClientFileName);
    return LocationKey::unlock(bytes, passphrase.toStdString(), "f", {}).openClientFile(bytes, "f");
}

} // namespace

class EncryptDataLocationTest : public QObject {
    Q_OBJECT

private slots:
    // Order: Secret Code, "short" twice (refused only after the second entry, then asked again),
    // the real passphrase twice, a wrong group answer, then the right one. That gives one input
    // box, four passphrase windows and two input boxes. The seven messages are: intro, the choice,
    // too short, key shown, wrong groups, key shown again, done.
    void theOpenPlainLocationIsEncryptedOnceTheRecoveryKeyIsTypedBack() {
        Program p(clientNames(3));
        QVERIFY(p.start());
        p.prompts.answerChoice({QStringLiteral("Encrypt This Disk")});
        ModalDriver driver;
        Seen seen;
        enter(driver, seen, QStringLiteral("K"));     // the Secret Code
        enter(driver, seen, QStringLiteral("short")); // too short: said, and asked again
        enter(driver, seen, QStringLiteral("short"));
        enter(driver, seen, kPassphrase);
        enter(driver, seen, kPassphrase);
        enter(driver, seen, groupsOfShownKey(p.prompts, false)); // mistyped: shown again
        enter(driver, seen, groupsOfShownKey(p.prompts));

        action(p, "mnuEncryptLocation")->trigger();

        QCOMPARE(driver.pending(), 0);
        QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems.join('\n')));
        QVERIFY(seen.masked);
        QCOMPARE(seen.screens,
                 (QStringList{"frmMyInputBox", "frmPassphrase", "frmPassphrase", "frmPassphrase",
                              "frmPassphrase", "frmMyInputBox", "frmMyInputBox"}));
        // After the Secret Code, every prompt of the set-up carries its title.
        QCOMPARE(seen.titles.mid(1), QStringList(6, QStringLiteral("Encrypt Data Location")));
        const QStringList texts = p.prompts.texts();
        QCOMPARE(texts.size(), 7);
        QVERIFY(texts[0].startsWith(QStringLiteral("Encrypt the clients of the open data disk")));
        QVERIFY(texts[1].contains(QStringLiteral("freshly formatted stick")));
        QVERIFY(texts[1].contains(QStringLiteral("loses the clients of the location")));
        QVERIFY(texts[2].startsWith(QStringLiteral("A passphrase needs at least 8 characters")));
        QVERIFY(texts[3].contains(QStringLiteral("shown this once")));
        QVERIFY(texts[4].startsWith(QStringLiteral("That is not groups")));
        QVERIFY(texts[5].contains(QStringLiteral("shown this once")));
        QVERIFY(texts[6].contains(QStringLiteral("is encrypted. It opens with its passphrase")));

        // Only the encrypted file remains and it decrypts to the same three clients. The key shown
        // also opens it. The location stays open, with the same path in the settings.
        QCOMPARE(namesIn(p.dataDir.path()), std::set<std::string>{kEncryptedClientFileName});
        QVERIFY(p.state.encrypted());
        QCOMPARE(decrypted(p, kPassphrase), clientFileBytes(clientNames(3)));
        QVERIFY(LocationKey::unlockWithRecoveryKey(p.dataDir.read(kEncryptedClientFileName),
                                                   shownRecoveryKey(p.prompts), "f")
                    .keyDerivation()
                    .opsLimit > 0);
        QCOMPARE(p.lines().size(), 3);
        QCOMPARE(GetINIFilePath(p.settings), p.dataDir.path());
    }

    // Run twice: an empty other folder, and one already holding five plain clients. The folder
    // comes from driveAnswers. The original disk keeps its plain file, while the other folder
    // becomes the open, encrypted location with 0 or 5 clients.
    void anotherFolderBecomesTheOpenEncryptedLocationNewOrWithItsPlainClients() {
        for (const bool plainClients : {false, true}) {
            Program p(clientNames(2));
            QVERIFY(p.start());
            TempDir other;
            if (plainClients)
                other.write(kClientFileName, clientFileBytes(clientNames(5)));
            p.prompts.answerChoice({QStringLiteral("Another Folder...")});
            p.driveAnswers.enqueue(QString::fromStdString(other.path()));
            ModalDriver driver;
            Seen seen;
            enter(driver, seen, QStringLiteral("K"));
            enter(driver, seen, kPassphrase);
            enter(driver, seen, kPassphrase);
            enter(driver, seen, groupsOfShownKey(p.prompts));

            action(p, "mnuEncryptLocation")->trigger();

            QCOMPARE(driver.pending(), 0);
            QVERIFY2(p.prompts.texts().last().contains(QStringLiteral("is encrypted")),
                     qPrintable(p.prompts.texts().join('|')));
            // The second message warns about a freshly formatted stick only when the folder
            // already has plain clients.
            QCOMPARE(p.prompts.texts()[1].contains(QStringLiteral("freshly formatted")),
                     plainClients);
            QCOMPARE(namesIn(other.path()), std::set<std::string>{kEncryptedClientFileName});
            QCOMPARE(namesIn(p.dataDir.path()), std::set<std::string>{kClientFileName});
            QVERIFY(p.state.encrypted());
            QCOMPARE(p.state.DataPath, other.path());
            QCOMPARE(p.state.ClientCount, plainClients ? 5 : 0);
            QCOMPARE(p.lines().size(), plainClients ? 5 : 0);
            QCOMPARE(GetINIFilePath(p.settings), other.path());
        }
    }

    // Esc either at the passphrase's second entry or at the group confirmation. Both leave the
    // plain file alone and the location unencrypted.
    void leavingTheSetUpBeforeTheKeyIsTypedBackChangesNothing() {
        for (const bool atTheKey : {false, true}) {
            Program p(clientNames(2));
            QVERIFY(p.start());
            p.prompts.answerChoice({QStringLiteral("Encrypt This Disk")});
            ModalDriver driver;
            Seen seen;
            enter(driver, seen, QStringLiteral("K"));
            enter(driver, seen, kPassphrase);
            enter(driver, seen, atTheKey ? kPassphrase : kEsc);
            if (atTheKey)
                enter(driver, seen, kEsc);
            action(p, "mnuEncryptLocation")->trigger();
            QCOMPARE(driver.pending(), 0);
            QCOMPARE(namesIn(p.dataDir.path()), std::set<std::string>{kClientFileName});
            QVERIFY(!p.state.encrypted());
        }
    }

    // A wrong passphrase is not a message box: the next passphrase prompt's help says it. No
    // message is recorded at all.
    void startUpAsksTheRememberedLocationsPassphraseUntilItIsRight() {
        Program p;
        encryptDataDisk(p, clientNames(2));
        ModalDriver driver;
        Seen seen;
        enter(driver, seen, QStringLiteral("not it at all"));
        enter(driver, seen, kPassphrase);

        QVERIFY(p.start());

        QCOMPARE(driver.pending(), 0);
        QCOMPARE(seen.screens, (QStringList{"frmPassphrase", "frmPassphrase"}));
        QVERIFY(seen.masked);
        QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems.join('\n')));
        QVERIFY(seen.helps[0].contains(QStringLiteral("is encrypted")));
        QVERIFY(seen.helps[1].startsWith(QStringLiteral("The passphrase does not unlock")));
        QCOMPARE(p.lines(), (QStringList{line(1, QStringLiteral("Client 1")),
                                         line(2, QStringLiteral("Client 2"))}));
        QVERIFY(p.state.encrypted());
        QVERIFY(p.prompts.shown.isEmpty());
    }

    // Esc at start-up opens nothing, but the remembered path stays in the settings.
    void aLeftPromptAtStartUpOpensNoLocation() {
        Program p;
        encryptDataDisk(p, clientNames(2));
        ModalDriver driver;
        Seen seen;
        enter(driver, seen, kEsc);
        QVERIFY(p.start());
        QCOMPARE(driver.pending(), 0);
        QVERIFY(p.lines().isEmpty());
        QVERIFY(p.state.DataPath.empty());
        QCOMPARE(GetINIFilePath(p.settings), p.dataDir.path()); // asked again at the next start
    }

    // "Use Recovery Key..." is followed by the key in lowercase, which must still work. A new
    // passphrase is then set by typing it twice.
    void theRecoveryKeyOpensALocationWhosePassphraseIsLostAndANewOneIsSet() {
        Program p;
        const LocationKey::NewLocation made = encryptDataDisk(p, clientNames(1));
        ModalDriver driver;
        Seen seen;
        enter(driver, seen, QStringLiteral("<recovery>"));
        enter(driver, seen, QString::fromStdString(made.recoveryKey).toLower());
        enter(driver, seen, QStringLiteral("a brand new passphrase")); // after Yes, twice
        enter(driver, seen, QStringLiteral("a brand new passphrase"));

        QVERIFY(p.start());

        QCOMPARE(driver.pending(), 0);
        QCOMPARE(seen.screens,
                 (QStringList{"frmPassphrase", "frmMyInputBox", "frmPassphrase", "frmPassphrase"}));
        QCOMPARE(p.prompts.texts().size(), 2);
        QVERIFY(p.prompts.texts()[0].contains(QStringLiteral("opened with its recovery key")));
        QCOMPARE(p.prompts.texts()[1], QStringLiteral("The data disk has a new passphrase."));
        QCOMPARE(p.lines().size(), 1);
        QCOMPARE(decrypted(p, QStringLiteral("a brand new passphrase")),
                 clientFileBytes(clientNames(1)));
    }

    // Help index 3 is the third passphrase window of this run, after the start-up prompt, the
    // Secret Code and the wrong passphrase. It must say the previous one did not unlock.
    void changingThePassphraseAsksTheCurrentOneAndRewritesOnlyTheHeader() {
        Program p;
        encryptDataDisk(p, clientNames(2));
        ModalDriver driver;
        Seen seen;
        enter(driver, seen, kPassphrase); // at start-up
        QVERIFY(p.start());
        const std::string before = p.dataDir.read(kEncryptedClientFileName);

        enter(driver, seen, QStringLiteral("k"));           // the Secret Code
        enter(driver, seen, QStringLiteral("a wrong one")); // the present passphrase
        enter(driver, seen, kPassphrase);
        enter(driver, seen, QStringLiteral("the second passphrase"));
        enter(driver, seen, QStringLiteral("the second passphrase"));
        action(p, "mnuDataPassphrase")->trigger();

        QCOMPARE(driver.pending(), 0);
        QVERIFY(seen.helps[3].startsWith(QStringLiteral("The passphrase does not unlock")));
        QCOMPARE(p.prompts.texts().size(), 1);
        QVERIFY(p.prompts.texts()[0].contains(QStringLiteral("has a new passphrase")));
        const std::string after = p.dataDir.read(kEncryptedClientFileName);
        // Everything from byte 230 on is unchanged, so the stored client data was not rewritten.
        // Afterwards only the new passphrase unlocks it.
        QVERIFY(after.substr(230) == before.substr(230));
        QCOMPARE(decrypted(p, QStringLiteral("the second passphrase")),
                 clientFileBytes(clientNames(2)));
        QVERIFY_THROWS_EXCEPTION(VaultRefused, decrypted(p, kPassphrase));
    }

    // On a plain location the action asks nothing and shows one message saying it is not
    // encrypted.
    void aPlainLocationHasNoPassphraseToChange() {
        Program p(clientNames(1));
        QVERIFY(p.start());
        action(p, "mnuDataPassphrase")->trigger();
        QCOMPARE(p.prompts.texts().size(), 1);
        QVERIFY(p.prompts.texts()[0].contains(QStringLiteral("not encrypted")));
    }
};

QVOJ_SCREEN_TEST(EncryptDataLocationTest)
#include "EncryptDataLocationTest.moc"
