// Which clicks repeat the click before them: a double or triple click chooses once.
#include "core/shell/Presses.h"

#include <gtest/gtest.h>
#include <vector>

namespace qvoj {
namespace {

// With a window of 400, a press repeats only when it comes less than 400 after the previous
// distinct press. A gap of 150 or 300 repeats; a gap of exactly 400 does not. A press at the same
// time as the last one gets the same answer again, and an earlier time starts the count again.
TEST(ClickRepeats, AClickSoonAfterTheOneBeforeRepeatsIt) {
    const struct {
        const char* what;
        std::vector<std::uint64_t> times;
        std::vector<bool> repeats;
    } cases[] = {
        {"one click", {1000}, {false}},
        {"a double click", {1000, 1150}, {false, true}},
        {"a triple click: each press follows the one before",
         {1000, 1300, 1600},
         {false, true, true}},
        {"clicks a moment apart", {1000, 1400, 2000}, {false, false, false}},
        {"the same press seen by each widget it passes",
         {1000, 1000, 1500, 1500},
         {false, false, false, false}},
        {"the same repeating press seen twice", {1000, 1100, 1100}, {false, true, true}},
        {"a clock that went back starts again", {5000, 1000, 1100}, {false, false, true}},
    };
    for (const auto& c : cases) {
        // A new tracker for each case, so no press carries over from the case before.
        ClickRepeats clicks(400);
        std::vector<bool> seen;
        for (std::uint64_t t : c.times)
            seen.push_back(clicks.repeats(t));
        EXPECT_EQ(seen, c.repeats) << c.what;
    }
}

} // namespace
} // namespace qvoj
