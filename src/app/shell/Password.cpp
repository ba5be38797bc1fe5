#include "app/shell/Password.h"

#include "app/shell/Prompts.h"
#include "app/shell/TextBridge.h"
#include "app/shell/frmMyInputBox.h"
#include "core/shell/SecretCode.h"

namespace qvoj {

bool AskSecretCode(Prompts& prompts, const SettingsFile& settings, QWidget* parent) {
    if (const std::optional<std::string> locked = SecretCodeLocked(settings)) {
        prompts.message(Prompts::Icon::Critical, QStringLiteral("Secret Code"), toQString(*locked),
                        QMessageBox::Ok);
        return false;
    }
    frmMyInputBox box(prompts);
    for (;;) {
        box.setInputLength(int(kSecretCodeMaxLength));
        box.setHelpMessage(QStringLiteral("Enter the Secret Code to continue.  For security, "
                                          "asterisks (*) will show as you type."));
        box.setCaption(QStringLiteral("Secret Code"));
        box.setPasswordInput(true);
        box.showModal(parent);
        if (box.Cancelled())
            return false;
        if (SecretCodeMatches(settings, fromQString(box.InputValue())))
            return true;
        prompts.message(Prompts::Icon::Critical, QStringLiteral("Secret Code"),
                        QStringLiteral("Incorrect Secret Code.  Please try again."),
                        QMessageBox::Ok);
    }
}

StepEnd AskFinishedTestCode(Prompts& prompts, const SettingsFile& settings, QWidget* parent) {
    if (AskSecretCode(prompts, settings, parent))
        return StepEnd::Proceed;
    return SecretCodeLocked(settings) ? StepEnd::Abort : StepEnd::Cancel;
}

} // namespace qvoj
