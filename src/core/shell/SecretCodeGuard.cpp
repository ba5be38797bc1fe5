#include "core/shell/SecretCodeGuard.h"

#include "core/audit/ActivityLog.h"
#include "core/shell/SecretCode.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>
#include <string>

namespace qvoj {
namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kKey = "SecretCodeTries";

struct Tries {
    int wrong = 0;
    std::int64_t lastWrong = 0;
};

// "count seconds"; anything else reads as no wrong code (whoever can edit the settings file
// can set the code itself).
Tries storedTries(const SettingsFile& settings) {
    const std::string text = settings.value(kSection, kKey).value_or("");
    Tries t;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    auto r = std::from_chars(p, end, t.wrong);
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != ' ' || t.wrong < 0)
        return {};
    r = std::from_chars(r.ptr + 1, end, t.lastWrong);
    if (r.ec != std::errc() || r.ptr != end)
        return {};
    return t;
}

} // namespace

int SecretCodeDelay(int wrongInARow) {
    if (wrongInARow < kFreeSecretCodeTries)
        return 0;
    const int doublings = wrongInARow - kFreeSecretCodeTries;
    return doublings >= 5 ? kLongestSecretCodeWait
                          : std::min(kLongestSecretCodeWait, 1 << doublings);
}

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

SecretCodeGuard::SecretCodeGuard(const SettingsFile& settings, ActivityLog* log)
    : settings_(settings), log_(log) {
    const Tries t = storedTries(settings);
    wrong_ = t.wrong;
    lastWrong_ = t.lastWrong;
}

int SecretCodeGuard::waitSeconds(std::int64_t now) const {
    // Another copy of the program may have counted more since this prompt opened.
    const Tries stored = storedTries(settings_);
    const Tries& t = stored.wrong > wrong_ ? stored : Tries{wrong_, lastWrong_};
    const std::int64_t delay = SecretCodeDelay(t.wrong);
    const std::int64_t left = t.lastWrong + delay - now;
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, delay));
}

SecretCodeTry SecretCodeGuard::tryCode(std::string_view entry, std::int64_t now) {
    if (waitSeconds(now) > 0)
        return SecretCodeTry::Wait;
    if (SecretCodeMatches(settings_, entry)) {
        if (wrong_ > 0 || storedTries(settings_).wrong > 0)
            record(0, 0);
        wrong_ = 0;
        lastWrong_ = 0;
        return SecretCodeTry::Right;
    }
    const int before = std::max(wrong_, storedTries(settings_).wrong);
    wrong_ = before + 1;
    lastWrong_ = now;
    record(wrong_, now);
    if (log_) {
        log_->record(WrongSecretCodes{wrong_});
        if (SecretCodeDelay(wrong_) > SecretCodeDelay(before))
            log_->record(GuessDelayTriggered{wrong_, SecretCodeDelay(wrong_)});
    }
    return SecretCodeTry::Wrong;
}

void SecretCodeGuard::record(int wrong, std::int64_t at) {
    // A writer of its own, without the screens' question when the settings lock is held: a
    // wrong code is answered at once, and the count here holds for this prompt regardless.
    SettingsFile writer(settings_.path(), settings_.fileSystem());
    try {
        // A settings file made now would hold no Secret Code, which locks the functions.
        if (!writer.exists())
            return;
        writer.write(kSection, kKey, std::to_string(wrong) + " " + std::to_string(at));
    } catch (const std::exception&) {
    }
}

} // namespace qvoj
