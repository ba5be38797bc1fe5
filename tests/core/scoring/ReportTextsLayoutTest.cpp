// The report texts file is positional: a line too many, too few or out of place would print
// every later text under another item. Its layout is checked whole, and a fault is reported
// in the file and on the line where it is.
#include "core/scoring/ScoringError.h"
#include "core/scoring/ScoringTables.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <vector>

namespace qvoj {
namespace {

// The worked example's texts: labels spread over six lines, range names over two.
const std::string kTexts =
    test::readFile(std::string(QVOJ_FIXTURE_DIR) + "/report-case/program/QVORPT2.TXT");

// Meant for text whose lines all end in CRLF, as the fixture's do; each terminator is dropped from
// the stored line.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Writes a CRLF after every line, so joined(linesOf(x)) rebuilds x when x ends in CRLF.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// Only a ScoringError is caught and turned into its message; any other exception escapes and fails
// the test.
std::string errorOf(const std::string& bytes) {
    try {
        ParseReportTexts(bytes);
    } catch (const ScoringError& e) {
        return e.what();
    }
    return "(no error)";
}

// For each line, one copy of the file leaves it out and another repeats it. Both copies must be
// refused. rfind(name, 0) returns 0 only when the message starts with the file name.
TEST(ReportTextsLayout, EveryLineLeftOutOrRepeatedIsRefused) {
    const std::vector<std::string> lines = linesOf(kTexts);
    // The count is 6 label lines + 2 range-name lines + 44 statements + 36 answer texts + 10
    // treatment needs = 98.
    ASSERT_EQ(lines.size(), 98u);
    ASSERT_EQ(errorOf(kTexts), "(no error)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> without = lines;
        // The cast is needed because iterator offsets are signed while i is a size_t.
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
        EXPECT_EQ(errorOf(joined(without)).rfind("QVORPT2.TXT", 0), 0u)
            << "line " << i + 1 << " left out";
        std::vector<std::string> twice = lines;
        twice.insert(twice.begin() + static_cast<std::ptrdiff_t>(i), lines[i]);
        EXPECT_EQ(errorOf(joined(twice)).rfind("QVORPT2.TXT", 0), 0u)
            << "line " << i + 1 << " repeated";
    }
}

TEST(ReportTextsLayout, FaultsAreNamedWithTheirLine) {
    struct Case {
        const char* what;
        std::size_t line; // 1-based line to change
        // The one-byte sentinel cannot collide with a real line, because no text case consists of
        // it alone.
        std::string text; // its new text; "\x01" swaps it with the next line
        std::string message;
    };
    const Case cases[] = {
        {"two label lines swapped", 1, "\x01",
         "QVORPT2.TXT, line 1: label text 1 of 21 should be \"Male\", found \"Hispanic\""},
        {"a range name line swapped with the first statement", 8, "\x01",
         "QVORPT2.TXT, line 9: more values follow range name 4 of 4 on its line; the "
         "significant-item statements start on the next line"},
        {"a label changed", 2, "\"Hispanic\",\"Asian\",\"Native\x1b American\",\"Other\"",
         "QVORPT2.TXT, line 2: label text 7 of 21 should be \"Native American\", found "
         "\"Native? American\""},
        {"a range name repeated", 8, "MINIMAL, MAXIMUM",
         "QVORPT2.TXT, line 8: range name 3 of 4 is \"MINIMAL\", the same as range name 1"},
        {"an empty range name", 7, "\"\", MODERATE",
         "QVORPT2.TXT, line 7: range name 1 of 4 is empty"},
        {"a range name that is a fixed key", 8, "MAXIMUM-LOW, MAXIMUM",
         "QVORPT2.TXT, line 8: range name 3 of 4 cannot be \"MAXIMUM-LOW\": that is the key of "
         "another paragraph"},
        {"a blank statement", 20, "   ",
         "QVORPT2.TXT, line 20: significant-item statement 12 of 44 is empty"},
        {"a blank answer text", 60, "",
         "QVORPT2.TXT, line 60: multiple-choice answer text 8 of 36 is empty"},
        {"a text after the last", 98, "Often problem that\r\nOne more",
         "QVORPT2.TXT, line 99: more lines follow treatment-need statement 10 of 10, the last "
         "text of the file (21 label texts, 4 range names, 44 statements, 36 answer texts and "
         "10 treatment needs)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = linesOf(kTexts);
        if (c.text == "\x01")
            std::swap(lines[c.line - 1], lines[c.line]);
        else
            lines[c.line - 1] = c.text;
        EXPECT_EQ(errorOf(joined(lines)), c.message);
    }
}

TEST(ReportTextsLayout, BlankLinesAtTheEndAndLineEndsOfAnyKindAreAccepted) {
    std::string lf = kTexts;
    // Erasing one byte at at removes the CR and leaves the LF at at; searching again from at then
    // finds the next pair.
    for (std::size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at))
        lf.erase(at, 1);
    // The three variants are: trailing blank and whitespace-only lines, LF-only line ends, and a
    // last line with no line end.
    for (const std::string& bytes :
         {kTexts + "\r\n  \r\n", lf, kTexts.substr(0, kTexts.size() - 2)})
        EXPECT_EQ(errorOf(bytes), "(no error)");
}

} // namespace
} // namespace qvoj
