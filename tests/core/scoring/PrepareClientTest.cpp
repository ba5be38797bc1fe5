// What a run takes from the stored record: court counts and their printed form, dates,
// the age, whatever the fields hold.
#include "core/scoring/ScoringEngine.h"

#include <gtest/gtest.h>

namespace qvoj {
namespace {

// One stored two-character field, the number scoring reads from it, and the text the report prints
// for it.
TEST(PrepareClient, CourtFieldsReadAsNumbersAndPrintAsStoredWithNA) {
    struct Case {
        const char* field;
        int value;
        const char* text;
    };
    // A digit with a space on either side reads as its number and prints right-aligned in two
    // columns ("7 " gives " 7"). "N " and "-1" read as 0 and print "N/A". Blanks read as 0 and
    // print nothing. Any other text is printed as stored, "-5" and "ab" reading as 0 and "7N" as
    // 7.
    const Case cases[] = {
        {"7 ", 7, " 7"}, {"12", 12, "12"}, {"02", 2, "02"}, {"N ", 0, "N/A"}, {"-1", 0, "N/A"},
        {"  ", 0, ""},   {" 7", 7, " 7"},  {"-5", 0, "-5"}, {"7N", 7, "7N"},  {"ab", 0, "ab"},
    };
    for (const Case& c : cases) {
        ClientRecord rec;
        rec.set(Field::DVArrests, c.field);
        // The second argument becomes the run's TestNumber.
        const ScoringInput in = PrepareClientForScoring(rec, 4);
        EXPECT_EQ(in.Court[kCourtDVArrests], c.value) << '"' << c.field << '"';
        EXPECT_EQ(in.CourtText[kCourtDVArrests], c.text) << '"' << c.field << '"';
    }
}

TEST(PrepareClient, DatesAreReformattedOnlyWhenTheyAreDates) {
    struct Case {
        const char* stored;
        const char* scored; // as TestDate
        const char* born;   // as DOB
    };
    // A real date is reformatted: the test date loses its leading zeros and trailing spaces, and
    // the birth date gets two-digit month and day. Anything else is kept byte for byte, trailing
    // spaces included: 2/29/2001 (2001 is no leap year), month 13, a two-digit year, placeholders
    // and blanks. 0400 is a leap year because it divides by 400.
    const Case cases[] = {
        {"05/28/1999", "5/28/1999", "05/28/1999"},
        {"9/8/2022  ", "9/8/2022", "09/08/2022"},
        {"02/29/2000", "2/29/2000", "02/29/2000"},
        {"02/29/2001", "02/29/2001", "02/29/2001"}, // no such day
        {"12/31/0999", "12/31/0999", "12/31/0999"}, // the year keeps its four digits
        {"1/5/0001  ", "1/5/0001", "01/05/0001"},
        {"2/29/0400 ", "2/29/0400", "02/29/0400"},
        {"13/01/2000", "13/01/2000", "13/01/2000"},
        {"N_/__/____", "N_/__/____", "N_/__/____"},
        {"N         ", "N         ", "N         "},
        {"5/21/00   ", "5/21/00   ", "5/21/00   "},
        {"          ", "          ", "          "},
    };
    for (const Case& c : cases) {
        ClientRecord rec;
        rec.set(Field::TestDate, c.stored);
        rec.set(Field::DOB, c.stored);
        const ScoringInput in = PrepareClientForScoring(rec, 1);
        EXPECT_EQ(in.dateScored, c.scored) << c.stored;
        EXPECT_EQ(in.dateOfBirth, c.born) << c.stored;
    }
}

// Each report field has a fixed width: name 25, ID 11, education 28, gender 6, age 3.
TEST(PrepareClient, ReportFieldsKeepTheirWidths) {
    ClientRecord rec;
    rec.set(Field::Name, "Abc");
    rec.set(Field::Age, "N");
    rec.set(Field::Gender, "7");
    rec.set(Field::Race, "5");
    rec.set(Field::Education, "8");
    rec.set(Field::ID, "12");
    // Gender code 7 matches no known code and prints as N/A padded to six characters.
    const ScoringInput in = PrepareClientForScoring(rec, 9);
    EXPECT_EQ(in.name, "Abc" + std::string(22, ' '));
    EXPECT_EQ(in.age, "N/A");
    EXPECT_EQ(in.genderText, "N/A   ");
    EXPECT_EQ(in.ethnicityText, "Native American");
    EXPECT_EQ(in.educationText, "Partial college" + std::string(13, ' '));
    EXPECT_EQ(in.id, "12" + std::string(9, ' '));
    EXPECT_EQ(in.TestNumber, 9);
    rec.set(Field::Age, "16");
    // A two-digit age is padded to three, the width of "N/A".
    EXPECT_EQ(PrepareClientForScoring(rec, 9).age, "16 ");
}

TEST(PrepareClient, ControlBytesFromTheRecordAreShownAsQuestionMarks) {
    ClientRecord rec;
    // The explicit length 16 keeps the embedded '\0' and the 'E' after it. Form feed, CR, LF, ESC,
    // DEL and NUL each become one '?', while the printable "[2J" that followed the ESC is kept.
    rec.set(Field::Name, std::string("Ann\fB\rC\nD\x1b[2J\x7f\0E", 16));
    rec.set(Field::Age, "1\x1b");
    rec.set(Field::ID, "12\t4");
    rec.set(Field::TestDate, "\f1/2/2020");
    rec.set(Field::DOB, "01/02/20\r\n");
    // The literal is split so that '7' is not read as another hex digit of the \x1b escape.
    rec.set(Field::DVArrests, "\x1b"
                              "7");
    // A copy made before preparing, to show that preparation leaves the stored record unchanged.
    const ClientRecord stored = rec;
    const ScoringInput in = PrepareClientForScoring(rec, 1);
    EXPECT_EQ(in.name, "Ann?B?C?D?[2J??E" + std::string(9, ' '));
    EXPECT_EQ(in.age, "1? ");
    EXPECT_EQ(in.id, "12?4" + std::string(7, ' '));
    // With a control byte in front, the test date is no longer a date: it is kept as stored, with
    // the byte shown as '?' and the field padded to ten characters.
    EXPECT_EQ(in.dateScored, "?1/2/2020 ");
    EXPECT_EQ(in.dateOfBirth, "01/02/20??");
    EXPECT_EQ(in.CourtText[kCourtDVArrests], "?7");
    EXPECT_EQ(rec, stored); // the record keeps its bytes
    EXPECT_EQ(rec.get(Field::Name).substr(0, 4), "Ann\f");
}

} // namespace
} // namespace qvoj
