/*
 * Runs the supervisor's two dialogues for an encrypted data location. EncryptDataLocationDialogue
 * goes through the Secret Code, chooseTarget, the advice, the new passphrase, key creation off the
 * screen thread and showRecoveryKey, and only then calls setUp, which is where the core writes.
 * ChangeDataPassphraseDialogue loops until the present passphrase checks against the open
 * location's key, then has the core store a key made with the new passphrase. Each dialogue wipes
 * its passphrases and the recovery key once the step that needs them is over.
 */
#include "app/shell/EncryptLocation.h"

#include "app/shell/DataLocationPrompts.h"
#include "app/shell/Module1.h"
#include "app/shell/PassphrasePrompt.h"
#include "app/shell/Password.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/SlowWork.h"
#include "app/shell/TextBridge.h"
#include "app/shell/frmMyInputBox.h"
#include "core/base/SafeWrite.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/shell/DataLocation.h"
#include "core/shell/ProgramState.h"
#include "core/shell/Settings.h"
#include "core/vault/LocationKind.h"
#include "core/vault/LocationSetUp.h"
#include "core/vault/RecoveryKey.h"

namespace qvoj {

namespace {

const QString kEncryptTitle = QStringLiteral("Encrypt Data Location");
const QString kPassphraseTitle = QStringLiteral("Change Data Passphrase");

// The path goes through its single-byte form before it becomes a QString, so it is shown as
// toSingleByte renders it.
QString shownPath(const std::string& path) {
    return toQString(toSingleByte(path));
}

// A message with only an OK button; the icon is Information unless the caller asks for Warning or
// Critical.
void tell(Prompts& prompts, const QString& title, const QString& text,
          Prompts::Icon icon = Prompts::Icon::Information) {
    prompts.message(icon, title, text, QMessageBox::Ok);
}

// "groups 2 and 6"
QString groupNames(const std::vector<int>& groups) {
    QString text = groups.size() == 1 ? QStringLiteral("group ") : QStringLiteral("groups ");
    // Each number after the first is preceded by ", ", except the last, which takes " and ". So
    // {1, 3, 5} gives "groups 1, 3 and 5" and {4} gives "group 4".
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0)
            text += i + 1 == groups.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += QString::number(groups[i]);
    }
    return text;
}

// The recovery key shown, then some of its groups typed back, until they agree: true; false
// when the supervisor gave up (nothing has been written yet).
bool showRecoveryKey(Prompts& prompts, const std::string& key, QWidget* parent) {
    // Each round shows the key again and calls PickConfirmationGroups afresh. Only a matching
    // entry or Cancel leaves the loop.
    for (;;) {
        tell(prompts, kEncryptTitle,
             QStringLiteral("The recovery key of the data location:\n\n%1\n\nWrite it down now "
                            "and keep it apart from the disk and the passphrase. It opens the "
                            "location when the passphrase is lost, and it is shown this once: "
                            "whoever loses both the passphrase and the recovery key loses the "
                            "clients of the location.")
                 .arg(QString::fromStdString(key)),
             Prompts::Icon::Warning);
        const std::vector<int> groups = PickConfirmationGroups(2);
        frmMyInputBox box(prompts);
        box.setCaption(kEncryptTitle);
        box.setHelpMessage(QStringLiteral("To show the recovery key was written down, type %1 "
                                          "of it (four characters each, counted from the "
                                          "left).")
                               .arg(groupNames(groups)));
        box.showModal(parent);
        // Cancel returns before any write. The caller wipes the recovery key either way.
        if (box.Cancelled()) {
            tell(prompts, kEncryptTitle,
                 QStringLiteral("The data location was not encrypted. Nothing was changed."));
            return false;
        }
        // A wrong entry does not end the dialogue. It is reported and the loop starts over with
        // the key shown again.
        if (ConfirmsRecoveryKey(key, groups, box.InputValue().toStdString()))
            return true;
        tell(prompts, kEncryptTitle,
             QStringLiteral("That is not %1 of the recovery key. It is shown again.")
                 .arg(groupNames(groups)),
             Prompts::Icon::Warning);
    }
}

// What is to be encrypted.
struct Target {
    // OpenLocation converts the plain location already open, OtherPlain a plain location found in
    // another folder, and New makes an empty location in a folder without a client file.
    enum class Kind { OpenLocation, OtherPlain, New };
    Kind kind = Kind::New;
    std::string folder;
};

// Returns nothing when the supervisor cancels or picks a location that is already encrypted.
// Exceptions from ClassifyLocation reach the caller.
std::optional<Target> chooseTarget(Prompts& prompts, const ProgramState& state,
                                   DataLocationUi& locations) {
    // The open disk is offered only when a plain client file is open. With none open, or an
    // encrypted one, the folder is asked for straight away.
    if (!state.ClientFilePath.empty() && !state.encrypted()) {
        const int chosen = prompts.choose(
            Prompts::Icon::Question, kEncryptTitle,
            QStringLiteral("Encrypt the clients of the open data disk %1, or set up an "
                           "encrypted data location in another folder?")
                .arg(shownPath(state.DataPath)),
            {QStringLiteral("Encrypt This Disk"), QStringLiteral("Another Folder..."),
             QStringLiteral("Cancel")},
            0, 2);
        if (chosen == 0)
            return Target{Target::Kind::OpenLocation, state.DataPath};
        // Any answer other than the first two buttons, Cancel included, ends without a target.
        if (chosen != 1)
            return std::nullopt;
    }
    const std::string folder = locations.askForDrive();
    if (folder.empty())
        return std::nullopt;
    const LocationFiles where = ClassifyLocation(*state.files, folder);
    if (where.kind == LocationKind::Encrypted) {
        tell(prompts, kEncryptTitle,
             QStringLiteral("The data location %1 is encrypted already. Nothing was changed.")
                 .arg(shownPath(folder)));
        return std::nullopt;
    }
    if (where.kind == LocationKind::NoClientFile)
        return Target{Target::Kind::New, folder};
    // A picked folder that holds the open plain client file is treated as the open location, so it
    // is converted in place rather than loaded a second time.
    if (!state.encrypted() && folderOf(state.ClientFilePath) == folderOf(where.clientFile))
        return Target{Target::Kind::OpenLocation, folder};
    return Target{Target::Kind::OtherPlain, folder};
}

// Sets the location up with `key` and opens it; throws what the core throws.
void setUp(ProgramState& state, SettingsFile& settings, Prompts& prompts, const Target& target,
           LocationKey key) {
    // The open location is converted inside `state` itself and returns here, without the reopen
    // and the settings write below.
    if (target.kind == Target::Kind::OpenLocation) {
        ConvertOpenLocation(state, std::move(key));
        return;
    }
    if (target.kind == Target::Kind::New) {
        CreateEncryptedLocation(*state.files, target.folder, key);
    } else {
        // Another plain location: its clients loaded on their own, encrypted, and the location
        // then opened with the key that encrypted them.
        ProgramState other(state.paths, *state.files);
        other.DataPath = target.folder;
        other.ClientFilePath = ClassifyLocation(*state.files, target.folder).clientFile;
        LoadClientFile(other);
        ConvertOpenLocation(other, std::move(key));
        // ConvertOpenLocation took the key by value, so the key used to open the location is taken
        // back from the state it left in `other`.
        key = std::move(*other.locationKey);
    }
    // A failure to open is shown rather than thrown, because by now the location has been written.
    // The path is then not written to the settings.
    if (const std::optional<LocationError> error =
            OpenEncryptedLocation(state, target.folder, std::move(key))) {
        tell(prompts, kEncryptTitle,
             QStringLiteral("The data location %1 was set up, but it could not be opened:\n\n%2")
                 .arg(shownPath(target.folder), toQString(error->description)),
             Prompts::Icon::Critical);
        return;
    }
    try {
        WriteINIFilePath(settings, target.folder);
    } catch (const std::exception& e) {
        reportFailure(prompts, e, kEncryptTitle); // open, only not remembered for the next start
    }
}

} // namespace

bool EncryptDataLocationDialogue(Prompts& prompts, SettingsFile& settings, ProgramState& state,
                                 DataLocationUi& locations, QWidget* parent) {
    // The Secret Code comes before anything is asked or read.
    if (!AskSecretCode(prompts, settings, parent))
        return false;
    std::optional<Target> target;
    try {
        target = chooseTarget(prompts, state, locations);
    } catch (const std::exception& e) {
        reportFailure(prompts, e, kEncryptTitle);
        return false;
    }
    if (!target)
        return false;
    // Any target other than New already holds clients. EncryptionAdvice is given this so it can
    // pick its text.
    const bool converting = target->kind != Target::Kind::New;
    // Cancel is the default button. Any answer but OK stops before a passphrase is asked for.
    if (prompts.message(
            Prompts::Icon::Warning, kEncryptTitle,
            toQString(EncryptionAdvice(converting)) +
                QStringLiteral("\n\nEncrypt the data location %1?").arg(shownPath(target->folder)),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    std::optional<std::string> passphrase = AskNewPassphrase(prompts, kEncryptTitle, parent);
    if (!passphrase)
        return false;

    std::optional<LocationKey::NewLocation> made;
    try {
        // `made` is filled inside the lambda. It is used only when the call returns without
        // throwing.
        RunOffScreenThread([&] { made = LocationKey::create(*passphrase); });
    } catch (const std::exception& e) {
        wipe(*passphrase);
        reportFailure(prompts, e, kEncryptTitle);
        return false;
    }
    wipe(*passphrase);
    // The recovery key is wiped straight after the confirmation, whether or not it was confirmed.
    // Only made->key goes on to setUp.
    const bool confirmed = showRecoveryKey(prompts, made->recoveryKey, parent);
    wipe(made->recoveryKey);
    if (!confirmed)
        return false;

    // The wait cursor covers setUp, and NormalCursor runs on both the failure path and the success
    // path.
    WaitCursor();
    try {
        setUp(state, settings, prompts, *target, std::move(made->key));
    } catch (const std::exception& e) {
        NormalCursor();
        reportFailure(prompts, e, kEncryptTitle);
        return false;
    }
    NormalCursor();
    // Raised only after setUp returned without throwing.
    state.RefreshNames = true;
    tell(prompts, kEncryptTitle,
         QStringLiteral("The data location %1 is encrypted. It opens with its passphrase from "
                        "now on.")
             .arg(shownPath(target->folder)));
    return true;
}

bool ChangeDataPassphraseDialogue(Prompts& prompts, SettingsFile& settings, ProgramState& state,
                                  QWidget* parent) {
    // Only an encrypted location has a key to check or change.
    if (!state.encrypted()) {
        tell(prompts, kPassphraseTitle,
             QStringLiteral("The open data location is not encrypted, so it has no passphrase. "
                            "Options, \"Encrypt Data Location...\" encrypts it."));
        return false;
    }
    if (!AskSecretCode(prompts, settings, parent))
        return false;
    QString help = QStringLiteral("Type the present passphrase of the data disk %1.")
                       .arg(shownPath(state.DataPath));
    // Only VaultRefused is caught here. Its text is put above the prompt and the passphrase is
    // asked again. Any other exception from the check leaves the dialogue.
    for (;;) {
        PassphraseEntry current = AskPassphrase(prompts, kPassphraseTitle, help, false, parent);
        if (current.choice != PassphraseEntry::Choice::Ok)
            return false;
        try {
            RunOffScreenThread(
                [&] { state.locationKey->checkPassphrase(current.text, state.ClientFilePath); });
            wipe(current.text);
            break;
        } catch (const VaultRefused& e) {
            wipe(current.text);
            help = toQString(toSingleByte(e.what())) + QStringLiteral("\n\n") +
                   QStringLiteral("Type the present passphrase of the data disk %1.")
                       .arg(shownPath(state.DataPath));
        }
    }
    std::optional<std::string> passphrase = AskNewPassphrase(prompts, kPassphraseTitle, parent);
    if (!passphrase)
        return false;
    try {
        std::optional<LocationKey> next;
        // The new key is made off the screen thread. ChangeLocationPassphrase is what writes it.
        RunOffScreenThread([&] { next = state.locationKey->withNewPassphrase(*passphrase); });
        wipe(*passphrase);
        ChangeLocationPassphrase(state, std::move(*next));
    } catch (const FileNotDurable& e) {
        reportFailure(prompts, e, kPassphraseTitle); // the file holds the new passphrase
        return true;
    } catch (const std::exception& e) {
        wipe(*passphrase);
        reportFailure(prompts, e, kPassphraseTitle);
        return false;
    }
    tell(prompts, kPassphraseTitle,
         QStringLiteral("The data disk %1 has a new passphrase. Its recovery key is as it was.")
             .arg(shownPath(state.DataPath)));
    return true;
}

} // namespace qvoj
