// The report writer and the run around it: which paragraph a percentile takes, the texts
// shown when nothing is significant, and what a run does when a table or text is missing or
// incomplete (it fails with a message naming the file, and the old REPORT.PRN stays).
#include "core/scoring/ReportWriter.h"

#include "core/clients/ClientFile.h"
#include "core/scoring/ScoreAndReport.h"
#include "core/scoring/ScoringError.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

// The program folder and the client data of the cases are read from the fixture tree.
const std::string kCases = std::string(QVOJ_FIXTURE_DIR) + "/scoring-cases";

// A private copy of the small program folder, with the clients of the case.
class ReportRun : public ::testing::Test {
protected:
    // state is built from dir.path(). This relies on dir being declared before state, because
    // members are initialized in declaration order. Each program file is copied into the temporary
    // folder, so tests can overwrite or remove files without touching the fixture. The client file
    // is read from the fixture itself.
    ReportRun() : state(ProgramPaths(dir.path())) {
        for (const auto& f : std::filesystem::directory_iterator(kCases + "/program"))
            std::filesystem::copy_file(f.path(), dir.file(f.path().filename().string()));
        state.ClientFilePath = kCases + "/data/DATA401.QVJ";
        LoadClientFile(state);
        state.CurrentClient = 1;
    }

    std::string errorOfRun() {
        try {
            ScoreAndReport(state);
        } catch (const ScoringError& e) {
            return e.what();
        }
        return "(no error)";
    }

    // The tables are loaded afresh on each call, so they reflect whatever the folder holds at that
    // moment.
    ScoringData data() { return LoadScoringTables(state.paths, *state.files); }

    test::TempDir dir;
    ProgramState state;
};

// The cases test both sides of each boundary: 39/40, 55/56, 69/70, 89/90 and 94/95. The MODERATE
// range has two paragraphs split between 55 and 56, and MAXIMUM has two split between 94 and 95.
TEST_F(ReportRun, ParagraphIsChosenByTheRangeOfThePercentile) {
    const ScoringData d = data();
    ScoredClient c = ScoreSlot(state, 2, d.tables);
    struct Case {
        int percentile;
        const char* heading;
        const char* paragraph;
    };
    const Case cases[] = {
        {7, "ALCOHOL SCALE: MINIMAL RISK RANGE", "ALCOHOL minimal paragraph"},
        {39, "ALCOHOL SCALE: MINIMAL RISK RANGE", "ALCOHOL minimal paragraph"},
        {40, "ALCOHOL SCALE: MODERATE RISK RANGE", "ALCOHOL medium-low paragraph"},
        {55, "ALCOHOL SCALE: MODERATE RISK RANGE", "ALCOHOL medium-low paragraph"},
        {56, "ALCOHOL SCALE: MODERATE RISK RANGE", "ALCOHOL medium-high paragraph"},
        {69, "ALCOHOL SCALE: MODERATE RISK RANGE", "ALCOHOL medium-high paragraph"},
        {70, "ALCOHOL SCALE: PROBLEM RISK RANGE", "ALCOHOL problem paragraph"},
        {89, "ALCOHOL SCALE: PROBLEM RISK RANGE", "ALCOHOL problem paragraph"},
        {90, "ALCOHOL SCALE: MAXIMUM RISK RANGE", "ALCOHOL maximum-low paragraph"},
        {94, "ALCOHOL SCALE: MAXIMUM RISK RANGE", "ALCOHOL maximum-low paragraph"},
        {95, "ALCOHOL SCALE: MAXIMUM RISK RANGE", "ALCOHOL maximum-high paragraph"},
        {99, "ALCOHOL SCALE: MAXIMUM RISK RANGE", "ALCOHOL maximum-high paragraph"},
    };
    for (const Case& k : cases) {
        c.result.Percentile[kAlcohol] = k.percentile;
        const std::string report = ComposeReport(d, c.input, c.result, {}, *state.files);
        const std::string heading = "       " + std::string(k.heading);
        // The heading is indented seven spaces and padded to column 60. For example, the MINIMAL
        // heading has 33 characters, which becomes 40 with the indent, so 20 spaces precede "RISK
        // PERCENTILE:". The paragraph's first line is indented eight spaces.
        const std::string line = heading + std::string(60 - heading.size(), ' ') +
                                 "RISK PERCENTILE:" + std::to_string(k.percentile) + "\r\n" +
                                 "        " + k.paragraph + ", first line.\r\n";
        EXPECT_NE(report.find(line), std::string::npos) << k.percentile;
        EXPECT_EQ(report.find("never used"), std::string::npos); // the first PROBLEM only
    }
}

TEST_F(ReportRun, EmptyParagraphWritesOnlyItsHeading) {
    const ScoringData d = data();
    ScoredClient c = ScoreSlot(state, 2, d.tables);
    // With a percentile of 20 the drugs paragraph is empty, so the heading line is followed by one
    // blank line and then directly by the next scale's heading.
    c.result.Percentile[kDrugs] = 20;
    const std::string report = ComposeReport(d, c.input, c.result, {}, *state.files);
    EXPECT_NE(report.find("RISK PERCENTILE:20\r\n\r\n       VIOLENCE SCALE"), std::string::npos);
}

TEST_F(ReportRun, AnEmptyRangeNameIsTheKeyOfAnEmptyLine) {
    ScoringData d = data();
    // With the first range name empty, percentile 5 looks up the paragraph whose key line is
    // empty. The MINIMAL paragraph written just before it must be passed over.
    d.texts.RangeName[1] = "";
    ScoredClient c = ScoreSlot(state, 2, d.tables);
    c.result.Percentile[kAlcohol] = 5;
    // Writing here replaces the copied QVOAL.TXT, and ComposeReport reads it through state.files.
    dir.write("QVOAL.TXT", "MINIMAL\r\nnot this\r\nEND\r\n\r\nthis one\r\nEND\r\n");
    const std::string report = ComposeReport(d, c.input, c.result, {}, *state.files);
    EXPECT_NE(report.find("RISK PERCENTILE:5\r\n        this one\r\n"), std::string::npos);
}

TEST_F(ReportRun, TooManyTrueAnswersReplaceTheTruthfulnessParagraph) {
    const ScoringData d = data();
    ScoredClient c = ScoreSlot(state, 2, d.tables);
    // A raw truthfulness score of 99 swaps the usual heading and paragraph for the excessive-True
    // text. The percentile of 50 would otherwise have chosen an ordinary paragraph.
    c.result.RawScore[kTruthfulness] = 99;
    c.result.Percentile[kTruthfulness] = 50;
    const std::string report = ComposeReport(d, c.input, c.result, {}, *state.files);
    EXPECT_NE(report.find("------------\r\n\r\n\r\n        The Truthfulness Scale is  "
                          "inaccurate because there  were an excessive\r\n        number of "
                          "True responses in Section 1.\r\n\r\n\r\n       ALCOHOL SCALE:"),
              std::string::npos);
    EXPECT_EQ(report.find("TRUTHFULNESS SCALE"), std::string::npos);
}

TEST_F(ReportRun, NothingSignificantAsksForAReviewInEveryGroup) {
    const ScoringData d = data();
    ScoredClient c = ScoreSlot(state, 2, d.tables);
    // All points and floor flags are zeroed, and items 131-140 are given answer code 2. This is
    // the input under which every group and the treatment-need block show their nothing-selected
    // texts.
    c.result.ItemPoints.fill(0);
    c.result.CourtFloorFlag.fill(0);
    for (int item = 131; item <= 140; ++item)
        c.input.AnswerCode[item] = 2;
    const std::string report = ComposeReport(d, c.input, c.result, {}, *state.files);
    const std::string lack = "       Lack of items may be deceptive.     Lack of items may be "
                             "deceptive.\r\n       Review Truthfulness Scale.          Review "
                             "Truthfulness Scale.\r\n";
    // The dash runs of 5 and 7 anchor the check to different group headings. Each group prints the
    // review text in two side-by-side columns.
    EXPECT_NE(report.find("-----\r\n" + lack), std::string::npos);
    EXPECT_NE(report.find("-------\r\n" + lack), std::string::npos);
    EXPECT_NE(report.find("-----------------------------------\r\n       No treatment needs "
                          "selected.\r\n       Review other scale scores.\r\n"),
              std::string::npos);
}

TEST_F(ReportRun, InvalidTestCopiesItsTextUpToEnd) {
    const ScoringData d = data();
    // Slot 1 with a truthfulness percentile of 95 gives the invalid-test report. The summary page
    // is requested, but the expected report has no form feed.
    ScoredClient c = ScoreSlot(state, 1, d.tables);
    c.result.Percentile[kTruthfulness] = 95;
    const std::string report =
        ComposeReport(d, c.input, c.result, {.summaryPage = true}, *state.files);
    EXPECT_NE(report.find("       Retest the client when appropriate.\r\n\r\n\r\n       "
                          "RECOMMENDATIONS:"),
              std::string::npos);
    EXPECT_EQ(report.find("Nothing after END"), std::string::npos);
    EXPECT_EQ(report.find('\f'), std::string::npos); // one page, no summary
}

// Each case removes or rewrites one file, runs the report, and checks only the message prefix, so
// the system's reason after "cannot be read: " is not pinned. Every case expects no
// REPORT.PRN.part to be left. On an error, the previous REPORT.PRN must be unchanged. The
// trailing-space PROBLEM case shows that keys must match whole lines exactly. The LF-only case
// reports the same line as the CRLF case.
TEST_F(ReportRun, MissingOrIncompleteTextsFailNamingTheFileAndKeepTheOldReport) {
    struct Case {
        const char* file;
        std::string contents; // empty: the file is removed
        int client;
        std::string message;
    };
    const Case cases[] = {
        {"QVOJB.TXT", "", 1, "QVOJB.TXT cannot be read: "},
        {"QVORPT2.TXT", "", 1, "QVORPT2.TXT cannot be read: "},
        {"QVOAL.TXT", "", 1, "QVOAL.TXT cannot be read: "},
        {"INVAL.TXT", "", 3, "(no error)"}, // client 3 is valid: INVAL.TXT is not needed
        {"QVOJB.TXT", "\r\n1,2,3\r\n", 1,
         "QVOJB.TXT ends too early: report item 4 of 57 is missing (the file has 2 lines)"},
        {"QVOAL.TXT", "MINIMAL\r\ntext\r\nEND\r\n", 1,
         "QVOAL.TXT: the paragraph \"PROBLEM\" is not in the file"},
        {"QVOAL.TXT", "MINIMAL\r\nEND\r\nPROBLEM\r\ntext\r\n", 1,
         "QVOAL.TXT, line 3: the paragraph \"PROBLEM\" has no END line"},
        {"QVOAL.TXT", "MINIMAL\nEND\nPROBLEM", 1,
         "QVOAL.TXT, line 3: the paragraph \"PROBLEM\" has no END line"},
        {"QVOAL.TXT", "PROBLEM \r\ntext\r\nEND\r\n", 1,
         "QVOAL.TXT: the paragraph \"PROBLEM\" is not in the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.contents);
        // The original contents are saved before the change and written back at the end of the
        // loop, so each case starts from the intact folder.
        const std::string saved = dir.read(c.file);
        if (c.contents.empty())
            std::filesystem::remove(dir.file(c.file));
        else
            dir.write(c.file, c.contents);
        dir.write("REPORT.PRN", "the old report");
        state.CurrentClient = c.client;
        const std::string message = errorOfRun();
        EXPECT_EQ(message.substr(0, c.message.size()), c.message);
        if (c.message != "(no error)") {
            EXPECT_EQ(dir.read("REPORT.PRN"), "the old report");
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("REPORT.PRN.part")));
        dir.write(c.file, saved);
    }
}

// FOOTER.TXT, when present, gives the second footer line; without it the built-in one stands.
TEST_F(ReportRun, SecondFooterLineComesFromTheFooterFileWhenThereIsOne) {
    // The overflow message fixes this width: room + 1 characters is 60, so room is 59, and column
    // 22 plus 59 characters ends at column 80.
    const std::string room(kFooterLine2Room, 'x');
    struct Case {
        const char* contents; // nullptr: no file
        std::string line;     // printed from column 22
    };
    // The cases are, in order: no file gives the built-in line, only the first line is used, a
    // file without a line end is accepted, and an empty file prints an empty line.
    const Case cases[] = {
        {nullptr, std::string(kFooterLine2)},
        {"Norms are illustrative\r\nnot this line\r\n", "Norms are illustrative"},
        {"Norms are illustrative", "Norms are illustrative"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents ? c.contents : "(no file)");
        // A written FOOTER.TXT stays for later cases, so the no-file case must come first.
        if (c.contents)
            dir.write("FOOTER.TXT", c.contents);
        ScoreAndReport(state);
        const std::string report = dir.read("REPORT.PRN");
        // The footer's first line is followed by the second one, which is preceded by 21 spaces so
        // that it starts at column 22; the form feed right after it shows that the footer closes
        // the page.
        EXPECT_NE(report.find(std::string(kFooterLine1) + "\r\n" + std::string(21, ' ') + c.line +
                              "\r\n\f"),
                  std::string::npos);
    }
    dir.write("FOOTER.TXT", room + "\r\n");
    ScoreAndReport(state);
    EXPECT_NE(dir.read("REPORT.PRN").find(std::string(21, ' ') + room + "\r\n"), std::string::npos);
    dir.write("FOOTER.TXT", room + "x\r\n");
    EXPECT_EQ(errorOfRun(), "FOOTER.TXT: the footer line has 60 characters; at most 59 fit "
                            "from column 22");
}

TEST_F(ReportRun, InvalidTestWithoutEndInItsTextFails) {
    dir.write("INVAL.TXT", "text without an end\r\n");
    // ClientRecords[1] is the stored record of client 1, the client the fixture selects.
    ClientRecord& rec = state.ClientRecords[1];
    for (int item : {15, 1, 17, 80}) // four TRUTHFULNESS items left out: an invalid test
        rec.setAnswer(item, '0');
    EXPECT_EQ(errorOfRun(), "INVAL.TXT: the text has no END line");
}

TEST_F(ReportRun, NoClientSelectedIsAnError) {
    // Client numbers start at 1, so 0 stands for no selection.
    state.CurrentClient = 0;
    EXPECT_EQ(errorOfRun(), "No client is selected for the report");
}

TEST_F(ReportRun, ScoringDoesNotChangeTheStoredRecord) {
    // A copy of client 1's record is taken before the run so it can be compared whole afterwards.
    const ClientRecord before = state.ClientRecords[1];
    ScoreAndReport(state);
    EXPECT_EQ(state.ClientRecords[1], before);
}

} // namespace
} // namespace qvoj
