/*
 * Asks for the Secret Code in a frmMyInputBox loop, with SecretCodeGuard judging each try against
 * the current time and recording it. AskFinishedTestCode turns that outcome into a StepEnd for the
 * finished-test step.
 */
#include "app/shell/Password.h"

#include "app/shell/Prompts.h"
#include "app/shell/TextBridge.h"
#include "app/shell/frmMyInputBox.h"
#include "core/shell/SecretCode.h"
#include "core/shell/SecretCodeGuard.h"

namespace qvoj {

bool AskSecretCode(Prompts& prompts, const SettingsFile& settings, QWidget* parent,
                   ActivityLog* log) {
    // A locked code is reported with the core's own text before any box is shown.
    if (const std::optional<std::string> locked = SecretCodeLocked(settings)) {
        prompts.message(Prompts::Icon::Critical, QStringLiteral("Secret Code"), toQString(*locked),
                        QMessageBox::Ok);
        return false;
    }
    SecretCodeGuard guard(settings, log);
    frmMyInputBox box(prompts);
    for (;;) {
        // The box is set up again on every pass because the wait depends on the time of that pass.
        // waitSeconds gives the seconds left, and the lambda words each count, e.g. 1 as "1
        // second" and 5 as "5 seconds".
        box.setInputLength(int(kSecretCodeMaxLength));
        box.setHelpMessage(QStringLiteral("Enter the Secret Code to continue.  For security, "
                                          "asterisks (*) will show as you type."));
        box.setCaption(QStringLiteral("Secret Code"));
        box.setPasswordInput(true);
        box.setCountdown(guard.waitSeconds(SecondsNow()), [](int left) {
            return QStringLiteral("Too many incorrect Secret Codes.  Please wait %1 before "
                                  "trying again.")
                .arg(left == 1 ? QStringLiteral("1 second")
                               : QStringLiteral("%1 seconds").arg(left));
        });
        box.showModal(parent);
        // A cancelled box ends the loop before any try reaches the guard.
        if (box.Cancelled())
            return false;
        switch (guard.tryCode(fromQString(box.InputValue()), SecondsNow())) {
        case SecretCodeTry::Right:
            return true;
        case SecretCodeTry::Wait:
            continue; // the clock moved under the box: it counts down again
        case SecretCodeTry::Wrong:
            break;
        }
        prompts.message(Prompts::Icon::Critical, QStringLiteral("Secret Code"),
                        QStringLiteral("Incorrect Secret Code.  Please try again."),
                        QMessageBox::Ok);
    }
}

StepEnd AskFinishedTestCode(Prompts& prompts, const SettingsFile& settings, QWidget* parent,
                            ActivityLog* log) {
    if (AskSecretCode(prompts, settings, parent, log))
        return StepEnd::Proceed;
    // After a refusal SecretCodeLocked is asked again: a locked code gives Abort so the caller
    // stops asking, while a plain cancel gives Cancel.
    return SecretCodeLocked(settings) ? StepEnd::Abort : StepEnd::Cancel;
}

} // namespace qvoj
