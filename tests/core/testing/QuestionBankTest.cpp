/*
 * Tests building and reading the SQLite question bank. BuildQuestionBank turns tab-separated
 * sources into one table each, QuestionBank opens an existing file and lists its tables and
 * languages, and QuestionTable offers a cursor and indexed field access. FixtureBank builds from
 * the fixture sources in a temporary folder, while HandMadeBank writes SQLite directly to control
 * stored order and quoting. The error tests check that messages name the file, field or source
 * line, and that a failed build or open leaves no new file behind.
 */
#include "core/testing/QuestionBank.h"

#include "support/TempDir.h"
#include "core/testing/QuestionBankBuilder.h"
#include "core/testing/TestSpec.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qvoj {
namespace {

const std::string kFixtures = QVOJ_FIXTURE_DIR "/questions/";

std::string fixture(const std::string& name) {
    // The file is read in binary so its bytes come back unchanged when they are rewritten under
    // other names.
    std::ifstream in(kFixtures + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The fixture bank: "English" then "Spanish", one item of each answer format.
class FixtureBank : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a freshly built bank in its own temporary folder.
        BuildQuestionBank({kFixtures + "English.tsv", kFixtures + "Spanish.tsv"}, path);
    }
    test::TempDir dir;
    // dir is declared before path because members are initialised in declaration order and path's
    // initialiser uses dir.
    std::string path = dir.file("QVOJ.mdb");
};

TEST_F(FixtureBank, ListsTheLanguagesInCreationOrder) {
    EXPECT_EQ(QuestionBank(path).languages(), (std::vector<std::string>{"English", "Spanish"}));

    // Spanish created first is listed first: the order is the database's, not alphabetical.
    dir.write("Spanish.tsv", fixture("Spanish.tsv"));
    dir.write("English.tsv", fixture("English.tsv"));
    // Building again at the same path replaces the bank, now with Spanish first.
    BuildQuestionBank({dir.file("Spanish.tsv"), dir.file("English.tsv")}, path);
    EXPECT_EQ(QuestionBank(path).languages(), (std::vector<std::string>{"Spanish", "English"}));
}

TEST_F(FixtureBank, OnlyTheExactNamesAreLanguages) {
    // SQLite itself treats table names without regard to case, so "english" and "English"
    // cannot both exist; the bank must still not take "english" for a language.
    for (const char* name : {"english", "Notes", "Spanish"})
        dir.write(std::string(name) + ".tsv", fixture("English.tsv"));
    BuildQuestionBank({dir.file("english.tsv"), dir.file("Notes.tsv"), dir.file("Spanish.tsv")},
                      path);
    const QuestionBank bank(path);
    EXPECT_EQ(bank.tables(), (std::vector<std::string>{"english", "Notes", "Spanish"}));
    // Only "Spanish" is taken as a language: "english" differs from "English" in case, and "Notes"
    // is neither.
    EXPECT_EQ(bank.languages(), (std::vector<std::string>{"Spanish"}));
    EXPECT_THROW(bank.readTable("English"), QuestionBankError);
}

TEST_F(FixtureBank, WalksTheRowsForwardAndBackward) {
    QuestionTable t = QuestionBank(path).readTable("English");
    ASSERT_EQ(t.rowCount(), 6);
    // The cursor starts on a row, not before the first, once a non-empty table is read.
    EXPECT_FALSE(t.bof());
    std::string ids;
    for (t.moveFirst(); !t.eof(); t.moveNext())
        ids += t.field("ID");
    EXPECT_EQ(ids, "123456");
    t.moveNext(); // past the end stays at the end
    EXPECT_TRUE(t.eof());

    ids.clear();
    for (t.moveLast(); !t.bof(); t.movePrevious())
        ids += t.field("ID");
    EXPECT_EQ(ids, "654321");
    // From before the first row, moveNext lands on row 0 again.
    t.moveNext();
    EXPECT_EQ(t.field("ID"), "1");
    // field(row, name) reads by index, apart from the cursor.
    EXPECT_EQ(t.field(3, "TestQuestion"), "I get along with my family.");
}

// Field names match in any letter case, and NULL or unused columns read as "".
TEST_F(FixtureBank, FieldsByNameInAnyCaseAndNullAsEmpty) {
    const QuestionTable t = QuestionBank(path).readTable("English");
    for (const char* name : {"ANSWER2", "Answer2", "answer2"})
        EXPECT_EQ(t.field(1, name), "Sometimes") << name;
    EXPECT_EQ(t.field(0, "answer3"), "");
    EXPECT_EQ(t.field(0, "ChoiceAudio5"), "");
    EXPECT_EQ(t.field(4, "ANSWER5"), "False");
    EXPECT_EQ(t.field(4, "questionaudio"), "Q005");
}

// DeriveAnswerType looks only at Answer2, and the count of non-empty ANSWER1..5 must equal
// choiceCount for that type.
TEST_F(FixtureBank, EveryAnswerFormatIsToldFromTheEnglishTable) {
    const QuestionTable t = QuestionBank(path).readTable("English");
    const AnswerType expected[] = {AnswerType::TrueFalse,  AnswerType::Frequency4,
                                   AnswerType::YesNo,      AnswerType::Numbered4,
                                   AnswerType::TrueFalse5, AnswerType::Frequency5};
    for (int row = 0; row < t.rowCount(); ++row) {
        const AnswerType type = DeriveAnswerType(t.field(row, "Answer2"));
        EXPECT_EQ(type, expected[row]) << "item " << row + 1;
        int offered = 0;
        for (int a = 1; a <= 5; ++a)
            offered += !t.field(row, "ANSWER" + std::to_string(a)).empty();
        EXPECT_EQ(offered, choiceCount(type)) << "item " << row + 1;
    }
}

// Text with accented letters comes back one byte per letter rather than as multi-byte sequences.
TEST_F(FixtureBank, SpanishTextComesBackAsSingleBytes) {
    const QuestionTable t = QuestionBank(path).readTable("Spanish");
    EXPECT_EQ(t.field(2, "TestQuestion"), "Capacitaci\xF3n para el empleo");
    EXPECT_EQ(t.field(2, "ANSWER1"), "S\xED");
    // The literal is split here because a hex escape takes every hex digit that follows, so
    // "\xF1e" would be read as one escape.
    EXPECT_EQ(t.field(3, "TestQuestion"), "Me llevo bien con mi familia y mis compa\xF1"
                                          "eros.");
    EXPECT_EQ(t.field(4, "TestQuestion"), "\xBFMe mantengo tranquilo cuando estoy enojado?");
}

// The field error names both the field and the bank path. Row 6 is one past the six rows, and
// moveTo(6) leaves the cursor where field() throws.
TEST_F(FixtureBank, MissingTableFieldOrRowIsAClearError) {
    const QuestionBank bank(path);
    EXPECT_THROW(bank.readTable("French"), QuestionBankError);
    EXPECT_THROW(bank.readTable("english"), QuestionBankError); // table names are exact
    QuestionTable t = bank.readTable("English");
    try {
        t.field(0, "ANSWER6");
        FAIL() << "no error for a missing field";
    } catch (const QuestionBankError& e) {
        EXPECT_NE(std::string(e.what()).find("ANSWER6"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_THROW(t.field(6, "ID"), QuestionBankError);
    t.moveTo(6);
    EXPECT_THROW(t.field("ID"), QuestionBankError);
}

// A plain sqlite3_open creates a missing file, which is why the test checks that opening leaves
// nothing behind.
TEST(QuestionBank, MissingFileOrOtherFileIsAnErrorNamingIt) {
    test::TempDir dir;
    const std::string missing = dir.file("QVOJ.mdb");
    try {
        QuestionBank bank(missing);
        FAIL() << "no error for a missing bank";
    } catch (const QuestionBankError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "opening must never create the bank";

    // A text file and a directory at the bank path are both refused.
    dir.write("QVOJ.mdb", "Standard Jet DB\nthis is not an SQLite database at all, just text\n");
    EXPECT_THROW(QuestionBank{missing}, QuestionBankError);
    EXPECT_THROW(QuestionBank{dir.path()}, QuestionBankError);
}

// ASSERT in a void helper returns only from the helper, with SQLite's error text attached.
void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
}

// A bank made by hand: rows stored out of ID order, a table whose name holds a quote.
class HandMadeBank : public ::testing::Test {
protected:
    // Rows are inserted as 3, 1, 2 with an index on ID, so a read that followed the index would
    // give 1, 2, 3.
    void SetUp() override {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The doubled quote inside a quoted identifier makes the table's name Odd"Name.
        exec(db, "CREATE TABLE English (ID INTEGER, TestQuestion TEXT, ANSWER2 TEXT);"
                 "INSERT INTO English VALUES (3, 'third', 'No'), (1, 'first', NULL),"
                 " (2, 'second', 'False');"
                 "CREATE INDEX ById ON English (ID);"
                 "CREATE TABLE \"Odd\"\"Name\" (ID INTEGER);"
                 "INSERT INTO \"Odd\"\"Name\" VALUES (42);");
        sqlite3_close(db);
    }
    test::TempDir dir;
    std::string path = dir.file("QVOJ.mdb");
};

TEST_F(HandMadeBank, RowsComeInStoredOrderNeverSorted) {
    const QuestionTable t = QuestionBank(path).readTable("English");
    ASSERT_EQ(t.rowCount(), 3);
    // "312" is the insertion order, and the NULL ANSWER2 of ID 1 reads as "".
    EXPECT_EQ(t.field(0, "ID") + t.field(1, "ID") + t.field(2, "ID"), "312");
    EXPECT_EQ(t.field(1, "ANSWER2"), "");
}

// A real name containing a quote is found, while names not among the tables throw, including
// sqlite_master. English still has three rows afterwards.
TEST_F(HandMadeBank, TableNameReachesSqlOnlyAsAQuotedKnownName) {
    const QuestionBank bank(path);
    EXPECT_EQ(bank.readTable("Odd\"Name").field(0, "ID"), "42");
    for (const char* hostile : {"English\" WHERE ID = 3 --", "English\"; DROP TABLE English; --",
                                "English] UNION SELECT 1,2,3 --", "sqlite_master"})
        EXPECT_THROW(bank.readTable(hostile), QuestionBankError) << hostile;
    EXPECT_EQ(bank.readTable("English").rowCount(), 3);
    // quoteSqlIdentifier doubles inner quotes and wraps the name in double quotes.
    EXPECT_EQ(quoteSqlIdentifier("a\"b"), "\"a\"\"b\"");
}

// The source starts with a byte-order mark and ends lines with CR LF. After the build, empty
// ANSWER3..5 and ChoiceAudio cells are NULL, while an empty QuestionAudio stays as text.
TEST(QuestionBankBuilder, EmptyCellsAreNullForOptionalAnswersAndEmptyTextElsewhere) {
    test::TempDir dir;
    dir.write("English.tsv", "\xEF\xBB\xBF" // a byte-order mark and CR LF line ends are fine
                             "ID\tTestQuestion\tQuestionAudio\tANSWER1\tANSWER2\tANSWER3\tANSWER4\t"
                             "ANSWER5\tChoiceAudio1\tChoiceAudio2\tChoiceAudio3\tChoiceAudio4\t"
                             "ChoiceAudio5\r\n"
                             "1\tQ\t\tTrue\tFalse\t\t\t\t\t\t\t\t\r\n");
    BuildQuestionBank({dir.file("English.tsv")}, dir.file("QVOJ.mdb"));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("QVOJ.mdb").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT typeof(ID), typeof(QuestionAudio), typeof(ChoiceAudio1), "
                                 "typeof(ANSWER3), typeof(ANSWER5), typeof(ChoiceAudio3), "
                                 "typeof(ChoiceAudio5) FROM English",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    std::vector<std::string> types;
    // Seven columns are selected, so all seven typeof results are read.
    for (int c = 0; c < 7; ++c)
        types.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(types, (std::vector<std::string>{"integer", "text", "text", "null", "null", "null",
                                               "null"}));
}

TEST(QuestionBankBuilder, RefusesABadSourceNamingFileAndLine) {
    const std::string header = "ID\tTestQuestion\tQuestionAudio\tANSWER1\tANSWER2\tANSWER3\t"
                               "ANSWER4\tANSWER5\tChoiceAudio1\tChoiceAudio2\tChoiceAudio3\t"
                               "ChoiceAudio4\tChoiceAudio5\n";
    auto row = [](const std::string& id, const std::string& question = "Q",
                  const std::string& answer2 = "False") {
        // Each row has 13 cells to match the header: five filled, then eight empty.
        return id + "\t" + question + "\tA\tTrue\t" + answer2 + "\t\t\t\t\t\t\t\t\n";
    };
    // Each source must throw QuestionSourceError naming the file and ":<line>:", counting from 1
    // and including comment lines. In the first case: comment 1, header 2, good row 3, short row
    // 4. The second case's last row has 14 cells instead of 13.
    const struct {
        std::string source;
        std::string where;
    } cases[] = {
        {"# comment\n" + header + row("1") + "1\tQ\tA\tTrue\tFalse\n", ":4:"}, // too few cells
        {header + row("1") + row("2") + "3\tQ\tA\tTrue\tFalse\t\t\t\t\t\t\t\t\t\n", ":4:"},
        {header + row("x"), ":2:"}, // not a number
        {header + row("-1"), ":2:"},
        {header + row("1") + "\n" + row("3"), ":4:"},   // a gap
        {header + row("2"), ":2:"},                     // not starting at 1
        {header + row("1") + row("1"), ":3:"},          // repeated
        {"ID\tTestQuestion\n" + row("1"), ":1:"},       // wrong header
        {header + row("1", "Q", ""), ":2:"},            // no second answer
        {header + row("1", "Caf\xE9"), ":2:"},          // Windows-1252, not UTF-8
        {header + row("1", "A \xE2\x86\x92 B"), ":2:"}, // no single-byte form
        {"# only a comment\n", "no header"},
    };
    test::TempDir dir;
    const std::string source = dir.file("English.tsv");
    for (const auto& c : cases) {
        dir.write("English.tsv", c.source);
        try {
            BuildQuestionBank({source}, dir.file("QVOJ.mdb"));
            ADD_FAILURE() << "accepted:\n" << c.source;
        } catch (const QuestionSourceError& e) {
            EXPECT_NE(std::string(e.what()).find(source), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
    // No failing source leaves a bank file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("QVOJ.mdb")));
}

TEST_F(FixtureBank, AFailedBuildLeavesTheOldBankAndNoTemporaryFile) {
    dir.write("Spanish.tsv", "ID\tTestQuestion\n");
    // A Spanish source with only two header fields fails the build.
    EXPECT_THROW(BuildQuestionBank({kFixtures + "English.tsv", dir.file("Spanish.tsv")}, path),
                 QuestionSourceError);
    // One table twice: SQLite takes "english" for the same table as "English".
    dir.write("english.tsv", fixture("English.tsv"));
    EXPECT_THROW(BuildQuestionBank({kFixtures + "English.tsv", dir.file("english.tsv")}, path),
                 QuestionSourceError);
    // The old bank survives both failed builds unchanged.
    EXPECT_EQ(QuestionBank(path).languages(), (std::vector<std::string>{"English", "Spanish"}));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    // Only the bank, Spanish.tsv and english.tsv remain, so no temporary file is left over.
    EXPECT_EQ(files, 3); // the bank and the two sources
}

} // namespace
} // namespace qvoj
