/*
 * Runs the Secret Code change as a chain of modal prompts: the current code is asked when
 * CurrentSecretCodeAsked says so, otherwise the supervisor must confirm going on without it; then
 * the new code is asked twice through askNewCode and judged by NewSecretCodeRefusal before
 * StoreSecretCode writes it. Each early return leaves the stored code as it was. SecretCodeChanged
 * goes to the activity log only once the settings file holds the new code.
 */
#include "app/shell/ChangeSecretCode.h"

#include "app/shell/Module1.h"
#include "app/shell/Password.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/TextBridge.h"
#include "app/shell/frmMyInputBox.h"
#include "core/audit/ActivityLog.h"
#include "core/base/SafeWrite.h"
#include "core/shell/SecretCode.h"
#include "core/shell/SecretCodeChange.h"

#include <optional>

namespace qvoj {

namespace {

// One entry of the new code, or nothing when the box was cancelled.
std::optional<std::string> askNewCode(Prompts& prompts, const QString& help, QWidget* parent) {
    // The box lives on the stack and showModal blocks, so its answer is read only after the
    // supervisor has closed it.
    frmMyInputBox box(prompts);
    box.setInputLength(int(kSecretCodeMaxLength));
    box.setHelpMessage(help);
    box.setCaption(kProgramTitle);
    box.setPasswordInput(true);
    box.showModal(parent);
    // Cancel is told apart from an empty entry: an empty entry comes back as an empty string and
    // is left for NewSecretCodeRefusal to judge.
    if (box.Cancelled())
        return std::nullopt;
    return fromQString(box.InputValue());
}

} // namespace

bool ChangeSecretCode(Prompts& prompts, SettingsFile& settings, QWidget* parent, ActivityLog* log) {
    // Without a current code to check, only an explicit Ok goes on; Cancel or closing the box ends
    // the dialogue with nothing changed.
    if (CurrentSecretCodeAsked(settings)) {
        if (!AskSecretCode(prompts, settings, parent, log))
            return false;
    } else if (prompts.message(Prompts::Icon::Information, kProgramTitle,
                               toQString(NoCurrentSecretCodeMessage(settings)),
                               QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Ok) != QMessageBox::Ok) {
        return false;
    }

    const std::optional<std::string> first = askNewCode(
        prompts,
        QStringLiteral("Enter the new Secret Code, 1 to 8 characters.  For security, asterisks "
                       "(*) will show as you type."),
        parent);
    if (!first)
        return false;
    const std::optional<std::string> second = askNewCode(
        prompts, QStringLiteral("Enter the new Secret Code again, to confirm it."), parent);
    if (!second)
        return false;
    // Both entries are in hand before either is judged, so a mismatch and a bad length are refused
    // alike, with the refusal's own text.
    if (const std::optional<std::string> refusal = NewSecretCodeRefusal(*first, *second)) {
        prompts.message(Prompts::Icon::Warning, kProgramTitle, toQString(*refusal),
                        QMessageBox::Ok);
        return false;
    }
    // The log is optional: with a null log the change is stored but not recorded.
    const auto changed = [log] {
        if (log)
            log->record(SecretCodeChanged{});
    };
    // FileNotDurable is matched before the general handler: that write did store the code, so it
    // counts as a change, logged and answered true, while the supervisor still hears of the
    // failure.
    try {
        StoreSecretCode(settings, *first);
    } catch (const FileNotDurable& e) {
        changed();
        reportFailure(prompts, e); // the settings file holds the new code
        return true;
    } catch (const std::exception& e) {
        // Nothing was stored: the code the settings file holds is still the code.
        reportFailure(prompts, e);
        return false;
    }
    // Recorded before the confirmation box, so the log entry does not wait on the supervisor's Ok.
    changed();
    prompts.message(Prompts::Icon::Information, kProgramTitle, toQString(kSecretCodeChangedMessage),
                    QMessageBox::Ok);
    return true;
}

} // namespace qvoj
