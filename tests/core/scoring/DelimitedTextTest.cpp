// The delimited-text reading of the scoring tables and report texts: where values end, what
// a skip line drops, and what the messages say when a file is short or holds a bad value.
#include "core/scoring/DelimitedText.h"

#include "core/scoring/ScoringError.h"

#include <functional>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ScoringError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(DelimitedText, ValuesEndAtCommasAndLineEndsWithBlanksAndQuotesRemoved) {
    struct Case {
        const char* bytes;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"1,2\r\n3", {"1", "2", "3"}},
        {"  1 ,  2  \r\n 3  ", {"1", "2", "3"}},
        {"\"a, b\" , c", {"a, b", "c"}},
        // What follows a closing quote up to the delimiter is not part of the value.
        {"\"12\" junk,7\r\n", {"12", "7"}},
        {"x\ny\rz\r\n", {"x", "y", "z"}},
        // Blank lines before a value are passed over.
        {"1\r\n\r\n   \r\n2", {"1", "2"}},
        {"a,,b", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        DelimitedReader in(c.bytes, "T.TXT");
        for (const std::string& v : c.values)
            EXPECT_EQ(in.readValue("v"), v);
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(DelimitedText, SkipLineDropsTheRestOfTheCurrentLine) {
    // After a value that ended at a comma, the skip line takes what is left of that line; after
    // a value that ended at a line end it takes the whole next line, commas and all.
    DelimitedReader in("1,2,3\r\nCAPTION 4,5\r\n6\r\n", "T.TXT");
    EXPECT_EQ(in.readInt("a"), 1);
    in.skipLine("caption");
    EXPECT_EQ(in.readLine("line"), "CAPTION 4,5");
    EXPECT_EQ(in.readInt("b"), 6);

    DelimitedReader in2("7\r\n\"NOTE\" 1,2\r\n8", "T.TXT");
    EXPECT_EQ(in2.readInt("a"), 7);
    in2.skipLine("caption");
    EXPECT_EQ(in2.readInt("b"), 8);
}

TEST(DelimitedText, WholeLinesKeepBlanksAndQuotes) {
    DelimitedReader in("A,B\r\n  \"quoted\" text, more  \r\n\r\nlast", "T.TXT");
    in.readValue("a");
    in.readValue("b");
    EXPECT_EQ(in.readLine("1"), "  \"quoted\" text, more  ");
    EXPECT_EQ(in.readLine("2"), "");
    EXPECT_EQ(in.readLine("3"), "last");
    EXPECT_TRUE(in.atEnd());
}

TEST(DelimitedText, MessagesNameTheFileTheLineAndTheValue) {
    EXPECT_EQ(errorOf([] {
                  DelimitedReader in("1,2\r\n3,x4\r\n", "QVOJB.TXT");
                  for (int i = 0; i < 4; ++i)
                      in.readInt("item " + std::to_string(i + 1));
              }),
              "QVOJB.TXT, line 2: item 4: a whole number was expected, found \"x4\"");
    EXPECT_EQ(errorOf([] {
                  DelimitedReader in("\r\n\r\n 100", "QVOJB.TXT");
                  in.readInt("a percentile", 0, 99);
              }),
              "QVOJB.TXT, line 3: a percentile: 100 is outside 0 to 99");
    EXPECT_EQ(errorOf([] {
                  DelimitedReader in("40000", "QVOJB.TXT");
                  in.readInt("a count");
              }),
              "QVOJB.TXT, line 1: a count: 40000 is outside -32768 to 32767");
    EXPECT_EQ(errorOf([] {
                  DelimitedReader in("1\r\n2\r\n", "QVORPT2.TXT");
                  in.readValue("a");
                  in.readValue("b");
                  in.readLine("range name 3 of 4");
              }),
              "QVORPT2.TXT ends too early: range name 3 of 4 is missing (the file has 2 lines)");
}

} // namespace
} // namespace qvoj
