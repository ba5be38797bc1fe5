#pragma once
// The Secret Code prompt that guards the supervisor functions.
#include "core/shell/StepEnd.h"

class QWidget;

namespace qvoj {

class ActivityLog;
class Prompts;
class SettingsFile;

// Asks for the Secret Code until it is entered (true) or the prompt is cancelled (false).
// Wrong codes are answered with a message and the prompt comes back, as often as needed;
// after three wrong codes in a row it counts down the wait the core asks for (SecretCodeGuard)
// before it takes the next one.
// When the settings file holds no readable code, says that the functions are locked and how
// to set the code again, and returns false without asking. Wrong codes (their count) and the
// waits they cause are recorded in `log`, the data location's activity log.
bool AskSecretCode(Prompts& prompts, const SettingsFile& settings, QWidget* parent = nullptr,
                   ActivityLog* log = nullptr);

// The Secret Code a finished test ends behind: Proceed once it is entered, Cancel when the
// prompt was cancelled (the caller asks again: the client must not reach the menu), Abort when
// no code can be verified at all (the supervisor has been told so), since asking again could
// then never end.
StepEnd AskFinishedTestCode(Prompts& prompts, const SettingsFile& settings,
                            QWidget* parent = nullptr, ActivityLog* log = nullptr);

} // namespace qvoj
