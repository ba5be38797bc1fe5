/*
 * Exercises the Secret Code held in a settings file in a temporary folder. Before any code is
 * stored, only "K" in either case opens. A stored code replaces it and is kept as a salted argon2
 * hash under Settings/SecretCodeHash, then compared without regard to case. Codes of one to eight
 * characters can be stored. A damaged hash or damaged file makes every entry fail, and
 * SecretCodeLocked then returns a message telling the supervisor how to set the code again.
 */
#include "core/shell/SecretCode.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace qvoj {
namespace {

// Each test gets a new empty folder, so the settings file starts absent.
class SecretCode : public ::testing::Test {
protected:
    test::TempDir dir;
    SettingsFile settings{dir.file("qvoj.ini")};
};

// Entries are compared whole: blanks before or after "K", a doubled K and the empty entry all
// fail.
TEST_F(SecretCode, BeforeTheFirstStartOnlyKInEitherCaseIsAccepted) {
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
    // rfind with position 0 only looks for a match at the start, so this checks that the stored
    // value begins with "$argon2".
    EXPECT_EQ(first.rfind("$argon2", 0), 0u) << first;

    // The same code stored again gets a fresh salt, so equal codes do not show as equal hashes.
    StoreSecretCode(settings, "ZEBRA");
    // A new salt gives a different stored value, yet the same code still matches.
    EXPECT_NE(*settings.value("Settings", "SecretCodeHash"), first);
    EXPECT_TRUE(SecretCodeMatches(settings, "zebra"));
}

// Eight characters is the longest code that is stored and matched. Nine characters, or none,
// throws invalid_argument, and the code stored before is kept.
TEST_F(SecretCode, CodesOfNineOrMoreCharactersAreNeitherStoredNorAccepted) {
    EXPECT_NO_THROW(StoreSecretCode(settings, "ABCDEFGH"));
    EXPECT_TRUE(SecretCodeMatches(settings, "abcdefgh"));
    EXPECT_FALSE(SecretCodeMatches(settings, "ABCDEFGHI"));
    EXPECT_THROW(StoreSecretCode(settings, "ABCDEFGHI"), std::invalid_argument);
    EXPECT_THROW(StoreSecretCode(settings, ""), std::invalid_argument);
    EXPECT_TRUE(SecretCodeMatches(settings, "ABCDEFGH"))
        << "a refused code must not replace the old one";
}

// Each damaged value is written over a good hash. Neither the real code, the default K nor an
// empty entry may then open.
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

// A first start writes a hash that K opens and is not locked. A later StoreDefaultSecretCode,
// finding the file there, leaves the stored OWL in place.
TEST_F(SecretCode, FirstStartStoresTheDefaultOnceAndNeverOverALaterFile) {
    StoreDefaultSecretCode(settings);
    const std::string first = dir.read("qvoj.ini");
    EXPECT_NE(first.find("SecretCodeHash=$argon2"), std::string::npos) << first;
    EXPECT_TRUE(SecretCodeMatches(settings, "k"));
    EXPECT_FALSE(SecretCodeLocked(settings));

    StoreSecretCode(settings, "OWL");
    StoreDefaultSecretCode(settings); // a later start: the file is there, nothing is written
    EXPECT_TRUE(SecretCodeMatches(settings, "OWL"));
    EXPECT_FALSE(SecretCodeMatches(settings, "K"));
}

// Damage an editor, a cut write or a careless hand does to a settings file whose code is
// OWL: the code still works where the file still says it, and otherwise nothing opens the
// supervisor functions, the old default included, and the supervisor is told how to set the
// code again.
TEST_F(SecretCode, DamagedSettingsLockInsteadOfFallingBackToTheDefault) {
    // Adds a Path section, so the file holds more than one section for the cases below to damage.
    StoreSecretCode(settings, "OWL");
    WriteINIFilePath(settings, "/mnt/usb");
    const std::string good = dir.read("qvoj.ini");
    // Returns the good file with only the first occurrence of `from` replaced.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Every LF becomes a lone CR, so no line in the file ends in LF.
    std::string crOnly = good;
    for (char& c : crOnly)
        if (c == '\n')
            c = '\r';
    struct Case {
        const char* what;
        std::string file;
        bool stillOwl;
    } cases[] = {
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + good, true},
        {"CR-only line ends", crOnly, true},
        {"CR LF line ends", replaced("\n", "\r\n"), true},
        {"damaged section header", replaced("[Settings]", "[Settings"), false},
        {"one changed key byte", replaced("SecretCodeHash", "SecretCodeHasj"), false},
        {"commented-out key", replaced("SecretCodeHash", ";SecretCodeHash"), false},
        {"empty file", "", false},
        {"hash cut short", good.substr(0, good.find("$argon2") + 20) + "\n", false},
    };
    for (const auto& c : cases) {
        dir.write("qvoj.ini", c.file);
        EXPECT_EQ(SecretCodeMatches(settings, "OWL"), c.stillOwl) << c.what;
        EXPECT_FALSE(SecretCodeMatches(settings, "K")) << c.what;
        // The lock message is present exactly when the code no longer matches, and it names the
        // command for setting the code again.
        const std::optional<std::string> locked = SecretCodeLocked(settings);
        EXPECT_EQ(locked.has_value(), !c.stillOwl) << c.what;
        if (locked) {
            EXPECT_NE(locked->find("qvoj --set-secret-code"), std::string::npos) << *locked;
        }
    }
}

} // namespace
} // namespace qvoj
