#include "core/testing/InterruptedTest.h"

#include "core/base/FileSystem.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvoj {
namespace {

InterruptedTest sampleTest(int item = 60) {
    InterruptedTest t;
    t.record.set(Field::Name, "Pe\xf1"
                              "a Ruiz"); // Windows-1252, as records are
    t.record.set(Field::ID, "12\n34");   // any byte survives, a line end too
    t.record.set(Field::Answers, std::string(kItemCount, '0'));
    t.record.set(Field::TestDate, "12/12/2026");
    t.language = "Spanish";
    t.item = item;
    for (int i = 1; i < item && i <= kItems; ++i)
        t.itemAnswer[std::size_t(i)] = 1 + i % 2;
    return t;
}

void expectSame(const InterruptedTest& a, const InterruptedTest& b) {
    EXPECT_EQ(a.record, b.record);
    EXPECT_EQ(a.language, b.language);
    EXPECT_EQ(a.item, b.item);
    EXPECT_EQ(a.itemAnswer, b.itemAnswer);
}

TEST(InterruptedTest, ReadsBackWhatWasWritten) {
    for (int item : {1, 60, 149, 150}) {
        const InterruptedTest t = sampleTest(item);
        expectSame(DecodeInterruptedTest(EncodeInterruptedTest(t), "/d/DATA401.R01"), t);
    }
    EXPECT_EQ(sampleTest(60).answered(), 59);
    EXPECT_TRUE(sampleTest(150).complete());
    EXPECT_FALSE(sampleTest(149).complete());
}

TEST(InterruptedTest, EveryCutAndEveryChangedByteIsToldApartFromATest) {
    const std::string good = EncodeInterruptedTest(sampleTest());
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(DecodeInterruptedTest(good.substr(0, n), "/d/DATA401.R01"),
                     InterruptedTestError)
            << "cut at " << n;
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        bad[i] = char(bad[i] ^ 0x04);
        EXPECT_THROW(DecodeInterruptedTest(bad, "/d/DATA401.R01"), InterruptedTestError)
            << "byte " << i;
    }
    EXPECT_THROW(DecodeInterruptedTest(good + "x", "/d/DATA401.R01"), InterruptedTestError);
    try {
        DecodeInterruptedTest("", "/d/DATA401.R07");
    } catch (const InterruptedTestError& e) {
        EXPECT_NE(std::string(e.what()).find("/d/DATA401.R07"), std::string::npos);
    }
}

TEST(InterruptedTest, FilesLieBesideTheClientFileNumberedFromOne) {
    test::TempDir data;
    ProgramState state;
    EXPECT_TRUE(FindRecoveryFiles(state).empty());
    EXPECT_EQ(NewRecoveryFilePath(state), ""); // no data location: no recovery file
    state.ClientFilePath = data.file(kClientFileName);
    EXPECT_EQ(NewRecoveryFilePath(state), data.file("DATA401.R01"));
    data.write("DATA401.R01", "x");
    data.write("DATA401.R03", "x");
    data.write("DATA401.R01.a1b2c3", "x"); // a writer's temporary file is no test
    EXPECT_EQ(FindRecoveryFiles(state),
              (std::vector<std::string>{data.file("DATA401.R01"), data.file("DATA401.R03")}));
    EXPECT_EQ(NewRecoveryFilePath(state), data.file("DATA401.R02"));
}

TEST(InterruptedTest, SavedWholeAndPrivately) {
    test::TempDir data;
    const std::string path = data.file("DATA401.R01");
    SaveInterruptedTest(systemFileSystem(), path, sampleTest(60));
    SaveInterruptedTest(systemFileSystem(), path, sampleTest(61));
    ProgramState state;
    expectSame(LoadInterruptedTest(state, path), sampleTest(61));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path()), {}), 1);

    // A folder that is gone: the error names the file, and nothing is left behind.
    try {
        SaveInterruptedTest(systemFileSystem(), data.file("gone/DATA401.R01"), sampleTest(60));
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(data.file("gone/DATA401.R01")), std::string::npos)
            << e.what();
    }
}

// The writer killed at random moments, over and over: the file always holds one whole test,
// the one before or the one after.
TEST(InterruptedTest, AKilledWriterLeavesTheOldOrTheNewTest) {
    test::TempDir data;
    const std::string path = data.file("DATA401.R01");
    const InterruptedTest before = sampleTest(60), after = sampleTest(61);
    SaveInterruptedTest(systemFileSystem(), path, before);
    std::mt19937 random(14);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                SaveInterruptedTest(systemFileSystem(), path, i % 2 ? before : after);
        }
        ::usleep(useconds_t(std::uniform_int_distribution<int>(200, 8000)(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const InterruptedTest found = DecodeInterruptedTest(test::readFile(path), path);
        EXPECT_TRUE(found.item == 60 || found.item == 61) << "round " << round;
        expectSame(found, found.item == 60 ? before : after);
    }
}

TEST(InterruptedTest, AFinishedTestAlreadyOnFileIsRecognised) {
    ProgramState state;
    InterruptedTest t = sampleTest(150);
    t.record.set(Field::TestDate, "03/04/2026");
    ClientRecord stored = t.record;
    stored.set(Field::Answers, AnswersFromItemAnswer(t.itemAnswer));
    // The report rewrites the date's form in memory; it is still the same test.
    stored.set(Field::TestDate, "3/4/2026");
    state.ClientRecords[2] = stored;
    state.ClientCount = 1;
    EXPECT_FALSE(AlreadyStored(state, t)) << "slot 2 holds no client";
    state.ClientCount = 2;
    EXPECT_TRUE(AlreadyStored(state, t));

    state.ClientRecords[2].setAnswer(5, '0');
    EXPECT_FALSE(AlreadyStored(state, t));
    state.ClientRecords[2] = stored;
    EXPECT_FALSE(AlreadyStored(state, sampleTest(149))) << "an unfinished test is never stored";
}

TEST(InterruptedTest, TheClientComesBackAsTheClientBeingEntered) {
    ProgramState state;
    state.ClientCount = 3;
    state.CurrentClient = 1;
    RestoreInterruptedClient(state, sampleTest());
    EXPECT_EQ(state.CurrentClient, 4);
    EXPECT_EQ(state.ClientRecords[4], sampleTest().record);
    EXPECT_EQ(state.ClientCount, 3) << "counted only once its answers are stored";

    state.ClientCount = kMaxClients;
    EXPECT_THROW(RestoreInterruptedClient(state, sampleTest()), ClientFileRefused);
}

TEST(InterruptedTest, TheSupervisorIsToldWhoseTestAndWhere) {
    const std::string text = DescribeInterruptedTest(sampleTest(60));
    for (const char* part : {"Pe\xf1"
                             "a Ruiz",
                             "(Spanish)", "interrupted at item 60 of 149", "(59 answered)",
                             "Yes: resume the test at item 60.", "No: discard",
                             "Cancel: decide at the next start.", "Secret Code"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_NE(DescribeInterruptedTest(sampleTest(150)).find("Yes: store the answers now."),
              std::string::npos);
    InterruptedTest nameless = sampleTest(2);
    nameless.record.set(Field::Name, "");
    EXPECT_NE(DescribeInterruptedTest(nameless).find("a client without a name"), std::string::npos);
}

} // namespace
} // namespace qvoj
