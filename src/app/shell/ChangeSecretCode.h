#pragma once
// The main menu's Options, "Change Secret Code...": the current code first (when one can be
// read), then the new one twice, each in the input box and shown as asterisks. The rules are
// the core's (core/shell/SecretCodeChange.h), the same as `qvoj --set-secret-code`.
class QWidget;

namespace qvoj {

class ActivityLog;
class Prompts;
class SettingsFile;

// True when a new Secret Code was stored (the supervisor has been told); false when the dialogue
// was cancelled, a code was refused or it could not be stored (the supervisor has been told
// why), the code then being as it was.
bool ChangeSecretCode(Prompts& prompts, SettingsFile& settings, QWidget* parent = nullptr,
                      ActivityLog* log = nullptr);

} // namespace qvoj
