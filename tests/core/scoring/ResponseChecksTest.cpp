// Response-validity checks (QVORV.TXT): the table's format and its refusals, what counts for
// which check and which check marks a record, the one-page report of a marked record, the
// program folder without the table, and a small, seeded run of the calibrating simulation on
// the shipped content.
#include "core/scoring/ResponseChecks.h"

#include "core/base/FileSystem.h"
#include "core/clients/ClientFile.h"
#include "core/scoring/ReportWriter.h"
#include "core/scoring/ResponseSimulation.h"
#include "core/scoring/ScoreAndReport.h"
#include "core/scoring/ScoringError.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

const std::string kCases = std::string(QVOJ_FIXTURE_DIR) + "/scoring-cases";

std::string withText(const std::string& pairsAndMarks) {
    return pairsAndMarks + "TEXT INCONSISTENT\r\nInconsistent.\r\nEND\r\nTEXT YEA-SAYING\r\n"
                           "Yea.\r\nEND\r\nTEXT NAY-SAYING\r\nNay.\r\nEND\r\n";
}

std::string errorOf(const std::string& bytes) {
    try {
        ParseResponseChecks(bytes);
    } catch (const ScoringError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ResponseChecksTable, RefusesWhatItCannotUseNamingTheLine) {
    const std::string text = "TEXT INCONSISTENT\r\nx\r\nEND\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {"PAIR 13=F 97=T\r\nFROB 1\r\n",
         "QVORV.TXT, line 2: \"FROB\" is not a line this file can hold (PAIR, MARK, TEXT or a # "
         "comment)"},
        {"PAIR 13=F\r\n", "QVORV.TXT, line 1: a PAIR line holds two answers, such as \"PAIR 13=F "
                          "97=T\""},
        {"PAIR 0=T 97=T\r\n", "QVORV.TXT, line 1: \"0=T\" does not name an item from 1 to 149"},
        {"PAIR 13=F 150=1\r\n", "QVORV.TXT, line 1: \"150=1\" does not name an item from 1 to 149"},
        {"PAIR 13 97=T\r\n", "QVORV.TXT, line 1: \"13\" is no answer; write the item, \"=\" and "
                             "its answers, such as 13=F or 119=3,4"},
        {"PAIR 13=3 97=T\r\n", "QVORV.TXT, line 1: \"13=3\" holds an answer item 13 does not "
                               "have (section 1 takes T, F, 1 or 2)"},
        {"PAIR 131=T 97=T\r\n", "QVORV.TXT, line 1: \"131=T\" holds an answer item 131 does not "
                                "have (section 3 takes Y, N, 1 or 2)"},
        {"PAIR 141=F 97=T\r\n", "QVORV.TXT, line 1: \"141=F\" holds an answer item 141 does not "
                                "have (section 4 takes 1 to 4)"},
        {"PAIR 119=3,3 97=T\r\n", "QVORV.TXT, line 1: \"119=3,3\" names an answer twice"},
        {"PAIR 13=F 13=T\r\n", "QVORV.TXT, line 1: a pair joins two different items"},
        {"PAIR 13=F 97=T\r\n# the same pair the other way round\r\nPAIR 97=T,F 13=F\r\n",
         "QVORV.TXT, line 3: the pair counts answers that line 1 counts already; one "
         "contradiction would count twice"},
        {"PAIR 13=F 97=T\r\nMARK SOMETIMES 1\r\n",
         "QVORV.TXT, line 2: \"SOMETIMES\" is no check; the checks are INCONSISTENT, YEA-SAYING "
         "and NAY-SAYING"},
        {"PAIR 13=F 97=T\r\nMARK INCONSISTENT 0\r\n",
         "QVORV.TXT, line 2: \"0\" is no count from 1 to 999"},
        {"PAIR 13=F 97=T\r\nMARK INCONSISTENT 1\r\nMARK INCONSISTENT 1\r\n" + text,
         "QVORV.TXT, line 3: the count of INCONSISTENT was already given on line 2"},
        {"PAIR 13=F 97=T\r\nMARK INCONSISTENT 2\r\n" + text,
         "QVORV.TXT, line 2: INCONSISTENT marks from 2 pairs, but only 1 pairs count for it"},
        {"PAIR 7=T 32=T\r\nMARK YEA-SAYING 1\r\n",
         "QVORV.TXT, line 2: YEA-SAYING can mark a record, but the file holds no TEXT "
         "YEA-SAYING for the report to print"},
        {"PAIR 13=F 97=T\r\nTEXT INCONSISTENT\r\nno end\r\n",
         "QVORV.TXT, line 2: the text of INCONSISTENT has no END line"},
        {"PAIR 13=F 97=T\r\nTEXT INCONSISTENT\r\nEND\r\n",
         "QVORV.TXT, line 3: the text of INCONSISTENT is empty"},
        {"PAIR 13=F 97=T\r\nTEXT INCONSISTENT\r\n" + std::string(74, 'x') + "\r\nEND\r\n",
         "QVORV.TXT, line 3: the line has 74 characters; at most 73 fit from column 8"},
        {"# nothing but a comment\r\n", "QVORV.TXT: the file holds no PAIR line"},
    };
    for (const auto& [bytes, message] : cases)
        EXPECT_EQ(errorOf(bytes), message) << bytes;

    std::string tooLong = "PAIR 13=F 97=T\r\nTEXT NAY-SAYING\r\n";
    for (int i = 0; i <= kCheckTextMaxLines; ++i)
        tooLong += "line\r\n";
    EXPECT_EQ(errorOf(tooLong + "END\r\n"), "QVORV.TXT, line 27: the text of NAY-SAYING has more "
                                            "than 24 lines; the one-page report holds no more");
}

// Two agreeing answers lean to yea-saying, two denying ones to nay-saying, and whatever else
// contradicts counts only as inconsistent.
TEST(ResponseChecksTable, APairLeansOnlyWhenBothAnswersAgreeOrBothDeny) {
    const ResponseChecks checks = ParseResponseChecks("PAIR 7=T 32=T   # opposite statements\n"
                                                      "PAIR 7=F 32=F\n"
                                                      "PAIR 100=4 101=4\n"
                                                      "PAIR 100=1 101=1\n"
                                                      "PAIR 131=Y 22=1\n"
                                                      "PAIR 13=F 97=T\n"
                                                      "PAIR 141=4 58=T\n"
                                                      "PAIR 100=2,3 101=4\n"
                                                      "PAIR 7=T,F 133=Y\n");
    const ResponseCheck kY = ResponseCheck::YeaSaying, kN = ResponseCheck::NaySaying,
                        kI = ResponseCheck::Inconsistent;
    const std::vector<ResponseCheck> expected = {kY, kN, kY, kN, kY, kI, kI, kI, kI};
    ASSERT_EQ(checks.pairs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(checks.pairs[i].direction, expected[i]) << "line " << checks.pairs[i].line;
    EXPECT_EQ(checks.pairsFor(kI), 9);
    EXPECT_EQ(checks.pairsFor(kY), 3);
    EXPECT_EQ(checks.pairsFor(kN), 2);
    EXPECT_EQ(checks.markFrom, (std::array<int, 4>{}));
}

TEST(ResponseChecksTable, CountsContradictedPairsAndMarksByTheFirstCheckReached) {
    const ResponseChecks checks = ParseResponseChecks(
        withText("MARK INCONSISTENT 3\r\nMARK YEA-SAYING 2\r\nMARK NAY-SAYING 2\r\n"
                 "PAIR 7=T 32=T\r\nPAIR 5=T 16=T\r\nPAIR 7=F 32=F\r\nPAIR 5=F 16=F\r\n"
                 "PAIR 13=F 97=T\r\nPAIR 141=4 58=T\r\nPAIR 149=1 119=3,4\r\n"));
    struct Case {
        std::vector<std::pair<int, int>> answers; // the rest unanswered
        std::array<int, 4> count;
        ResponseCheck marked;
    };
    const Case cases[] = {
        {{}, {0, 0, 0, 0}, ResponseCheck::None},
        // An unanswered item never counts.
        {{{7, 1}, {5, 1}, {16, 1}, {141, 4}}, {0, 1, 1, 0}, ResponseCheck::None},
        {{{7, 1}, {32, 1}, {5, 1}, {16, 1}}, {0, 2, 2, 0}, ResponseCheck::YeaSaying},
        {{{7, 2}, {32, 2}, {5, 2}, {16, 2}}, {0, 2, 0, 2}, ResponseCheck::NaySaying},
        {{{7, 1}, {32, 1}, {13, 2}, {97, 1}, {141, 4}, {58, 1}},
         {0, 3, 1, 0},
         ResponseCheck::Inconsistent},
        // Either listed answer of a pair counts.
        {{{149, 1}, {119, 3}, {13, 2}, {97, 1}}, {0, 2, 0, 0}, ResponseCheck::None},
        {{{149, 1}, {119, 4}, {13, 2}, {97, 1}, {7, 2}, {32, 2}},
         {0, 3, 0, 1},
         ResponseCheck::Inconsistent},
        // Both leanings at once: yea-saying is named first.
        {{{7, 1}, {32, 1}, {5, 1}, {16, 1}, {141, 4}, {58, 1}},
         {0, 3, 2, 0},
         ResponseCheck::YeaSaying},
    };
    for (const Case& c : cases) {
        std::array<int, kItems + 1> codes{};
        for (const auto& [item, code] : c.answers)
            codes[static_cast<std::size_t>(item)] = code;
        const ResponseCheckResult r = CheckResponses(codes, checks);
        EXPECT_TRUE(r.checked);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.marked, c.marked);
    }

    // A check without a count is counted but never marks.
    ResponseChecks countOnly = checks;
    countOnly.markFrom = {};
    std::array<int, kItems + 1> codes{};
    codes[7] = codes[32] = codes[5] = codes[16] = 1;
    EXPECT_EQ(CheckResponses(codes, countOnly).marked, ResponseCheck::None);
    EXPECT_EQ(CheckResponses(codes, countOnly).count[2], 2);
}

// The shipped table cut short at any byte, or with bytes garbled, is read or refused with a
// message that names it; nothing else happens.
TEST(ResponseChecksTable, CutShortOrGarbledTablesAreReadOrRefusedNamingTheFile) {
    const std::string table =
        systemFileSystem().readAll(QVOJ_SOURCE_DIR "/data/" + std::string(kResponseChecksFile));
    ASSERT_NO_THROW(ParseResponseChecks(table));
    const auto readOrRefuse = [](const std::string& bytes) {
        try {
            const ResponseChecks checks = ParseResponseChecks(bytes);
            for (const CheckPair& p : checks.pairs) {
                ASSERT_TRUE(p.first >= 1 && p.first <= kItems && p.second >= 1 &&
                            p.second <= kItems);
                // Answer codes 1 to 4 only, at least one on each side.
                ASSERT_TRUE(p.firstCodes != 0 && (p.firstCodes & ~0x1Eu) == 0);
                ASSERT_TRUE(p.secondCodes != 0 && (p.secondCodes & ~0x1Eu) == 0);
            }
        } catch (const ScoringError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(kResponseChecksFile, 0), 0u) << e.what();
        }
    };
    for (std::size_t n = 0; n < table.size(); n += 7)
        readOrRefuse(table.substr(0, n));
    SimulationRng rng(2026);
    const std::string alphabet = "0123456789=,#TFYN \r\nPAIRMEND";
    for (int round = 0; round < 300; ++round) {
        std::string garbled = table;
        for (int k = 0; k < 3; ++k)
            garbled[static_cast<std::size_t>(rng.below(static_cast<int>(garbled.size())))] =
                alphabet[static_cast<std::size_t>(rng.below(static_cast<int>(alphabet.size())))];
        readOrRefuse(garbled);
    }
}

// A copy of the small program folder of the report cases, with or without a checks table.
class MarkedReport : public ::testing::Test {
protected:
    MarkedReport() : state(ProgramPaths(dir.path())) {
        for (const auto& f : std::filesystem::directory_iterator(kCases + "/program"))
            std::filesystem::copy_file(f.path(), dir.file(f.path().filename().string()));
        state.ClientFilePath = kCases + "/data/DATA401.QVJ";
        LoadClientFile(state);
        state.CurrentClient = 2;
    }
    static constexpr const char* kTable =
        // Every way of answering items 1 and 2: exactly one pair is contradicted.
        "MARK INCONSISTENT 1\r\nPAIR 1=T 2=T\r\nPAIR 1=F 2=F\r\nPAIR 1=T 2=F\r\nPAIR 1=F 2=T\r\n"
        "TEXT INCONSISTENT\r\nThe answers contradict each other.\r\nRe-administer the "
        "test.\r\nEND\r\n";
    test::TempDir dir;
    ProgramState state;
};

// Without the table nothing is checked: the scores carry no check and the report is the one the
// client always had. With it, a marked record gets the one-page invalid form, its heading
// naming the check and its count in place of INVAL.TXT, the scores kept as computed.
TEST_F(MarkedReport, TakesTheInvalidFormWithTheTextOfTheCheckInPlaceOfInvalTxt) {
    const ScoredClient plain = ScoreAndReport(state, {.summaryPage = true});
    const std::string plainReport = dir.read("REPORT.PRN");
    EXPECT_FALSE(plain.result.Response.checked);
    EXPECT_FALSE(ReportIsInvalid(plain.result));

    dir.write("QVORV.TXT", kTable);
    const ScoredClient marked = ScoreAndReport(state, {.summaryPage = true});
    const std::string report = dir.read("REPORT.PRN");
    ASSERT_TRUE(marked.result.Response.checked);
    ASSERT_EQ(marked.result.Response.marked, ResponseCheck::Inconsistent);
    EXPECT_EQ(marked.result.Response.count[1], 1);
    EXPECT_FALSE(marked.result.InvalidTest);
    EXPECT_TRUE(ReportIsInvalid(marked.result));
    EXPECT_EQ(marked.result.Percentile, plain.result.Percentile);
    EXPECT_NE(report, plainReport);

    // The same client with TRUTHFULNESS at 95 and an INVAL.TXT holding what the check prints.
    dir.write("INVAL.TXT", "RESPONSE CHECK INCONSISTENT: 1 of 4 pairs; a test is marked from "
                           "1\r\n\r\nThe answers contradict each other.\r\nRe-administer the "
                           "test.\r\nEND\r\n");
    std::filesystem::remove(dir.file("QVORV.TXT"));
    const ScoringData d = LoadScoringTables(state.paths, *state.files);
    ScoredClient invalid = ScoreSlot(state, 2, d.tables);
    invalid.result.Percentile[kTruthfulness] = 95;
    std::string expected =
        ComposeReport(d, invalid.input, invalid.result, {.summaryPage = true}, *state.files);
    // INVAL.TXT's lines are all indented; the check's heading is followed by a true empty line.
    expected.replace(expected.find("\r\n       \r\n"), 11, "\r\n\r\n");
    EXPECT_EQ(report, expected);
    EXPECT_EQ(report.find('\f'), std::string::npos); // one page, no summary
}

TEST_F(MarkedReport, AnUnreadableOrMalformedTableStopsTheRunNamingIt) {
    dir.write("QVORV.TXT", "PAIR 1=T\r\n");
    dir.write("REPORT.PRN", "old report");
    try {
        ScoreAndReport(state);
        ADD_FAILURE() << "the run went on";
    } catch (const ScoringError& e) {
        EXPECT_STREQ(
            e.what(),
            "QVORV.TXT, line 1: a PAIR line holds two answers, such as \"PAIR 13=F 97=T\"");
    }
    EXPECT_EQ(dir.read("REPORT.PRN"), "old report");
}

// The calibration of the shipped table, re-run small: seeded, so the figures are the same on
// every run. The full run (qvoj-validity-sim, 10,000 records of each kind) is in data/README.md.
TEST(ResponseSimulation, ShippedChecksMarkRandomAndYeaNaySayingButFewConsistentRecords) {
    const ScoringData data =
        LoadScoringTables(ProgramPaths(QVOJ_SOURCE_DIR "/data"), systemFileSystem());
    ASSERT_TRUE(data.tables.responseChecks);
    constexpr int kRecords = 2000;
    std::array<double, kSimulatedKinds> marked{};
    for (int k = 0; k < kSimulatedKinds; ++k) {
        const SimulationRates r = SimulateRates(static_cast<SimulatedKind>(k), kRecords, 2026,
                                                data.tables, *data.tables.responseChecks);
        marked[static_cast<std::size_t>(k)] = r.share(r.marked);
    }
    EXPECT_GE(marked[static_cast<int>(SimulatedKind::Random)], 0.90);
    EXPECT_GE(marked[static_cast<int>(SimulatedKind::YeaSaying)], 0.90);
    EXPECT_GE(marked[static_cast<int>(SimulatedKind::NaySaying)], 0.90);
    EXPECT_LE(marked[static_cast<int>(SimulatedKind::Consistent)], 0.05);

    // The same seed gives the same records.
    SimulationRng a(7), b(7);
    for (int k = 0; k < kSimulatedKinds; ++k)
        EXPECT_EQ(SimulateRecord(static_cast<SimulatedKind>(k), data.tables, a),
                  SimulateRecord(static_cast<SimulatedKind>(k), data.tables, b));
}

// Every simulated answer is one the item offers.
TEST(ResponseSimulation, RecordsHoldOnlyTheAnswersOfEachSection) {
    const ScoringData data =
        LoadScoringTables(ProgramPaths(QVOJ_SOURCE_DIR "/data"), systemFileSystem());
    SimulationRng rng(1);
    for (int k = 0; k < kSimulatedKinds; ++k)
        for (int n = 0; n < 50; ++n) {
            const AnswerCodes a = SimulateRecord(static_cast<SimulatedKind>(k), data.tables, rng);
            for (int item = 1; item <= kItems; ++item) {
                EXPECT_GE(a[static_cast<std::size_t>(item)], 1) << item;
                EXPECT_LE(a[static_cast<std::size_t>(item)],
                          kMaxAnswerCode[static_cast<std::size_t>(sectionOf(item))])
                    << item;
            }
        }
}

} // namespace
} // namespace qvoj
