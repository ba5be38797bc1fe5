// Wrong Secret Codes cost time: the waits, what is counted, and that neither a restart nor a
// clock set back nor a settings file that cannot be written lets tries through faster.
#include "core/shell/SecretCodeGuard.h"

#include "core/audit/ActivityLog.h"
#include "core/audit/LogView.h"
#include "core/shell/SecretCode.h"
#include "support/FakeFileSystem.h"
#include "support/TempDir.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

TEST(SecretCodeDelay, ThreeWrongCodesAreFreeThenEachWaitDoublesUpToHalfAMinute) {
    const int expected[] = {0, 0, 0, 1, 2, 4, 8, 16, 30, 30, 30};
    for (int wrong = 0; wrong < int(std::size(expected)); ++wrong)
        EXPECT_EQ(SecretCodeDelay(wrong), expected[wrong]) << wrong;
    EXPECT_EQ(SecretCodeDelay(100000), 30);
}

class SecretCodeGuardTest : public ::testing::Test {
protected:
    SecretCodeGuardTest() { StoreDefaultSecretCode(settings); }
    test::TempDir dir;
    test::FakeFileSystem fs;
    SettingsFile settings{dir.file("qvoj.ini"), fs};
};

TEST_F(SecretCodeGuardTest, TriesWaitAfterThreeWrongCodesAndTheRightOneClearsTheCount) {
    SecretCodeGuard guard(settings);
    const std::int64_t t = 1'000'000;
    for (const char* wrong : {"A", "B", "C"}) {
        EXPECT_EQ(guard.waitSeconds(t), 0);
        EXPECT_EQ(guard.tryCode(wrong, t), SecretCodeTry::Wrong);
    }
    EXPECT_EQ(guard.waitSeconds(t), 1);
    // Before the wait is over even the right code is not looked at, nor is anything counted.
    EXPECT_EQ(guard.tryCode("K", t), SecretCodeTry::Wait);
    EXPECT_EQ(guard.waitSeconds(t + 1), 0);
    EXPECT_EQ(guard.tryCode("D", t + 1), SecretCodeTry::Wrong);
    EXPECT_EQ(guard.waitSeconds(t + 1), 2);
    EXPECT_EQ(guard.waitSeconds(t + 2), 1);

    // A restart finds the count where it was.
    SecretCodeGuard afterRestart(settings);
    EXPECT_EQ(afterRestart.waitSeconds(t + 2), 1);
    EXPECT_EQ(afterRestart.tryCode("k", t + 3), SecretCodeTry::Right);
    EXPECT_EQ(afterRestart.waitSeconds(t + 3), 0);
    EXPECT_EQ(SecretCodeGuard(settings).tryCode("E", t + 3), SecretCodeTry::Wrong);
    EXPECT_EQ(SecretCodeGuard(settings).waitSeconds(t + 3), 0); // one wrong code: free again
}

TEST_F(SecretCodeGuardTest, EachWrongCodeAndEachLongerWaitIsRecordedNeverTheCode) {
    test::TempDir data;
    ActivityLog log(fs);
    log.useDataLocation(data.path());
    SecretCodeGuard guard(settings, &log);
    const std::int64_t t = 1'000'000;
    for (const char* wrong : {"XYZZY1", "XYZZY2", "XYZZY3"})
        guard.tryCode(wrong, t);
    guard.tryCode("XYZZY4", t); // waits: not a try
    guard.tryCode("XYZZY5", t + 1);
    guard.tryCode("K", t + 3);

    std::vector<std::string> lines;
    const std::string bytes = data.read("DATA401.LOG");
    for (const LogRecord& r : ReadActivityLog(bytes).records)
        lines.push_back(r.event + ": " + DetailsText(r));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "log started: format=1", "wrong Secret Code: count=1",
                         "wrong Secret Code: count=2", "wrong Secret Code: count=3",
                         "guess delay: wrong codes=3; seconds=1", "wrong Secret Code: count=4",
                         "guess delay: wrong codes=4; seconds=2"}));
    EXPECT_EQ(bytes.find("XYZZY"), std::string::npos);
}

TEST_F(SecretCodeGuardTest, AClockSetBackNeverMakesTheWaitLongerThanItsDelay) {
    settings.write("Settings", "SecretCodeTries", "5 2000000"); // the last wrong one "later"
    EXPECT_EQ(SecretCodeGuard(settings).waitSeconds(1'000'000), SecretCodeDelay(5));
}

TEST_F(SecretCodeGuardTest, ASettingsFileThatCannotBeWrittenStillMakesThePromptsTriesWait) {
    fs.fail(test::FakeFileSystem::Op::Rename, EROFS);
    SecretCodeGuard guard(settings);
    for (const char* wrong : {"A", "B", "C"})
        EXPECT_EQ(guard.tryCode(wrong, 1'000'000), SecretCodeTry::Wrong);
    EXPECT_EQ(guard.waitSeconds(1'000'000), 1);
    EXPECT_EQ(guard.tryCode("K", 1'000'000), SecretCodeTry::Wait);
    EXPECT_FALSE(settings.value("Settings", "SecretCodeTries"));
}

TEST_F(SecretCodeGuardTest, AnUnreadableCountIsNoCountAndNoSettingsFileIsMadeForOne) {
    settings.write("Settings", "SecretCodeTries", "many");
    EXPECT_EQ(SecretCodeGuard(settings).waitSeconds(1'000'000), 0);

    // Without a settings file the default code holds; a file holding only a count would lock
    // the supervisor functions instead.
    test::TempDir empty;
    SettingsFile none(empty.file("qvoj.ini"));
    SecretCodeGuard guard(none);
    for (const char* wrong : {"A", "B", "C"})
        guard.tryCode(wrong, 1'000'000);
    EXPECT_FALSE(none.exists());
    EXPECT_EQ(guard.waitSeconds(1'000'000), 1);
}

} // namespace
} // namespace qvoj
