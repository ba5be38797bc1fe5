#include "core/shell/Presses.h"

namespace qvoj {

bool ClickRepeats::repeats(std::uint64_t timeMs) {
    if (last_ && timeMs == *last_)
        return lastRepeated_;
    // A clock that went back (another source of events) starts the count again.
    lastRepeated_ =
        last_ && timeMs > *last_ && static_cast<std::int64_t>(timeMs - *last_) < intervalMs_;
    last_ = timeMs;
    return lastRepeated_;
}

} // namespace qvoj
