// An encrypted location's reports never reach a disk: REPORT.PRN and a print run's copies are
// made in the private runtime folder, in memory; without one nothing is written.
#include "core/base/RuntimeFolder.h"
#include "core/clients/ClientFile.h"
#include "core/scoring/PrintRun.h"
#include "core/scoring/ReportFiles.h"
#include "core/scoring/ScoreAndReport.h"
#include "core/vault/LocationSetUp.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/Vault.h"
#include "support/WorkedExample.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

namespace fs = std::filesystem;

// Fixture: an encrypted location loaded from the worked example's client file, copied into its own
// data folder.
struct EncryptedReports : ::testing::Test {
    EncryptedReports() {
        data.write(kClientFileName, test::readFile(test::kReportCase + "/data/DATA401.QVJ"));
        state.DataPath = data.path();
        state.ClientFilePath = data.file(kClientFileName);
        LoadClientFile(state);
        // Converting after the load encrypts the client file now in state, so every report below
        // comes from an encrypted location.
        ConvertOpenLocation(
            state,
            std::move(LocationKey::create(test::kTestPassphrase, test::kQuickKeyDerivation).key));
    }
    // The constructor has already run when this skips.
    void SetUp() override {
        if (!runtime.available())
            GTEST_SKIP() << "no memory file system at /dev/shm";
    }

    // Members start in declaration order, and state's initializer calls out.path(), so out must
    // stay declared above state.
    test::PrivateRuntime runtime;
    test::TempDir out, data;
    ProgramState state{ProgramPaths(test::kReportCase + "/program", out.path())};
};

TEST_F(EncryptedReports, TheReportAndThePrintCopiesAreMadeInMemory) {
    state.CurrentClient = 2;
    ScoreAndReport(state);
    EXPECT_EQ(ReportFilePath(state), runtime.folder() + "/REPORT.PRN");
    EXPECT_TRUE(ReadReportFile(state) == test::expectedReport("REPORT_2.PRN"));
    // The program's output folder gets nothing, not even REPORT.PRN.
    EXPECT_TRUE(fs::is_empty(out.path()));

    std::vector<std::string> copiesSeen;
    PrintRunSteps steps;
    // Listing folders while print runs catches each copy while it exists; after the run only the
    // count and names are checked.
    steps.print = [&](const ReportToPrint&) {
        for (const auto& e : fs::directory_iterator(runtime.folder()))
            if (e.is_directory())
                copiesSeen.push_back(e.path().filename().string());
    };
    // Clients 1 and 3 with no options give two passes' copies, and both clients are reported
    // printed in that order.
    const PrintRunOutcome outcome = PrintReportsInTwoPasses(state, {1, 3}, {}, steps);
    EXPECT_EQ(outcome.printed, (std::vector<int>{1, 3}));
    ASSERT_EQ(copiesSeen.size(), 2u);
    EXPECT_TRUE(copiesSeen[0].starts_with("qvoj-print-"));
    EXPECT_TRUE(fs::is_empty(out.path()));
}

TEST_F(EncryptedReports, WithoutAPrivateRuntimeFolderNothingIsWritten) {
    const struct {
        const char* name;
        std::function<void(const test::PrivateRuntime&)> arrange;
    } cases[] = {
        {"none", [](auto&) { ::unsetenv("XDG_RUNTIME_DIR"); }},
        {"a folder on a disk",
         [this](auto&) { ::setenv("XDG_RUNTIME_DIR", out.path().c_str(), 1); }},
        {"a folder others may enter",
         [](const test::PrivateRuntime& r) { fs::permissions(r.path(), fs::perms(0755)); }},
    };
    // Each case: variable unset, set to an on-disk folder, or a folder mode 0755 lets group and
    // others enter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::PrivateRuntime again;
        // The arrangement acts on this fresh folder, not on the fixture's runtime.
        c.arrange(again);
        state.CurrentClient = 1;
        // Both scoring and printing refuse before writing, so the output folder stays empty.
        EXPECT_THROW(ScoreAndReport(state), NoPrivateRuntimeFolder);
        EXPECT_THROW(PrintReportsInTwoPasses(state, {1}, {}, PrintRunSteps{}),
                     NoPrivateRuntimeFolder);
        EXPECT_TRUE(fs::is_empty(out.path()));
    }
}

} // namespace
} // namespace qvoj
