/*
 * Checks the recovery key's text form. Fresh keys must print as seven dash-joined groups of four
 * and read back to the same text, and the reader must forgive case, blanks and look-alike letters.
 * It must refuse every single mistyped character and swapped neighbour, and say why typed text is
 * not a key. At set-up, only the asked-for groups, typed in order, may confirm.
 */
#include "core/vault/RecoveryKey.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace qvoj {
namespace {

// Each byte comes from its index, so every test that uses this sees the same key and text.
SecretBytes fixedKey() {
    return SecretBytes(kRecoveryKeyBytes, [](unsigned char* p) {
        for (std::size_t i = 0; i < kRecoveryKeyBytes; ++i)
            p[i] = static_cast<unsigned char>(0x3C * i + 7);
    });
}

TEST(RecoveryKey, IsSevenGroupsOfFourThatReadBackAsTheSameKey) {
    // Twenty fresh random keys, so a single lucky key cannot pass.
    for (int run = 0; run < 20; ++run) {
        const std::string text = RecoveryKeyText(NewRecoveryKey());
        EXPECT_TRUE(
            std::regex_match(text, std::regex("([0-9A-HJKMNP-TV-Z]{4}-){6}[0-9A-HJKMNP-TV-Z]{4}")))
            << text;
        const std::optional<SecretBytes> read = ReadRecoveryKey(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(RecoveryKeyText(*read), text);
    }
}

TEST(RecoveryKey, IsReadLooselyAsPeopleTypeIt) {
    const std::string text = RecoveryKeyText(fixedKey());
    std::string loose;
    for (const char c : text) // lower case, blanks for dashes, O for 0 and l for 1
        loose += c == '-' ? ' ' : c == '0' ? 'O' : c == '1' ? 'l' : char(std::tolower(c));
    // The reader must take O as 0 and l as 1 and accept blanks for dashes, giving back the very
    // same key.
    const std::optional<SecretBytes> read = ReadRecoveryKey(loose);
    ASSERT_TRUE(read) << loose;
    EXPECT_EQ(RecoveryKeyText(*read), text);
}

TEST(RecoveryKey, EveryMistypedCharacterAndSwappedPairIsCaught) {
    const std::string text = RecoveryKeyText(fixedKey());
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    // At each place but a dash, every other letter of the alphabet is tried. The reason given must
    // name a mistype, not a length or a foreign letter.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '-')
            continue;
        for (const char c : alphabet) {
            if (c == text[at])
                continue;
            std::string typo = text;
            typo[at] = c;
            std::string why;
            EXPECT_FALSE(ReadRecoveryKey(typo, &why)) << typo;
            EXPECT_NE(why.find("mistyped"), std::string::npos) << why;
        }
        // The neighbour of a group's last character lies past the dash: at 3, text[4] is '-', so 3
        // swaps with 5. Equal neighbours are skipped, since swapping them changes nothing.
        const std::size_t next = text[at + 1] == '-' ? at + 2 : at + 1;
        if (next < text.size() && text[next] != text[at]) {
            std::string swapped = text;
            std::swap(swapped[at], swapped[next]);
            EXPECT_FALSE(ReadRecoveryKey(swapped)) << swapped;
        }
    }
}

TEST(RecoveryKey, SaysWhyTypedTextIsNotOne) {
    const std::string text = RecoveryKeyText(fixedKey());
    const struct {
        std::string typed;
        const char* says;
    } cases[] = {
        {"", "28 characters (seven groups of four); 0 were typed"},
        {text.substr(0, text.size() - 1), "27 were typed"},
        {text + "A", "29 were typed"},
        {"U" + text.substr(1), "\"U\" is not a character of a recovery key"},
        {"\xC3\xA9" + text.substr(1), "a character that is not part of a recovery key"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(ReadRecoveryKey(c.typed, &why)) << c.typed;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(RecoveryKey, TheGroupsTypedBackAtSetUpMustBeTheOnesAskedFor) {
    const std::string shown = "0123-4567-89AB-CDEF-GHJK-MNPQ-RSTV";
    const struct {
        std::vector<int> groups;
        std::string typed;
        bool confirms;
    } cases[] = {
        {{2, 5}, "4567-GHJK", true},
        {{2, 5}, "4567 ghjk", true},
        {{2, 5}, "4567GHJK", true},
        {{3}, "89ab", true},
        {{2, 5}, "GHJK-4567", false}, // the other order
        {{2, 5}, "4567", false},
        {{2, 5}, "4567-GHJK-MNPQ", false},
        {{2, 5}, "4567-GHJX", false},
        {{2, 8}, "4567", false},
        {{}, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfirmsRecoveryKey(shown, c.groups, c.typed), c.confirms) << c.typed;

    for (int run = 0; run < 20; ++run) {
        // Each pick must be two groups in rising order within 1..kRecoveryKeyGroups.
        const std::vector<int> groups = PickConfirmationGroups();
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_LT(groups[0], groups[1]);
        EXPECT_GE(groups[0], 1);
        EXPECT_LE(groups[1], kRecoveryKeyGroups);
    }
}

} // namespace
} // namespace qvoj
