#pragma once
// Work that takes the processor for a noticeable time (deriving a key from a passphrase: about
// a third of a second and 128 MiB) runs away from the screen's thread: the windows keep
// repainting, the wait cursor shows, and what the user types or clicks meanwhile waits until
// the work is done rather than acting on a screen that is not ready for it.
#include <functional>

namespace qvoj {

// Runs `work` on a thread of its own and returns once it is done, passing on what it threw.
void RunOffScreenThread(const std::function<void()>& work);

} // namespace qvoj
