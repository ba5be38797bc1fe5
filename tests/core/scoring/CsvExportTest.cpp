// Scores for spreadsheets: the worked example's clients as rows, quoting, names only when
// asked for and never once deleted, text that cannot turn into a formula.
#include "core/scoring/CsvExport.h"

#include "core/clients/ClientFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qvoj {
namespace {

const std::string kCase = std::string(QVOJ_FIXTURE_DIR) + "/report-case";

class CsvExport : public ::testing::Test {
protected:
    CsvExport() : state(ProgramPaths(kCase + "/program", out.path())) {
        state.ClientFilePath = kCase + "/data/DATA401.QVJ";
        LoadClientFile(state);
        tables = LoadScoringTables(state.paths, *state.files).tables;
    }
    std::string row(int slot, CsvOptions options = {}) {
        return ScoresCsv(state, {slot}, tables, options)
            .substr(kUtf8ByteOrderMark.size() + ScoresCsvHeader(options).size());
    }
    test::TempDir out;
    ProgramState state;
    ScoringTables tables;
};

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\nfeed", "\"line\nfeed\""},
        {"Mu\xc3\xb1oz", "Mu\xc3\xb1oz"},
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(CsvField(in), expected) << in;
}

TEST_F(CsvExport, TheFileIsAByteOrderMarkAHeaderAndOneRowPerClient) {
    const std::string csv = ScoresCsv(state, {1, 2, 3, 4, 5, 6}, tables, {});
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(csv.substr(3, csv.find("\r\n") + 2 - 3),
              "Client,ID,Test date,Sex,Ethnicity,Education,Age,Age at first conviction,"
              "Times on probation,Probation revocations,Juvenile court hearings,"
              "Times in detention,Times in confinement,Domestic violence arrests,"
              "Alcohol arrests,Drug arrests,Assault arrests,Valid,"
              "TRUTHFULNESS raw,TRUTHFULNESS percentile,TRUTHFULNESS range,"
              "ALCOHOL raw,ALCOHOL percentile,ALCOHOL range,"
              "CONTROL raw,CONTROL percentile,CONTROL range,"
              "DRUGS raw,DRUGS percentile,DRUGS range,"
              "VIOLENCE raw,VIOLENCE percentile,VIOLENCE range,"
              "STRESS COPING raw,STRESS COPING percentile,STRESS COPING range\r\n");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7);
    // Every line has as many fields as the header: 18 before the scales, 3 per scale.
    for (std::size_t at = 0; at < csv.size(); at = csv.find('\n', at) + 1)
        EXPECT_EQ(std::count(csv.begin() + at, csv.begin() + csv.find('\n', at), ','), 35);
}

TEST_F(CsvExport, RowsHoldTheScoresTheReportShows) {
    // Client 1 scores as its report does; client 2 has no court history on record and an
    // unknown age: empty cells, which sums and averages leave out; client 5 is invalid.
    EXPECT_EQ(row(1), "1,\"212-56-9378\",1999-05-28,\"Male\",\"Asian\",\"10th Grade\",16,8,1,0,"
                      "2,0,0,5,0,3,4,\"yes\",35,88,\"PROBLEM\",31,99,\"MAXIMUM\",24,99,"
                      "\"MAXIMUM\",38,92,\"MAXIMUM\",60,99,\"MAXIMUM\",67,59,\"MEDIUM\"\r\n");
    EXPECT_EQ(row(2).substr(0, row(2).find(",\"yes\",")),
              "2,\"905-18-7788\",2022-09-08,\"Male\",\"Asian\",\"6th Grade or Less\",96,,,,,,,,"
              ",,");
    const std::string client3 =
        "3,\"372-43-5456\",2010-02-17,\"Male\",\"Asian\",\"6th Grade or Less\",,45,0,";
    EXPECT_EQ(row(3).substr(0, client3.size()), client3);
    EXPECT_NE(row(5).find(",\"no\","), std::string::npos);
}

TEST_F(CsvExport, NamesOnlyWhenAskedForAndNeverOnceDeleted) {
    const CsvOptions withNames{.withNames = true};
    EXPECT_EQ(ScoresCsvHeader(withNames).substr(0, 15), "Client,Name,ID,");
    EXPECT_EQ(row(1).find("Xfjmvfk"), std::string::npos);
    EXPECT_EQ(row(1, withNames).substr(0, 44), "1,\"Xfjmvfk Rfupl Vfoquekb Tt\",\"212-56-9378\",");

    state.ClientRecords[1].set(Field::NameDeleted, "1");
    EXPECT_EQ(row(1, withNames).substr(0, 17), "1,,\"212-56-9378\",");
}

TEST_F(CsvExport, TypedTextIsUtf8QuotedAndNeverAFormula) {
    const CsvOptions withNames{.withNames = true};
    const std::pair<std::string, std::string> names[] = {
        {"Mu\xf1oz, Ana", "\"Mu\xc3\xb1oz, Ana\""},
        {"Jo \"JJ\" Smith", "\"Jo \"\"JJ\"\" Smith\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1 Ann", "\"'+1 Ann\""},
        {"-Ann", "\"'-Ann\""},
        {"@Ann", "\"'@Ann\""},
        {"Ann-Lee", "\"Ann-Lee\""},
        // Split at ";" (or "," or a tab) by a spreadsheet of another locale, no piece starts a
        // formula either.
        {"Smith;=1+1", "\"Smith;'=1+1\""},
        {"Smith; +1", "\"Smith; '+1\""},
        {"Smith,@SUM(A1)", "\"Smith,'@SUM(A1)\""},
        // A tab is a control character, so no separator: "?".
        {"Smith\t=1", "\"Smith?=1\""},
        // Windows-1252's unassigned bytes are no C1 controls in the sheet; its others are
        // their characters.
        {"A\x81\x8D\x8F\x90\x9Dz", "\"A?????z\""},
        {"\x80 \x9F", "\"\xE2\x82\xAC \xC5\xB8\""},
    };
    for (const auto& [stored, cell] : names) {
        state.ClientRecords[4].set(Field::Name, stored);
        EXPECT_EQ(row(4, withNames).substr(0, 2 + cell.size() + 1), "4," + cell + ",") << stored;
    }
    state.ClientRecords[4].set(Field::ID, "=1+1");
    EXPECT_EQ(row(4).substr(0, 10), "4,\"'=1+1\",");
}

} // namespace
} // namespace qvoj
