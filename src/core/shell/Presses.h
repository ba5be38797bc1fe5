#pragma once
// When a key or a mouse button chooses something. A choice or an answer is made by a press
// that is the user's own, on what was in front of the user when it went down: never by a held
// key's repeats, never by a click that follows the click before it within the double-click
// interval (the second half of a double click lands on whatever the first half brought up, the
// next question, a message or a screen, before anyone has read it), and never by a press that
// went down while something else was shown.
#include <cstdint>
#include <optional>

namespace qvoj {

// A press as a screen saw it go down: what the screen was showing then (a number the screen's
// rules give to each thing they show, see Presentation::showing()), and whether it repeats an
// earlier press.
struct Press {
    std::uint64_t showing = 0;
    bool repeat = false;
};

// A character typed on an answer screen. A held key's repeats arrive as more of the same
// character, flagged as repeats: they never store an answer, so a held "1" answers the one
// item it went down on.
struct Keystroke {
    char character = '\0';
    bool repeat = false;
};

// The mouse presses of one program, in the order they come, told apart by their times.
class ClickRepeats {
public:
    explicit ClickRepeats(std::int64_t intervalMs) : intervalMs_(intervalMs) {}

    // A mouse button went down at `timeMs` (the platform's event clock). True when it repeats
    // the press before it: it follows that press within the interval. The same press reported
    // again (to the widgets it passes on its way) keeps its answer.
    bool repeats(std::uint64_t timeMs);

private:
    std::int64_t intervalMs_;
    std::optional<std::uint64_t> last_;
    bool lastRepeated_ = false;
};

} // namespace qvoj
