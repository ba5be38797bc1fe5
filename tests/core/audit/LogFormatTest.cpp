// The activity log's lines and chain: what a line holds comes back as it was written, and any
// one line changed, removed, moved or put in is found at that line, while a write cut short
// at the end is told apart from tampering.
#include "core/audit/LogFormat.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qvoj {
namespace {

// Builds a LogEntry whose time, user and version are fixed, so lines made from it differ only in
// event, slot, ID and details. The slot defaults to 0, and the ID and details default to empty.
LogEntry entry(std::string event, int slot = 0, std::string id = {},
               std::vector<LogDetail> details = {}) {
    LogEntry e;
    e.time = "2026-12-12T14:03:07+01:00";
    e.user = "supervisor";
    e.version = "4.1";
    e.event = std::move(event);
    e.slot = slot;
    e.id = std::move(id);
    e.details = std::move(details);
    return e;
}

// A log of `n` lines as the writer makes it: "log started", then events.
std::vector<std::string> logLines(int n) {
    std::vector<std::string> lines;
    std::string previous;
    for (int i = 0; i < n; ++i) {
        const LogEntry e = i == 0 ? entry("log started", 0, {}, {{"format", "1"}})
                                  : entry("report viewed", i, "ID-" + std::to_string(i));
        // Each line is encoded against the full text of the line before it, and against "" for the
        // first. Reassigning previous is what chains line i+1 to line i.
        previous = EncodeLogLine(e, previous);
        lines.push_back(previous);
    }
    return lines;
}

std::string join(const std::vector<std::string>& lines) {
    std::string bytes;
    // Every line, the last included, gets a line feed, as a finished log has. Tests that want an
    // unended last line cut the final byte off.
    for (const std::string& l : lines)
        bytes += l + "\n";
    return bytes;
}

TEST(LogLine, EveryFieldComesBackAsWrittenWhateverItHolds) {
    // The texts cover the empty string, a tab, line feed, return and backslash, a literal "\t",
    // multibyte UTF-8, bytes that are not valid UTF-8, and "=". The NUL string is built with an
    // explicit length of 23 so that the bytes after its embedded NUL are kept.
    const std::vector<std::string> texts = {
        "",
        "plain",
        "tab\there, line\nend, return\r, backslash \\ and \\t as text",
        "Muñoz, 東京, 😀",
        std::string("nul \0 bel \a esc \x1b del \x7f", 23),
        "C1 control \xC2\x9B and a lone \xE9 byte, a cut \xE2\x82",
        "a=b=c",
    };
    for (const std::string& t : texts) {
        // The empty text is used only as the ID and as detail values, because the event becomes
        // "x" then. The key "k 2" puts a space in a key.
        const LogEntry written = entry(t.empty() ? "x" : t, 51, t, {{"key", t}, {"k 2", t}});
        // ParseLogLine takes only the line, so any text serves as the line before when a single
        // line is read back.
        const std::string line = EncodeLogLine(written, "the line before");
        SCOPED_TRACE(line);
        // A line feed, return or NUL in a field must come out escaped, so it can't end or split
        // the line in the file.
        for (const char c : line) // the separators are the only control characters
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t');
        const auto read = ParseLogLine(line);
        // ASSERT stops this text's checks here, so the dereferences below never touch an empty
        // optional.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->event, written.event);
        EXPECT_EQ(read->slot, 51);
        EXPECT_EQ(read->id, t);
        EXPECT_EQ(read->details, written.details);
    }
}

TEST(LogLine, WriterRefusesWhatTheReaderWouldNotTakeBack) {
    LogEntry badTime = entry("x");
    badTime.time = "12/12/2026 14:03";
    // The writer must throw rather than produce a line it could not read back. The cases are a
    // time in another form, a detail key holding "=" or empty, and a negative slot.
    EXPECT_THROW(EncodeLogLine(badTime, ""), std::invalid_argument);
    EXPECT_THROW(EncodeLogLine(entry("x", 0, {}, {{"a=b", "c"}}), ""), std::invalid_argument);
    EXPECT_THROW(EncodeLogLine(entry("x", 0, {}, {{"", "c"}}), ""), std::invalid_argument);
    EXPECT_THROW(EncodeLogLine(entry("x", -1), ""), std::invalid_argument);
}

TEST(LogLine, IncompleteOrForeignTextIsNotALine) {
    const std::string whole = EncodeLogLine(entry("report viewed", 3, "A-1"), "");
    ASSERT_TRUE(ParseLogLine(whole));
    // Every proper prefix must be refused, from the empty one to one byte short of the whole line.
    // So a line cut anywhere is never taken for a whole one.
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(ParseLogLine(whole.substr(0, cut))) << "cut at " << cut;
    // Foreign text here is a comma-separated header, the line with three bytes put before it, the
    // line ending in a return, and the line with an unknown escape "\q" spliced in at byte 30.
    for (const std::string& other :
         {std::string("Date,User,Event"), std::string("\xEF\xBB\xBF") + whole, whole + "\r",
          whole.substr(0, 30) + "\\q" + whole.substr(30)})
        EXPECT_FALSE(ParseLogLine(other)) << other;
}

TEST(LogChain, AnIntactLogHoldsAndSaysWhereItEnds) {
    const std::vector<std::string> lines = logLines(4);
    const ActivityLogContents c = ReadActivityLog(join(lines));
    EXPECT_EQ(c.check.state, LogCheck::State::Intact);
    EXPECT_EQ(c.check.lines, 4);
    EXPECT_EQ(c.check.lastLine, lines.back());
    // chainEnd is the byte offset just past the last good line feed, here the whole text's length.
    EXPECT_EQ(c.check.chainEnd, join(lines).size());
    ASSERT_EQ(c.records.size(), 4u);
    // records[2] is the third line, so its line number is 3 because lines count from 1. Its ID
    // "ID-2" comes from logLines.
    EXPECT_EQ(c.records[2].line, 3);
    EXPECT_EQ(c.records[2].id, "ID-2");

    // An empty log has nothing to break, so it counts as intact.
    EXPECT_EQ(ReadActivityLog("").check.state, LogCheck::State::Intact);
    // The last line's line feed not yet written: whole, and the next line starts after one.
    const std::string noEnd = join(lines).substr(0, join(lines).size() - 1);
    EXPECT_EQ(ReadActivityLog(noEnd).check.state, LogCheck::State::Intact);
    // Dropping the final line feed changes only lastLineEnded; the state stays Intact.
    EXPECT_FALSE(ReadActivityLog(noEnd).check.lastLineEnded);
}

// Any one line of a five-line log edited, removed, swapped with the next, or a line put in
// after it: reported at that line.
TEST(LogChain, ATamperedLineIsReportedAtThatLine) {
    const std::vector<std::string> good = logLines(5);
    struct Case {
        std::string name;
        // The cases use captureless lambdas, which convert to this plain function pointer. The
        // lines are taken by value, so each change edits its own copy of good.
        std::vector<std::string> (*change)(std::vector<std::string>, std::size_t);
    };
    const std::vector<Case> cases = {
        {"edited: one character of the user",
         [](std::vector<std::string> l, std::size_t k) {
             // Flips the lowest bit of the byte three past the first tab of line k. One character
             // changes and the length stays the same.
             l[k][l[k].find("\t") + 3] ^= 1;
             return l;
         }},
        {"edited: the hash",
         [](std::vector<std::string> l, std::size_t k) {
             // The hash is the line's last character. Swapping '0' and '1' (any other character
             // becomes '0') changes it while keeping the length.
             l[k].back() = l[k].back() == '0' ? '1' : '0';
             return l;
         }},
        {"edited: a tab removed, so it is no whole line",
         [](std::vector<std::string> l, std::size_t k) {
             // Removing the first tab merges two fields, so the line no longer parses. It must
             // still be reported at k+1, not as foreign or torn.
             l[k].erase(l[k].find('\t'), 1);
             return l;
         }},
        {"removed",
         [](std::vector<std::string> l, std::size_t k) {
             // After the removal, position k holds the old line k+1, which is chained to the
             // removed line, so the break shows at the same number.
             l.erase(l.begin() + static_cast<std::ptrdiff_t>(k));
             return l;
         }},
        {"swapped with the next",
         [](std::vector<std::string> l, std::size_t k) {
             std::swap(l[k], l[k + 1]);
             return l;
         }},
        {"a copy of the line before put in",
         [](std::vector<std::string> l, std::size_t k) {
             l.insert(l.begin() + static_cast<std::ptrdiff_t>(k), l[k == 0 ? 1 : k - 1]);
             return l;
         }},
    };
    for (const Case& c : cases) {
        for (std::size_t k = 0; k < good.size(); ++k) {
            const bool lastLine = k + 1 == good.size();
            // At the last line these two are skipped. A removal there leaves a shorter chain that
            // holds (checked below). A swap would read l[k + 1], past the end.
            if (lastLine && (c.name == "swapped with the next" || c.name == "removed"))
                continue;
            SCOPED_TRACE(c.name + ", line " + std::to_string(k + 1));
            const LogCheck check = ReadActivityLog(join(c.change(good, k))).check;
            EXPECT_FALSE(check.usable());
            // badLine counts from 1, so index k is line k+1. The problem text is printed when the
            // check fails.
            EXPECT_EQ(check.badLine, static_cast<int>(k) + 1) << check.problem;
        }
    }
    // Lines removed from the end leave a shorter chain that holds: only the writer, while it
    // runs, can tell (ActivityLogTest).
    EXPECT_EQ(ReadActivityLog(join({good.begin(), good.end() - 1})).check.state,
              LogCheck::State::Intact);
}

TEST(LogChain, ATornLastLineIsNotTampering) {
    const std::vector<std::string> lines = logLines(3);
    const std::string intact = join(lines);
    const std::string next = EncodeLogLine(entry("report printed", 2), lines.back());
    for (const std::size_t cut :
         {std::size_t{1}, std::size_t{25}, next.size() / 2, next.size() - 1}) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        const LogCheck check = ReadActivityLog(intact + next.substr(0, cut)).check;
        EXPECT_EQ(check.state, LogCheck::State::TornTail);
        EXPECT_EQ(check.badLine, 4);
        EXPECT_EQ(check.lastLine, lines.back());
        EXPECT_EQ(check.chainEnd, intact.size());
        EXPECT_NE(DescribeLogCheck(check, "DATA401.LOG").find("line 4 is incomplete"),
                  std::string::npos);
    }
}

// The writer joins torn bytes to the chain with an "incomplete line" line naming them; the
// chain goes on from it, and neither the torn bytes nor that line can be changed or dropped.
TEST(LogChain, AnIncompleteLineRecordVouchesForTheTornBytes) {
    const std::vector<std::string> lines = logLines(3);
    const std::string torn =
        EncodeLogLine(entry("report printed", 2), lines.back()).substr(0, 40) + "\n";
    const std::string marker =
        EncodeLogLine(entry("incomplete line", 0, {},
                            {{"bytes", std::to_string(torn.size())}, {"sha256", Sha256Hex(torn)}}),
                      lines.back());
    const std::string after = EncodeLogLine(entry("report viewed", 1), marker);
    const std::string good = join(lines) + torn + marker + "\n" + after + "\n";

    const ActivityLogContents c = ReadActivityLog(good);
    EXPECT_EQ(c.check.state, LogCheck::State::Intact) << c.check.problem;
    EXPECT_EQ(c.check.lastLine, after);
    // There are six lines but five records: the torn bytes give no record.
    EXPECT_EQ(c.records.size(), 5u);

    std::string editedTorn = good;
    // Flips a bit in the sixth byte of torn, so its hash no longer matches what the marker names.
    editedTorn[join(lines).size() + 5] ^= 1;
    EXPECT_EQ(ReadActivityLog(editedTorn).check.badLine, 4);
    EXPECT_EQ(ReadActivityLog(join(lines) + marker + "\n" + after + "\n").check.badLine, 4);
    EXPECT_EQ(ReadActivityLog(join(lines) + torn + after + "\n").check.badLine, 4);
}

TEST(LogChain, ALogOfAnotherKindIsForeign) {
    const std::vector<std::string> lines = logLines(2);
    // format2 is a whole first line, chained from "", whose format detail is "2".
    std::string format2 = EncodeLogLine(entry("log started", 0, {}, {{"format", "2"}}), "");
    for (const std::string& bytes :
         {std::string("Time,Event\r\n2026-01-01,opened\r\n"), std::string("no line end at all"),
          std::string("\xEF\xBB\xBF") + join(lines), join({lines[1]}), format2 + "\n"}) {
        const LogCheck check = ReadActivityLog(bytes).check;
        EXPECT_EQ(check.state, LogCheck::State::Foreign) << bytes;
        EXPECT_EQ(check.badLine, 1);
    }
}

} // namespace
} // namespace qvoj
