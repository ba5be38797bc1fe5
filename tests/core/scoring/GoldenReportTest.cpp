// The reports and scores of the worked example, byte for byte: a program folder with tables
// and texts laid out awkwardly on purpose, six clients, the expected REPORT.PRN of each.
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "core/clients/ClientFile.h"
#include "core/scoring/ScoreAndReport.h"
#include "core/scoring/ScoringError.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace qvoj {
namespace {

const std::string kCase = std::string(QVOJ_FIXTURE_DIR) + "/report-case";

using test::readFile;

// The expected files hold placeholders where this program writes its own footer.
std::string withFooterPlaceholders(std::string report) {
    // Replaces every occurrence of `ours` in the report. After each replacement the search resumes
    // just past the inserted placeholder, so text inside the placeholder is never matched again
    // and the loop cannot run for ever.
    const auto replace = [&](std::string_view ours, std::string_view placeholder) {
        for (std::size_t at = report.find(ours); at != std::string::npos;
             at = report.find(ours, at + placeholder.size()))
            report.replace(at, ours.size(), placeholder);
    };
    // The expected files hold these fixed bracketed texts where the program writes kFooterLine1
    // and kFooterLine2, so the comparison does not depend on what the footer says.
    replace(kFooterLine1, "[footer line 1: issuing organisation]");
    replace(kFooterLine2, "[footer line 2: software notice]");
    return report;
}

// The first differing line, for a readable failure.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    // Both texts are split at '\n' only, so a '\r' ending a line stays part of it and is compared
    // too; the line number n counts from 1.
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int n = 1;; ++n) {
        const bool he = static_cast<bool>(std::getline(e, le));
        const bool ha = static_cast<bool>(std::getline(a, la));
        if (!he && !ha)
            return "no line differs";
        // Lines differ, or one text has run out of lines while the other has not.
        if (le != la || he != ha)
            return "line " + std::to_string(n) + "\n expected: [" + le + "]\n actual:   [" + la +
                   "]";
    }
}

// Each test gets a fresh output folder and a state whose program folder is the fixture's, so
// REPORT.PRN is written into the temporary folder and never into the source tree. The six clients
// are loaded before the test body runs.
class GoldenReport : public ::testing::Test {
protected:
    // `out` is declared before `state`, so it is already constructed when out.path() is passed
    // here; swapping the two members would hand an unbuilt folder to ProgramPaths.
    GoldenReport() : state(ProgramPaths(kCase + "/program", out.path())) {
        state.ClientFilePath = kCase + "/data/DATA401.QVJ";
        // LoadClientFile reads state.ClientFilePath, so the path must be set first.
        LoadClientFile(state);
    }
    test::TempDir out;
    ProgramState state;
};

TEST_F(GoldenReport, EveryClientsReportMatchesByteForByte) {
    ASSERT_EQ(state.ClientCount, 6);
    for (int client = 1; client <= 6; ++client) {
        SCOPED_TRACE("client " + std::to_string(client));
        // ScoreAndReport reports on state.CurrentClient and writes REPORT.PRN afresh each time, so
        // the file is read before the next client overwrites it.
        state.CurrentClient = client;
        ScoreAndReport(state);
        const std::string expected =
            readFile(kCase + "/expected/REPORT_" + std::to_string(client) + ".PRN");
        const std::string actual = withFooterPlaceholders(out.read("REPORT.PRN"));
        // EXPECT_TRUE on == rather than EXPECT_EQ keeps a failure message to the first differing
        // line instead of printing both whole reports.
        EXPECT_TRUE(expected == actual) << firstDifference(expected, actual);
    }
}

TEST_F(GoldenReport, SummaryPageFollowsTheFullReport) {
    state.CurrentClient = 1;
    ScoreAndReport(state, ReportOptions{.summaryPage = true});
    const std::string expected = readFile(kCase + "/expected/REPORT_1_summary.PRN");
    const std::string actual = withFooterPlaceholders(out.read("REPORT.PRN"));
    EXPECT_TRUE(expected == actual) << firstDifference(expected, actual);
}

// Cases of our own: court floors and flags, a scale not scored, the minimum-score note, a
// TRUTHFULNESS percentile from 90 to 94, the summary page of a client with court floors.
TEST(GoldenReportCases, CourtFloorsOmittedScalesAndHighTruthfulness) {
    // A second fixture set with its own program folder and three clients, run on a state built the
    // same way as the fixture's.
    const std::string dir = std::string(QVOJ_FIXTURE_DIR) + "/scoring-cases";
    test::TempDir out;
    ProgramState state(ProgramPaths(dir + "/program", out.path()));
    state.ClientFilePath = dir + "/data/DATA401.QVJ";
    LoadClientFile(state);
    ASSERT_EQ(state.ClientCount, 3);
    struct Case {
        int client;
        bool summary;
        const char* expected;
    };
    // One state serves all four runs; client 2 is reported twice, the second time with the summary
    // page.
    for (const Case& c : {Case{1, false, "REPORT_1.PRN"}, Case{2, false, "REPORT_2.PRN"},
                          Case{3, false, "REPORT_3.PRN"}, Case{2, true, "REPORT_2_summary.PRN"}}) {
        SCOPED_TRACE(c.expected);
        state.CurrentClient = c.client;
        ScoreAndReport(state, ReportOptions{.summaryPage = c.summary});
        const std::string expected = readFile(dir + "/expected/" + c.expected);
        // No placeholders are swapped in here, so these expected files must hold the program's own
        // footer lines as written.
        const std::string actual = out.read("REPORT.PRN");
        EXPECT_TRUE(expected == actual) << firstDifference(expected, actual);
    }
}

// The integers of `"key": [a, b, ...]` in a one-line JSON object.
std::vector<int> jsonArray(const std::string& json, const std::string& key) {
    // The key must be followed by exactly `": [`, with one space. Parsing starts after the first
    // '[' at or after the match.
    const std::size_t at = json.find("\"" + key + "\": [");
    EXPECT_NE(at, std::string::npos) << key;
    std::vector<int> values;
    std::istringstream in(json.substr(json.find('[', at) + 1));
    int v;
    char sep = ',';
    // Reads a number, then one separator, and goes on only while the separator is a comma. For
    // "[3, 4]" it reads 3 and ',', then 4 and ']', and stops with {3, 4}. For "[]" the first
    // number fails to read and the result is empty.
    while (sep == ',' && in >> v >> sep)
        values.push_back(v);
    return values;
}

// The arrays are indexed by scale from 1, with kScaleCount + 1 entries, so index 0 is dropped
// before comparing with the JSON lists.
std::vector<int> scales(const std::array<int, kScaleCount + 1>& a) {
    return std::vector<int>(a.begin() + 1, a.end());
}

TEST_F(GoldenReport, ScoresMatchTheWorkedExample) {
    // The scoring tables are loaded once and reused for all six clients.
    const ScoringData data = LoadScoringTables(state.paths, *state.files);
    for (int client = 1; client <= 6; ++client) {
        SCOPED_TRACE("client " + std::to_string(client));
        const std::string json =
            readFile(kCase + "/expected/scores_" + std::to_string(client) + ".json");
        // ScoreSlot is given the slot number directly, so this test does not depend on
        // state.CurrentClient.
        const ScoreResult r = ScoreSlot(state, client, data.tables).result;
        EXPECT_EQ(scales(r.RawScore), jsonArray(json, "RawScore"));
        EXPECT_EQ(scales(r.OmittedCount), jsonArray(json, "OmittedCount"));
        EXPECT_EQ(scales(r.DeviantCount), jsonArray(json, "DeviantCount"));
        EXPECT_EQ(scales(r.Percentile), jsonArray(json, "Percentile"));
        EXPECT_EQ(scales(r.CourtFloorFlag), jsonArray(json, "CourtFloorFlag"));
        // Only the exact text `"InvalidTest": true` in the JSON counts as invalid; any other
        // spelling or absence counts as valid.
        EXPECT_EQ(r.InvalidTest, json.find("\"InvalidTest\": true") != std::string::npos);
        // No client of the worked example may be ambiguous, and each JSON file must say so with an
        // empty list.
        EXPECT_TRUE(r.ambiguous.empty());
        EXPECT_NE(json.find("\"ambiguous\": []"), std::string::npos);
    }
}

} // namespace
} // namespace qvoj
