// Verification by a second keying: the digits each item takes, Backspace, the comparison and
// the correction pass.
#include "core/testing/Verification.h"

#include "core/testing/TestSpec.h"

#include <gtest/gtest.h>

namespace qvoj {
namespace {

// Answers that use every code a section allows.
std::string storedAnswers() {
    // Item n gets n modulo (its section's highest code + 1). With a highest code of 2, items 1, 2
    // and 3 give '1', '2' and '0', so every allowed code turns up.
    std::string a;
    for (int item = 1; item <= kItems; ++item)
        a += static_cast<char>('0' + item % (kMaxAnswerCode[sectionOf(item)] + 1));
    return a;
}

// Keys the whole first pass as `keyed`.
Verification::KeyResult keyAll(Verification& v, const std::string& keyed) {
    // Only the last keystroke's result is kept, because the tests read the pass's outcome from it.
    Verification::KeyResult last;
    for (char c : keyed)
        last = v.typeCharacter(c);
    return last;
}

TEST(VerificationKeys, EachItemTakesTheDigitsOfItsSection) {
    const struct {
        int item;
        const char* taken;
    } cases[] = {{1, "012"},   {97, "012"},  {98, "01234"},  {130, "01234"},
                 {131, "012"}, {140, "012"}, {141, "01234"}, {149, "01234"}};
    for (const auto& c : cases)
        for (char d : std::string("0123456789a \r")) {
            // The probe characters also include a letter, a blank and a carriage return, which no
            // item takes.
            const bool taken = std::string(c.taken).find(d) != std::string::npos;
            EXPECT_EQ(Verification::takesDigit(c.item, d), taken) << c.item << " '" << d << "'";
        }

    // A digit beyond item 1's range and a letter both beep and leave item 1 current. keyed() still
    // reads kItems '0' characters.
    Verification v(storedAnswers());
    EXPECT_TRUE(v.typeCharacter('3').beep); // item 1
    EXPECT_TRUE(v.typeCharacter('x').beep);
    EXPECT_EQ(v.currentItem(), 1);
    EXPECT_EQ(v.keyed(), std::string(kItems, '0'));
}

TEST(VerificationKeys, BackspaceGoesBackOneItemAndBeepsAtTheFirst) {
    Verification v(storedAnswers());
    // Backspace at item 1 has nowhere to go, so it beeps, and previousItem() has no value.
    EXPECT_TRUE(v.typeCharacter('\b').beep);
    EXPECT_EQ(v.currentItem(), 1);
    EXPECT_FALSE(v.previousItem());

    v.typeCharacter('1'); // item 1
    v.typeCharacter('2'); // item 2
    EXPECT_EQ(v.currentItem(), 3);
    EXPECT_EQ(v.previousItem(), 2);
    EXPECT_EQ(v.previousDigit(), '2');

    EXPECT_FALSE(v.typeCharacter('\b').beep);
    EXPECT_EQ(v.currentItem(), 2);
    EXPECT_EQ(v.previousItem(), 1);
    EXPECT_EQ(v.previousDigit(), '1');
    // Keying item 2 again overwrites its earlier '2'. Items 1 to 3 now read 1, 0 and the untouched
    // 0.
    v.typeCharacter('0'); // item 2 keyed again
    EXPECT_EQ(v.keyed().substr(0, 3), "100");
    EXPECT_EQ(v.currentItem(), 3);
}

TEST(VerificationKeys, AHeldDigitKeysOneItemAndAHeldBackspaceGoesOnBack) {
    Verification v(storedAnswers());
    // The second field marks a key repeated by being held. Held digits and letters after a press
    // are ignored without a beep, while a held Backspace keeps going back, here from item 2 to
    // item 1.
    v.typeCharacter(Keystroke{'1', false});
    for (char c : {'1', '1', 'x'})
        EXPECT_FALSE(v.typeCharacter(Keystroke{c, true}).beep);
    EXPECT_EQ(v.currentItem(), 2);
    EXPECT_EQ(v.keyed().substr(0, 3), "100");
    v.typeCharacter(Keystroke{'2', false});
    v.typeCharacter(Keystroke{'\b', false});
    v.typeCharacter(Keystroke{'\b', true});
    EXPECT_EQ(v.currentItem(), 1);
}

TEST(VerificationPasses, TheSameAnswersNeedNoCorrection) {
    const std::string stored = storedAnswers();
    // Blanks around the stored field are not compared.
    Verification v("  " + stored + " ");
    const Verification::KeyResult r = keyAll(v, stored);
    // Keying every stored digit alike ends the first pass with NoCorrections and leaves the
    // verification Done.
    EXPECT_EQ(r.end, Verification::End::NoCorrections);
    EXPECT_EQ(v.pass(), Verification::Pass::Done);
    EXPECT_EQ(v.keyed(), stored);
    EXPECT_TRUE(v.typeCharacter('1').beep); // nothing more to key
}

TEST(VerificationPasses, DifferencesAreKeyedAgainAndThatDigitIsStored) {
    const std::string stored = storedAnswers();
    std::string slips = stored;
    // Each slip is a digit its item still takes: item 10 stores '1' and gets '2', item 141 stores
    // '1' and gets '3'. So each registers as a difference, not a beep.
    slips[9] = stored[9] == '1' ? '2' : '1';     // item 10
    slips[140] = stored[140] == '3' ? '4' : '3'; // item 141
    Verification v(stored);
    const Verification::KeyResult first = keyAll(v, slips);
    EXPECT_EQ(first.end, Verification::End::CorrectionsNeeded);
    EXPECT_EQ(v.pass(), Verification::Pass::Correction);
    // The correction pass visits only the items where the two keyings differ, in item order.
    EXPECT_EQ(v.items(), (std::vector<int>{10, 141}));
    EXPECT_EQ(v.currentItem(), 10);
    EXPECT_FALSE(v.previousItem());

    // Backspace moves within the differing items only.
    EXPECT_TRUE(v.typeCharacter('\b').beep);
    // A third keying of item 10 is taken even though it matches neither earlier one, and it is
    // what keyed() holds afterwards.
    EXPECT_EQ(v.typeCharacter('0').end, Verification::End::None); // neither earlier keying
    EXPECT_EQ(v.previousItem(), 10);
    EXPECT_EQ(v.currentItem(), 141);
    // '5' is beyond item 141's digits, so it beeps and item 141 stays current.
    EXPECT_TRUE(v.typeCharacter('5').beep);
    EXPECT_EQ(v.typeCharacter('4').end, Verification::End::Corrected);

    std::string expected = stored;
    expected[9] = '0';
    expected[140] = '4';
    EXPECT_EQ(v.keyed(), expected);
}

TEST(VerificationPasses, AStoredFieldWithBlanksDiffersWhereItHasNoDigit) {
    std::string stored = storedAnswers();
    stored[20] = ' ';                                            // a blank inside the field
    // The field is 140 characters padded with nine blanks. Items 141 to 149 therefore have no
    // stored digit, and neither does item 21, whose character is blank, so these are the differing
    // items.
    Verification v(stored.substr(0, 140) + std::string(9, ' ')); // and a short one
    keyAll(v, storedAnswers());
    std::vector<int> expected = {21};
    for (int item = 141; item <= kItems; ++item)
        expected.push_back(item);
    EXPECT_EQ(v.items(), expected);
}

} // namespace
} // namespace qvoj
