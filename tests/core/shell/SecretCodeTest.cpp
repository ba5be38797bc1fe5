#include "core/shell/SecretCode.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace qvoj {
namespace {

class SecretCode : public ::testing::Test {
protected:
    test::TempDir dir;
    SettingsFile settings{dir.file("qvoj.ini")};
};

TEST_F(SecretCode, WithNoStoredCodeOnlyKInEitherCaseIsAccepted) {
    struct Case {
        const char* entry;
        bool accepted;
    } cases[] = {{"K", true},   {"k", true}, {"K ", false}, {" K", false},
                 {"KK", false}, {"", false}, {"X", false}};
    for (const Case& c : cases)
        EXPECT_EQ(SecretCodeMatches(settings, c.entry), c.accepted) << '"' << c.entry << '"';
}

TEST_F(SecretCode, StoredCodeReplacesTheDefaultAndIsCaseBlind) {
    StoreSecretCode(settings, "blue42");
    EXPECT_TRUE(SecretCodeMatches(settings, "BLUE42"));
    EXPECT_TRUE(SecretCodeMatches(settings, "Blue42"));
    EXPECT_FALSE(SecretCodeMatches(settings, "K"));
    EXPECT_FALSE(SecretCodeMatches(settings, "BLUE4"));
    EXPECT_FALSE(SecretCodeMatches(settings, "BLUE42 "));
}

TEST_F(SecretCode, SettingsFileHoldsASaltedHashNotTheCode) {
    StoreSecretCode(settings, "ZEBRA");
    const std::string first = *settings.value("Settings", "SecretCodeHash");
    EXPECT_EQ(dir.read("qvoj.ini").find("ZEBRA"), std::string::npos);
    EXPECT_EQ(dir.read("qvoj.ini").find("zebra"), std::string::npos);
    EXPECT_EQ(first.rfind("$argon2", 0), 0u) << first;

    // The same code stored again gets a fresh salt, so equal codes do not show as equal hashes.
    StoreSecretCode(settings, "ZEBRA");
    EXPECT_NE(*settings.value("Settings", "SecretCodeHash"), first);
    EXPECT_TRUE(SecretCodeMatches(settings, "zebra"));
}

TEST_F(SecretCode, CodesOfNineOrMoreCharactersAreNeitherStoredNorAccepted) {
    EXPECT_NO_THROW(StoreSecretCode(settings, "ABCDEFGH"));
    EXPECT_TRUE(SecretCodeMatches(settings, "abcdefgh"));
    EXPECT_FALSE(SecretCodeMatches(settings, "ABCDEFGHI"));
    EXPECT_THROW(StoreSecretCode(settings, "ABCDEFGHI"), std::invalid_argument);
    EXPECT_THROW(StoreSecretCode(settings, ""), std::invalid_argument);
    EXPECT_TRUE(SecretCodeMatches(settings, "ABCDEFGH"))
        << "a refused code must not replace the old one";
}

TEST_F(SecretCode, DamagedStoredHashLocksRatherThanOpens) {
    StoreSecretCode(settings, "OWL");
    const std::string good = *settings.value("Settings", "SecretCodeHash");
    const std::string damaged[] = {good.substr(0, good.size() / 2), "K", "", "$argon2id$garbage",
                                   std::string(300, 'x')};
    for (const std::string& value : damaged) {
        settings.write("Settings", "SecretCodeHash", value);
        EXPECT_FALSE(SecretCodeMatches(settings, "OWL")) << value;
        EXPECT_FALSE(SecretCodeMatches(settings, "K")) << value;
        EXPECT_FALSE(SecretCodeMatches(settings, "")) << value;
    }
}

} // namespace
} // namespace qvoj
