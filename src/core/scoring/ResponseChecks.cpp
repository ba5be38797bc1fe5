/*
 * Parses the response-check table into ResponseChecks and scores one set of answers against it.
 * Lines splits the bytes into lines, words splits each line up to its "#", and Parser dispatches
 * PAIR, MARK and TEXT lines; a TEXT line pulls the lines after it, up to END, from the same Lines
 * cursor, so line numbers in error messages stay right. After the last line, parse() checks that
 * each mark count can be reached and has text to print. CheckResponses then walks the pairs for
 * one record's answer codes, counts each pair answered as listed, and picks the mark in the order
 * yea-saying, nay-saying, inconsistent.
 */
#include "core/scoring/ResponseChecks.h"

#include "core/base/Text.h"
#include "core/scoring/ScoringError.h"
#include "core/scoring/ScoringTables.h"

#include <algorithm>
#include <tuple>

namespace qvoj {

namespace {

using std::to_string;

// Slot 0 is empty so a ResponseCheck value indexes the array directly; checkNamed starts at 1, so
// it never matches slot 0.
constexpr std::array<std::string_view, kResponseCheckCount + 1> kCheckNames = {
    "", "INCONSISTENT", "YEA-SAYING", "NAY-SAYING"};

// Answer codes are 1..9, so bits 1..9 are used and bit 0 never is.
constexpr unsigned bit(int code) {
    return 1u << static_cast<unsigned>(code);
}

// The file's lines, one at a time, without their line ends (CR LF, LF or CR).
class Lines {
public:
    explicit Lines(std::string_view bytes) : bytes_(bytes) {}
    // A lone CR or a lone LF ends a line, and CR LF ends one line. A final line end adds no empty
    // line: "A\n" yields only "A". number_ is the 1-based number of the line just returned.
    bool next(std::string_view& line) {
        if (pos_ >= bytes_.size())
            return false;
        std::size_t end = pos_;
        while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n')
            ++end;
        line = bytes_.substr(pos_, end - pos_);
        // Only CR followed by LF is joined; LF followed by CR counts as two ends and yields an
        // empty line between them.
        if (end + 1 < bytes_.size() && bytes_[end] == '\r' && bytes_[end + 1] == '\n')
            ++end;
        pos_ = end + 1;
        ++number_;
        return true;
    }
    int number() const { return number_; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The words of a line up to a "#" comment.
std::vector<std::string_view> words(std::string_view line) {
    // With no "#", find gives npos and substr keeps the whole line. A "#" inside a word also cuts
    // the line there.
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        std::size_t end = i;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        if (end > i)
            out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

ResponseCheck checkNamed(std::string_view name) {
    for (int c = 1; c <= kResponseCheckCount; ++c)
        if (name == kCheckNames[static_cast<std::size_t>(c)])
            return static_cast<ResponseCheck>(c);
    return ResponseCheck::None;
}

class Parser {
public:
    Parser(std::string_view bytes, const std::string& fileName) : lines_(bytes), file_(fileName) {}

    ResponseChecks parse() {
        // Each entry holds the line where a check's MARK or TEXT was given, so a second one can
        // name it. Lines are numbered from 1, so 0 means not given.
        std::array<int, kResponseCheckCount + 1> markLine{};
        std::array<int, kResponseCheckCount + 1> textLine{};
        std::string_view line;
        while (lines_.next(line)) {
            const std::vector<std::string_view> w = words(line);
            if (w.empty())
                continue;
            if (w[0] == "PAIR") {
                if (w.size() != 3)
                    fail("a PAIR line holds two answers, such as \"PAIR 13=F 97=T\"");
                pair(w[1], w[2]);
            } else if (w[0] == "MARK") {
                if (w.size() != 3)
                    fail("a MARK line holds a check and a count, such as \"MARK INCONSISTENT 8\"");
                const ResponseCheck c = check(w[1]);
                const auto i = static_cast<std::size_t>(c);
                if (markLine[i] != 0)
                    fail("the count of " + std::string(w[1]) + " was already given on line " +
                         to_string(markLine[i]));
                markLine[i] = lines_.number();
                checks_.markFrom[i] = count(w[2]);
            } else if (w[0] == "TEXT") {
                if (w.size() != 2)
                    fail("a TEXT line names one check, such as \"TEXT INCONSISTENT\"");
                const ResponseCheck c = check(w[1]);
                const auto i = static_cast<std::size_t>(c);
                if (textLine[i] != 0)
                    fail("the text of " + std::string(w[1]) + " was already given on line " +
                         to_string(textLine[i]));
                textLine[i] = lines_.number();
                // text() consumes the lines up to END, so they never reach this loop. An END line
                // outside a TEXT block fails as an unknown word.
                checks_.text[i] = text(std::string(w[1]));
            } else {
                fail("\"" + printableText(w[0]) +
                     "\" is not a line this file can hold (PAIR, MARK, TEXT or a # comment)");
            }
        }
        // MARK and TEXT lines alone are not enough; a file without any PAIR line is rejected.
        if (checks_.pairs.empty())
            throw ScoringError(file_ + ": the file holds no PAIR line");
        for (int c = 1; c <= kResponseCheckCount; ++c) {
            const auto i = static_cast<std::size_t>(c);
            const std::string name(kCheckNames[i]);
            if (markLine[i] == 0)
                continue;
            // Runs after the whole file is read, so MARK may come before the PAIR lines. A count
            // above the pairs that can feed the check could never be reached; "MARK YEA-SAYING 5"
            // with only 3 yea-saying pairs fails.
            if (checks_.markFrom[i] > checks_.pairsFor(static_cast<ResponseCheck>(c)))
                throw ScoringError(file_ + ", line " + to_string(markLine[i]) + ": " + name +
                                   " marks from " + to_string(checks_.markFrom[i]) +
                                   " pairs, but only " +
                                   to_string(checks_.pairsFor(static_cast<ResponseCheck>(c))) +
                                   " pairs count for it");
            // A TEXT without a MARK is accepted; only a mark with nothing to print fails.
            if (textLine[i] == 0)
                throw ScoringError(file_ + ", line " + to_string(markLine[i]) + ": " + name +
                                   " can mark a record, but the file holds no TEXT " + name +
                                   " for the report to print");
        }
        return checks_;
    }

private:
    [[noreturn]] void fail(const std::string& message) const {
        throw ScoringError(file_ + ", line " + to_string(lines_.number()) + ": " + message);
    }

    ResponseCheck check(std::string_view name) const {
        const ResponseCheck c = checkNamed(name);
        if (c == ResponseCheck::None)
            fail("\"" + printableText(name) +
                 "\" is no check; the checks are INCONSISTENT, YEA-SAYING and NAY-SAYING");
        return c;
    }

    // Testing n > 999 before multiplying keeps n small: "10000" reaches 1000 after four digits and
    // fails on the fifth. Leading zeros pass, so "007" is 7, while "0" fails the range check.
    int count(std::string_view digits) const {
        int n = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9' || n > 999)
                fail("\"" + printableText(digits) + "\" is no count from 1 to 999");
            n = n * 10 + (c - '0');
        }
        if (n < 1 || n > 999)
            fail("\"" + printableText(digits) + "\" is no count from 1 to 999");
        return n;
    }

    // "13=F", "143=4", "119=3,4": the item and the set of its answer codes that count.
    std::pair<int, unsigned> answer(std::string_view word) const {
        const std::size_t eq = word.find('=');
        const auto bad = [&](const std::string& why) {
            fail("\"" + printableText(word) + "\" " + why);
        };
        // eq == 0 means no item number; eq + 1 >= size means nothing after "=".
        if (eq == std::string_view::npos || eq == 0 || eq + 1 >= word.size())
            bad("is no answer; write the item, \"=\" and its answers, such as 13=F or 119=3,4");
        int item = 0;
        for (const char c : word.substr(0, eq)) {
            if (c < '0' || c > '9' || item > kItems)
                bad("does not name an item from 1 to 149");
            item = item * 10 + (c - '0');
        }
        if (item < 1 || item > kItems)
            bad("does not name an item from 1 to 149");
        const int section = sectionOf(item);
        unsigned codes = 0;
        std::string_view rest = word.substr(eq + 1);
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view a = rest.substr(0, comma);
            int code = 0;
            // A digit is accepted only up to the section's kMaxAnswerCode. T/F are allowed only in
            // section 1 and Y/N only in section 3. An empty piece, as in "13=T,", leaves code 0
            // and fails. "119=3,4" sets bits 3 and 4, giving 24.
            if (a.size() == 1 && a[0] >= '1' && a[0] <= '9')
                code = a[0] - '0';
            else if (section == 1 && (a == "T" || a == "F"))
                code = a == "T" ? 1 : 2;
            else if (section == 3 && (a == "Y" || a == "N"))
                code = a == "Y" ? 1 : 2;
            if (code < 1 || code > kMaxAnswerCode[static_cast<std::size_t>(section)])
                bad("holds an answer item " + to_string(item) + " does not have (section " +
                    to_string(section) + " takes " +
                    (section == 1   ? std::string("T, F, 1 or 2")
                     : section == 3 ? std::string("Y, N, 1 or 2")
                                    : std::string("1 to 4")) +
                    ")");
            // "13=T,1" names code 1 twice and fails.
            if (codes & bit(code))
                bad("names an answer twice");
            codes |= bit(code);
            if (comma == std::string_view::npos)
                break;
            rest = rest.substr(comma + 1);
        }
        return {item, codes};
    }

    void pair(std::string_view firstWord, std::string_view secondWord) {
        CheckPair p;
        std::tie(p.first, p.firstCodes) = answer(firstWord);
        std::tie(p.second, p.secondCodes) = answer(secondWord);
        p.line = lines_.number();
        if (p.first == p.second)
            fail("a pair joins two different items");
        // Only pairs over the same two items, in either order, are compared. They clash when their
        // codes overlap on both sides: after "PAIR 13=F 97=T", the line "PAIR 97=T,F 13=F" fails.
        // Pairs whose codes are disjoint on either side are allowed.
        for (const CheckPair& q : checks_.pairs) {
            const bool same = q.first == p.first && q.second == p.second &&
                              (q.firstCodes & p.firstCodes) && (q.secondCodes & p.secondCodes);
            const bool swapped = q.first == p.second && q.second == p.first &&
                                 (q.firstCodes & p.secondCodes) && (q.secondCodes & p.firstCodes);
            if (same || swapped)
                fail("the pair counts answers that line " + to_string(q.line) +
                     " counts already; one contradiction would count twice");
        }
        // Two answers that agree (True, Yes, Very Often) or two that disagree (False, No, Rare
        // or Never) say which way the record leans.
        const unsigned agree1 = bit(AgreeingCode(p.first)), agree2 = bit(AgreeingCode(p.second));
        const unsigned deny1 = bit(DenyingCode(p.first)), deny2 = bit(DenyingCode(p.second));
        // Only items with a leaning code (sections 1 to 3) get a direction. Each side must hold
        // exactly that one code: "13=T 97=T" is yea-saying, but "13=T,F 97=T" stays Inconsistent.
        if (AgreeingCode(p.first) > 0 && AgreeingCode(p.second) > 0) {
            if (p.firstCodes == agree1 && p.secondCodes == agree2)
                p.direction = ResponseCheck::YeaSaying;
            else if (p.firstCodes == deny1 && p.secondCodes == deny2)
                p.direction = ResponseCheck::NaySaying;
        }
        checks_.pairs.push_back(p);
    }

    // first keeps the TEXT line's number for the no-END message. Lines are kept as written, with
    // blanks and "#" left in. END must match exactly, so " END" is text. The length check runs
    // after the push, so the 25th line is the one that fails.
    std::vector<std::string> text(const std::string& name) {
        const int first = lines_.number();
        std::vector<std::string> out;
        std::string_view line;
        while (lines_.next(line)) {
            if (line == "END") {
                if (out.empty())
                    fail("the text of " + name + " is empty");
                return out;
            }
            if (line.size() > kCheckTextWidth)
                fail("the line has " + to_string(line.size()) + " characters; at most " +
                     to_string(kCheckTextWidth) + " fit from column 8");
            out.emplace_back(line);
            if (static_cast<int>(out.size()) > kCheckTextMaxLines)
                fail("the text of " + name + " has more than " + to_string(kCheckTextMaxLines) +
                     " lines; the one-page report holds no more");
        }
        throw ScoringError(file_ + ", line " + to_string(first) + ": the text of " + name +
                           " has no END line");
    }

    Lines lines_;
    std::string file_;
    ResponseChecks checks_;
};

} // namespace

// Section 2 answers run from Rare or Never (1) to Very Often (4). Any other section, section 4
// included, gives 0, so its pairs never get a direction.
int AgreeingCode(int item) {
    switch (sectionOf(item)) {
    case 1:
    case 3:
        return 1; // True, Yes
    case 2:
        return 4; // Very Often
    default:
        return 0;
    }
}

int DenyingCode(int item) {
    switch (sectionOf(item)) {
    case 1:
    case 3:
        return 2; // False, No
    case 2:
        return 1; // Rare or Never
    default:
        return 0;
    }
}

std::string_view ResponseCheckName(ResponseCheck check) {
    return kCheckNames[static_cast<std::size_t>(check)];
}

// Every pair counts as INCONSISTENT when answered as listed, so that check can reach all of them;
// the other two count only the pairs of their direction.
int ResponseChecks::pairsFor(ResponseCheck check) const {
    if (check == ResponseCheck::Inconsistent)
        return static_cast<int>(pairs.size());
    return static_cast<int>(std::count_if(
        pairs.begin(), pairs.end(), [&](const CheckPair& p) { return p.direction == check; }));
}

ResponseChecks ParseResponseChecks(std::string_view bytes, const std::string& fileName) {
    return Parser(bytes, fileName).parse();
}

// A missing table is not an error and gives nullopt. A table that is present but fails to parse
// throws, naming the default file name.
std::optional<ResponseChecks> LoadResponseChecks(const ProgramPaths& paths,
                                                 const FileSystem& files) {
    const std::string path = paths.programFile(kResponseChecksFile);
    if (!files.exists(path))
        return std::nullopt;
    return ParseResponseChecks(ReadProgramText(files, path, kResponseChecksFile));
}

ResponseCheckResult CheckResponses(const std::array<int, kItems + 1>& answerCode,
                                   const ResponseChecks& checks) {
    ResponseCheckResult r;
    r.checked = true;
    // Code 0 (no answer) falls outside 1..9, so an unanswered item never makes a pair count.
    const auto counts = [](int code, unsigned codes) {
        return code >= 1 && code <= 9 && (codes & bit(code)) != 0;
    };
    for (const CheckPair& p : checks.pairs) {
        if (!counts(answerCode[static_cast<std::size_t>(p.first)], p.firstCodes) ||
            !counts(answerCode[static_cast<std::size_t>(p.second)], p.secondCodes))
            continue;
        // A directional pair raises both its own count and INCONSISTENT, so INCONSISTENT is never
        // below YEA-SAYING or NAY-SAYING.
        ++r.count[static_cast<std::size_t>(ResponseCheck::Inconsistent)];
        if (p.direction != ResponseCheck::Inconsistent)
            ++r.count[static_cast<std::size_t>(p.direction)];
    }
    // The first check in this order that has a threshold and reaches it wins. With INCONSISTENT at
    // 8, YEA-SAYING at 5, and counts of 9 and 6, the record is marked YEA-SAYING. A check with
    // markFrom 0 never marks.
    for (const ResponseCheck c :
         {ResponseCheck::YeaSaying, ResponseCheck::NaySaying, ResponseCheck::Inconsistent}) {
        const auto i = static_cast<std::size_t>(c);
        if (checks.markFrom[i] > 0 && r.count[i] >= checks.markFrom[i]) {
            r.marked = c;
            break;
        }
    }
    return r;
}

} // namespace qvoj
