#pragma once
// Wrong Secret Codes cost time, so that codes cannot be tried one after another: after three
// wrong ones in a row, each further try waits longer after the last wrong one (1, 2, 4 ... up
// to 30 seconds), and is not even checked before. The count and the time of the last wrong
// code are kept in the settings file ([Settings] SecretCodeTries = "count seconds"), so a
// restart does not start afresh; the right code clears them.
#include "core/shell/Settings.h"

#include <cstdint>
#include <string_view>

namespace qvoj {

// Wrong codes in a row that cost no waiting, and the longest wait.
inline constexpr int kFreeSecretCodeTries = 3;
inline constexpr int kLongestSecretCodeWait = 30;

// Seconds the next try waits after `wrongInARow` wrong codes: 0 up to three, then 1, 2, 4,
// 8, 16, 30, 30 ...
int SecretCodeDelay(int wrongInARow);

// The clock the waits are measured by: seconds since the epoch.
std::int64_t SecondsNow();

enum class SecretCodeTry {
    Right, // the Secret Code: the count of wrong ones is cleared
    Wrong, // counted; the next try may wait
    Wait,  // the wait is not over: not checked, not counted
};

class ActivityLog;

// One prompt's tries. The count read from the settings file when it is made, and every wrong
// code recorded there (best effort: a settings file that cannot be written does not stop the
// check, and this guard still makes its own tries wait). Each wrong code, and each time the
// wait grows, is recorded in `log` when one is given (the count and the wait, never a code).
class SecretCodeGuard {
public:
    explicit SecretCodeGuard(const SettingsFile& settings, ActivityLog* log = nullptr);

    // Seconds still to wait at `now` before a code is checked; 0 when one may be tried now.
    // A clock set back never makes it longer than the delay itself.
    int waitSeconds(std::int64_t now) const;

    SecretCodeTry tryCode(std::string_view entry, std::int64_t now);

private:
    void record(int wrong, std::int64_t at);

    const SettingsFile& settings_;
    ActivityLog* log_;
    int wrong_ = 0;
    std::int64_t lastWrong_ = 0;
};

} // namespace qvoj
