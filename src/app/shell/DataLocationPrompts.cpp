/*
 * Answers the core's DataLocationUi on screen: each question becomes a message box through
 * Prompts, the input box, the passphrase prompt or the drive dialog, and each answer is turned
 * back into the plain value the core expects. Texts go out through toQString; a chosen folder
 * comes back in the file system's encoding through QFile::encodeName. The drive dialog is either
 * the injected DriveDialog or one frmDriveSelect made on first use, held in a QPointer and shown
 * again on later calls. AskNewPassphrase loops over two passphrase entries until
 * NewPassphraseRefusal has no objection.
 */
#include "app/shell/DataLocationPrompts.h"

#include "app/shell/Module1.h"
#include "app/shell/PassphrasePrompt.h"
#include "app/shell/Prompts.h"
#include "app/shell/SlowWork.h"
#include "app/shell/TextBridge.h"
#include "app/shell/frmMyInputBox.h"
#include "core/vault/LocationSetUp.h"

#include <QFile>

namespace qvoj {

DataLocationPrompts::DataLocationPrompts(Prompts& prompts, QWidget* parent, DriveDialog driveDialog,
                                         frmDriveSelect::PlaceSource places,
                                         frmDriveSelect::OpenLocation openLocation)
    : prompts_(prompts), parent_(parent), driveDialog_(std::move(driveDialog)),
      places_(std::move(places)), openLocation_(std::move(openLocation)) {}

DataLocationPrompts::~DataLocationPrompts() {
    delete dialog_.data(); // null when its parent window has already taken it along
}

QString DataLocationPrompts::showOwnDialog() {
    // Made on first use only, so later calls show the same dialog.
    if (!dialog_) {
        dialog_ = new frmDriveSelect(prompts_, parent_, places_);
        dialog_->setOpenLocation(openLocation_);
    }
    dialog_->exec();
    // dialog_ is checked again after exec: had the dialog been destroyed while it ran, the
    // QPointer is null and an empty folder is returned. A dialog left without a choice also gives
    // empty.
    return dialog_ && dialog_->chosen() ? dialog_->result() : QString();
}

std::string DataLocationPrompts::askForDrive() {
    // An empty folder stays empty after encodeName, so the core receives "" for a dialog left
    // without a choice.
    const QString folder = driveDialog_ ? driveDialog_() : showOwnDialog();
    return QFile::encodeName(folder).toStdString();
}

bool DataLocationPrompts::askYesNo(const std::string& text) {
    return prompts_.message(Prompts::Icon::Question, QString(), toQString(text),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool DataLocationPrompts::askOkCancel(const std::string& title, const std::string& text) {
    return prompts_.message(Prompts::Icon::Critical, toQString(title), toQString(text),
                            QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool DataLocationPrompts::confirmNewClientFile(const std::string& folder) {
    return prompts_.message(
               Prompts::Icon::Question, QString(), toQString(NewClientFileQuestion(folder)),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void DataLocationPrompts::showMessage(const std::string& text) {
    // No icon and an empty title: the core's text stands alone.
    prompts_.message(Prompts::Icon::None, QString(), toQString(text), QMessageBox::Ok);
}

} // namespace qvoj

namespace qvoj {

namespace {

QString withProblem(const std::string& problem, const QString& help) {
    // With problem "X" and help H the box reads "X", a blank line, then H; an empty problem gives
    // H alone.
    return problem.empty() ? help : toQString(problem) + QStringLiteral("\n\n") + help;
}

} // namespace

UnlockAnswer DataLocationPrompts::askPassphrase(const std::string& folder,
                                                const std::string& problem) {
    const PassphraseEntry entry = AskPassphrase(
        prompts_, kProgramTitle,
        withProblem(problem, QStringLiteral("The data disk %1 is encrypted. Type its passphrase "
                                            "to open it; asterisks (*) show as you type.")
                                 .arg(toQString(folder))),
        /*offerRecoveryKey=*/true, parent_);
    UnlockAnswer answer;
    // The text is passed on whatever the choice; the core reads it by kind.
    answer.text = entry.text;
    switch (entry.choice) {
    case PassphraseEntry::Choice::Ok:
        answer.kind = UnlockAnswer::Kind::Passphrase;
        break;
    case PassphraseEntry::Choice::RecoveryKey:
        answer.kind = UnlockAnswer::Kind::RecoveryKey;
        break;
    case PassphraseEntry::Choice::Cancel:
        answer.kind = UnlockAnswer::Kind::Cancel;
        break;
    }
    return answer;
}

std::optional<std::string> DataLocationPrompts::askRecoveryKey(const std::string& folder,
                                                               const std::string& problem) {
    frmMyInputBox box(prompts_);
    box.setCaption(kProgramTitle);
    box.setHelpMessage(withProblem(
        problem, QStringLiteral("Type the recovery key of the data disk %1, the seven groups of "
                                "four characters written down when it was encrypted.")
                     .arg(toQString(folder))));
    box.showModal(parent_);
    if (box.Cancelled())
        return std::nullopt;
    // An entry is returned as typed, empty included; only Cancel gives nothing.
    return box.InputValue().toStdString();
}

std::optional<std::string> DataLocationPrompts::askNewPassphrase(const std::string& folder) {
    // Yes is the default; any other answer returns nothing without asking for the passphrase.
    if (prompts_.message(Prompts::Icon::Question, kProgramTitle,
                         QStringLiteral("The data disk %1 was opened with its recovery key. Give "
                                        "it a new passphrase now?")
                             .arg(toQString(folder)),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return std::nullopt;
    return AskNewPassphrase(prompts_, kProgramTitle, parent_);
}

void DataLocationPrompts::runSlowWork(const std::function<void()>& work) {
    RunOffScreenThread(work);
}

std::optional<std::string> AskNewPassphrase(Prompts& prompts, const QString& caption,
                                            QWidget* parent) {
    // Repeats until both entries agree and pass NewPassphraseRefusal, or a prompt is left.
    for (;;) {
        PassphraseEntry first = AskPassphrase(
            prompts, caption,
            QStringLiteral("Type the new passphrase of the data disk, at least %1 characters. A "
                           "few unrelated words are easy to remember and hard to guess.")
                .arg(kMinimumPassphraseLength),
            false, parent);
        if (first.choice != PassphraseEntry::Choice::Ok)
            return std::nullopt;
        PassphraseEntry second = AskPassphrase(
            prompts, caption, QStringLiteral("Type the new passphrase again, to confirm it."),
            false, parent);
        // Leaving at the confirming prompt applies wipe to the first entry before giving up, so
        // the passphrase typed so far is not returned.
        if (second.choice != PassphraseEntry::Choice::Ok) {
            wipe(first.text);
            return std::nullopt;
        }
        const std::optional<std::string> refusal = NewPassphraseRefusal(first.text, second.text);
        // The second entry is wiped whether or not it was accepted; only the first is handed back,
        // moved out rather than copied.
        wipe(second.text);
        if (!refusal)
            return std::move(first.text);
        // Refused, e.g. two entries that differ: the first is wiped too, the refusal is shown, and
        // both prompts start again.
        wipe(first.text);
        prompts.message(Prompts::Icon::Warning, caption, toQString(*refusal), QMessageBox::Ok);
    }
}

} // namespace qvoj
