/*
 * Composes the text of REPORT.PRN for one scored client. ComposeReport builds a Report over the
 * scoring data, the client's input and the score result, and write() appends CR LF lines to an
 * output string section by section. Each section builds the current line through at(), put() and
 * number(), and endLine() moves that line to the output. A separate counter, ReportLine, stands
 * for the line on the page: sections advance it by fixed amounts, and when it reaches or would
 * pass 58, startNewPage() emits a form-feed line and a page heading. Paragraph and note files are
 * read through readText(), which caches each one in the scoring data, and LineCursor finds the
 * keyed paragraph in them; a missing or malformed text stops the report with a ScoringError.
 */
#include "core/scoring/ReportWriter.h"

#include "core/base/Text.h"
#include "core/scoring/ScoringError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qvoj {

namespace {

// Whether a text holds a control byte (below 0x20, or 0x7f), eight bytes at a time: every
// character of every report passes through here, and almost none is one.
bool holdsControlByte(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
    std::size_t i = 0;
    // Whole 8-byte words come first; memcpy reads them whatever their alignment.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t x;
        std::memcpy(&x, text.data() + i, 8);
        // A byte below 0x20 (a byte of 0x80 or more never counts), and a byte of 0x7f.
        const std::uint64_t below = (x - 0x20 * kOnes) & ~x & kHighBits;
        // XOR turns a 0x7f byte into zero, and the next line tests for a byte below 1 the same way
        // the line above tests for a byte below 0x20: the subtraction sets a byte's high bit when
        // it borrows, and & ~x drops bytes whose high bit was already set.
        const std::uint64_t del = x ^ (0x7f * kOnes);
        if (below | ((del - kOnes) & ~del & kHighBits))
            return true;
    }
    // The last size % 8 bytes, for example 3 of an 11-byte text, are checked one at a time.
    for (; i < text.size(); ++i)
        if (isControlByte(text[i]))
            return true;
    return false;
}

// Page budget: sections break the page when the counter would pass 58, and the first page's
// footer is padded down to line 56.
constexpr int kPageLines = 58;
constexpr int kFooterLine = 56;

// The ruler, frame and axis lines are all 41 characters wide; a scale's bar replaces the start of
// kRuler with asterisks (see profileChart).
constexpr std::string_view kRuler = "-...............-...........-.......-...-";
constexpr std::string_view kChartFrame = "+---------------+-----------+-------+---+";
constexpr std::string_view kChartAxis = "-               -           -       -   -";
constexpr std::string_view kChartBands = "-   LOW RISK    -  MEDIUM   -PROBLEM-MAX-";
constexpr std::string_view kChartScale = "0               40          70      90 100";
constexpr std::string_view kChartCaption = "----------- PERCENTILE SCORES -----------";

// The two disclaimers differ only in their spacing: the first goes on page 1, the second on the
// one-page summary.
constexpr std::array<std::string_view, 4> kFirstDisclaimer = {
    "QVO-Juvenile results are confidential and are to  be considered working",
    "hypotheses.  No diagnosis or decision should be based solely  upon QVO-",
    "Juvenile results.  The QVO-Juvenile is to be used  in  conjunction with",
    "experienced staff judgment."};
constexpr std::array<std::string_view, 4> kSummaryDisclaimer = {
    "QVO-Juvenile results are confidential and are to be considered working",
    "hypotheses. No diagnosis or decision should be based solely  upon QVO-",
    "Juvenile results. The QVO-Juvenile is to be used  in  conjunction with",
    "experienced staff judgment."};

// Each row prints two court answers side by side, the left label from column 8 and the right one
// from column 44, each label followed by the client's text for that court item.
struct CourtRow {
    std::string_view leftLabel;
    int leftCourt;
    std::string_view rightLabel;
    int rightCourt;
};
constexpr std::array<CourtRow, 5> kCourtRows = {{
    {"Age of first conviction...... ", kCourtAgeAtFirstConviction,
     "Times in juvenile confinement... ", kCourtConfinement},
    {"Times on probation........... ", kCourtProbation, "Domestic violence arrests....... ",
     kCourtDVArrests},
    {"Probation revocations........ ", kCourtProbationRevocations,
     "Alcohol-related arrests......... ", kCourtAlcoholArrests},
    {"Juvenile court hearings...... ", kCourtJuvHearings, "Drug-related arrests............ ",
     kCourtDrugArrests},
    {"Times in juvenile detention.. ", kCourtDetention, "Assault (not D.V.) arrests...... ",
     kCourtAssaults},
}};

// The responses block: three rows, each with its caption and item range.
struct ResponseRow {
    std::string_view caption;
    int first, last;
};
// The captions are all ten characters wide, so the answers of the three rows line up.
constexpr std::array<ResponseRow, 3> kResponseRows = {
    {{"   1- 50  ", 1, 50}, {" 51- 100  ", 51, 100}, {"101- 149  ", 101, 149}}};

// Significant-item groups: name, the court flag that heads it, positions of the report item
// list and of the statements.
struct ItemGroup {
    std::string_view name;
    int firstPosition, lastPosition;
};
// Positions 1 to 44 index both ReportItems (position to item) and ItemStatement; significantItems
// prints the groups as two pairs, ALCOHOL beside DRUGS and DOMESTIC VIOLENCE beside CONTROL.
constexpr std::array<ItemGroup, 4> kItemGroups = {{
    {"ALCOHOL", 1, 12},
    {"DRUGS", 13, 25},
    {"DOMESTIC VIOLENCE", 26, 37},
    {"CONTROL", 38, 44},
}};
constexpr std::string_view kTreatmentNeeds = "TREATMENT NEEDS (PROGRAMS) SELECTED";
// Answers 131 to 140 select programs: item 131's statement is ItemStatement[45], just after the 44
// significant-item positions.
constexpr int kFirstProgramItem = 131, kLastProgramItem = 140, kProgramStatementOffset = 86;

// The two fixed texts for a scale that cannot be scored.
constexpr std::array<std::array<std::string_view, 2>, 3> kInvalidScaleText = {{
    {"", ""},
    {"This scale  is inaccurate  and  not  scorable  because  the respondent",
     "omitted or skipped an excessive number of items."},
    {"The Truthfulness Scale is  inaccurate because there  were an excessive",
     "number of True responses in Section 1."},
}};
// These index kInvalidScaleText; entry 0 holds no text.
constexpr int kOmittedItemsText = 1, kTooManyTrueText = 2;

// A scale with more than four items left out is not scored on the report.
constexpr int kNotScoredOmitted = 4;

// The lines of a text file, one at a time, without their line ends (CR LF, LF or CR).
class LineCursor {
public:
    // `from` is a byte offset into `bytes`; the cursor keeps a view, so the bytes must outlive it.
    explicit LineCursor(std::string_view bytes, std::size_t from = 0) : bytes_(bytes), pos_(from) {}
    // Returns the text up to the first CR or LF and moves past that line end, a CR LF pair
    // counting as one, so "a\r\nb" gives "a" and then "b". A last line without a line end is
    // returned too; a text that ends in a line end yields no empty line after it.
    bool next(std::string_view& line) {
        if (pos_ >= bytes_.size())
            return false;
        // The line ends at its first CR or LF (memchr: every line of every paragraph is read).
        const char* start = bytes_.data() + pos_;
        const std::size_t rest = bytes_.size() - pos_;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
        const std::size_t toLf = lf ? std::size_t(lf - start) : rest;
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', toLf));
        std::size_t end = pos_ + (cr ? std::size_t(cr - start) : toLf);
        line = bytes_.substr(pos_, end - pos_);
        if (end < bytes_.size() && bytes_[end] == '\r' && end + 1 < bytes_.size() &&
            bytes_[end + 1] == '\n')
            ++end;
        pos_ = end < bytes_.size() ? end + 1 : end;
        return true;
    }
    // Moves to the line after the first line that equals `text`; false when there is none.
    // The paragraph files are long and only one paragraph is wanted: a substring search finds
    // the candidates far faster than reading every line.
    bool skipPast(std::string_view text) {
        // Each candidate is an occurrence of `text` at or after the cursor, and it counts only
        // when it fills a whole line.
        for (std::size_t at = bytes_.find(text, pos_); at != std::string_view::npos;
             at = bytes_.find(text, at + 1)) {
            const std::size_t end = at + text.size();
            // Between the CR and the LF of one line end is no line start.
            const bool insideLineEnd =
                at > 0 && at < bytes_.size() && bytes_[at - 1] == '\r' && bytes_[at] == '\n';
            const bool startsLine =
                !insideLineEnd && (at == 0 || bytes_[at - 1] == '\r' || bytes_[at - 1] == '\n');
            const bool endsLine =
                end == bytes_.size() || bytes_[end] == '\r' || bytes_[end] == '\n';
            // An empty `text` matches an empty line, but not the empty match at the very end of
            // the bytes, where no line starts.
            if (startsLine && endsLine && !(text.empty() && at == bytes_.size())) {
                // The cursor is set to the match and next() consumes the matched line, which
                // leaves the cursor on the line after it; the offset is kept for matchLine().
                pos_ = matchAt_ = at;
                std::string_view line;
                next(line);
                return true;
            }
        }
        return false;
    }
    // 1-based number of the line that starts at `at`.
    int lineAt(std::size_t at) const {
        int n = 1;
        for (std::size_t i = 0; i < at && i < bytes_.size(); ++i)
            if (bytes_[i] == '\n' ||
                (bytes_[i] == '\r' && (i + 1 >= bytes_.size() || bytes_[i + 1] != '\n')))
                ++n;
        return n;
    }
    // Line number of the line skipPast found.
    int matchLine() const { return lineAt(matchAt_); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t matchAt_ = 0;
};

// ComposeReport makes a fresh Report for each report and calls write() once; out_ is only ever
// appended to.
class Report {
public:
    Report(const ScoringData& data, const ScoringInput& in, const ScoreResult& r,
           const FileSystem& files)
        : data_(data), in_(in), r_(r), files_(files) {}

    std::string write(const ReportOptions& options);

private:
    // -- line building ------------------------------------------------------------------------
    // Text from column `col` (1-based); a line already past that column goes on to the same
    // column of the next line.
    void at(int col, std::string_view text) {
        // With cur_ holding 10 characters, at(8, ...) ends the line and pads the new one with 7
        // blanks, while at(14, ...) adds 3 blanks so the text starts at column 14.
        if (static_cast<int>(cur_.size()) + 1 > col)
            endLine();
        cur_.append(static_cast<std::size_t>(col - 1) - cur_.size(), ' ');
        put(text);
    }
    void indent(int n, std::string_view text) { at(n + 1, text); }
    // Every text reaches the report through here. Its only control bytes are the line ends
    // and page breaks the writer makes: one in a record, a statement or a paragraph is shown
    // as "?", so it can neither break a page the counter does not know of nor drive a printer.
    void put(std::string_view text) {
        // Only the bytes just appended are scanned and replaced, so earlier text on the line is
        // left as it is; the word-at-a-time test skips the scan for the usual text, which has no
        // control bytes.
        const std::size_t from = cur_.size();
        cur_.append(text);
        if (!holdsControlByte(text))
            return;
        for (std::size_t i = from; i < cur_.size(); ++i)
            if (isControlByte(cur_[i]))
                cur_[i] = '?';
    }
    // A number is written with a blank before and after it (a sign in place of the blank).
    void number(int n) {
        // number(7) writes " 7 " and number(-3) writes "-3 ".
        if (n >= 0)
            cur_ += ' ';
        cur_ += std::to_string(n) + " ";
    }
    void endLine() {
        // Lines end in CR LF; ReportLine is advanced by the callers, not here.
        out_ += cur_;
        out_ += "\r\n";
        cur_.clear();
    }
    // This is the page break SplitReportPages cuts at: a line holding only a form feed. It does
    // not touch cur_ or the counters.
    void formFeedLine() { out_ += "\f\r\n"; }

    // -- sections -------------------------------------------------------------------------------
    void startNewPage();
    void printFooter();
    void reportHeader(int mode);
    void disclaimer(const std::array<std::string_view, 4>& lines);
    void profileChart(int firstScale, int lastScale);
    void courtHistoryBlock();
    void responsesBlock();
    void significantItems();
    void itemPair(const std::vector<std::string>& left, std::string_view leftName,
                  const std::vector<std::string>& right, std::string_view rightName);
    void multipleChoiceAnswers();
    void recommendations();
    void scaleParagraph(int s);
    [[noreturn]] void missingParagraph(int s, int range, std::string_view bytes,
                                       const std::string& key) const;
    void invalidScaleText(int kind);
    void invalidTestText();
    void responseCheckText();
    // The closing empty line of a section, when the page still has room for it.
    void emptyLineIfRoom() {
        if (ReportLine < kPageLines) {
            endLine();
            ++ReportLine;
        }
    }
    void emptyLineRule() {
        if (ReportLine > 2 && ReportLine < kPageLines) {
            endLine();
            ++ReportLine;
        }
    }

    std::string footerLine2() const;

    const std::string& readText(const std::string& path) const {
        // Each file is read once per scoring data: the text is cached in data_.textsRead under its
        // path, and later reports reuse it. ReadProgramText is given the name after the last '/'.
        auto& read = data_.textsRead[path];
        if (!read) {
            const std::string name = path.substr(path.find_last_of('/') + 1);
            read = ReadProgramText(files_, path, name);
        }
        return *read;
    }
    // A text that may be missing: null when there is no such file.
    const std::string* readTextIfThere(const std::string& path) const {
        // A path found missing is remembered as an empty entry, so the file system is asked about
        // it only once.
        if (const auto it = data_.textsRead.find(path); it != data_.textsRead.end())
            return it->second ? &*it->second : nullptr;
        if (!files_.exists(path)) {
            data_.textsRead.emplace(path, std::nullopt);
            return nullptr;
        }
        return &readText(path);
    }

    const ScoringData& data_;
    const ScoringInput& in_;
    const ScoreResult& r_;
    const FileSystem& files_;
    std::string out_;
    std::string cur_;
    // The counter that every page-break decision reads; each section advances it by its own fixed
    // amount.
    int ReportLine = 0;
    // The page number that startNewPage shows; page 1 carries no such heading.
    int ReportPage = 0;
    // The second footer line, worked out once at the start of write().
    std::string footer2_;
};

std::string Report::write(const ReportOptions& options) {
    out_.reserve(64 * 1024);
    // The footer note is read first, so a note too long for its line throws before any of the
    // report is written.
    footer2_ = footerLine2();
    ReportPage = 1;
    ReportLine = 1;
    // Page 1 begins with one empty line, which is counted, before the header.
    endLine();
    ++ReportLine;
    reportHeader(1);

    // An invalid report is one page: the check's text, two empty lines, recommendations with one
    // ruled row, the responses and the footer. It has no chart, paragraphs or summary page,
    // whatever the options say.
    if (ReportIsInvalid(r_)) {
        // Too many True answers (or omitted truthfulness items) is the older rule, with its own
        // text; otherwise a response-validity check marked the answers.
        if (r_.Percentile[kTruthfulness] >= 95)
            invalidTestText();
        else
            responseCheckText();
        endLine();
        endLine();
        ReportLine += 2;
        recommendations();
        responsesBlock();
        printFooter();
        return out_;
    }

    // A valid report's first page holds the disclaimer, chart, court answers, responses and
    // footer; the scale paragraphs start on a new page.
    disclaimer(kFirstDisclaimer);
    profileChart(1, kScaleCount);
    courtHistoryBlock();
    endLine();
    ++ReportLine;
    responsesBlock();
    printFooter();
    startNewPage();

    indent(7, " * * SUMMARY PARAGRAPHS EXPLAINING CLIENT'S ATTAINED SCALE SCORES * *");
    endLine();
    indent(7, "     ------------------------------------------------------------");
    endLine();
    endLine();
    ReportLine += 3;

    for (int s = 1; s <= kScaleCount; ++s) {
        // A scale with more than four omitted items gets its name and the not-scorable text in
        // place of a paragraph; a truthfulness raw score of 99 gets the too-many-True text.
        if (r_.OmittedCount[s] > kNotScoredOmitted) {
            indent(7, kScales[s].name);
            endLine();
            ++ReportLine;
            invalidScaleText(kOmittedItemsText);
        } else {
            if (s == kTruthfulness && r_.RawScore[kTruthfulness] == 99)
                invalidScaleText(kTooManyTrueText);
            else
                scaleParagraph(s);
            emptyLineRule();
        }
        if (ReportLine + 3 > kPageLines)
            startNewPage();
    }

    indent(7, std::string(71, '-'));
    endLine();
    endLine();
    ReportLine += 2;
    if (ReportLine + 6 > kPageLines)
        startNewPage();

    significantItems();
    // The multiple-choice block is three heading lines, five rows and an empty line, nine in all,
    // so it is kept on one page when it fits.
    if (ReportLine + 9 > kPageLines)
        startNewPage();

    multipleChoiceAnswers();
    recommendations();

    // The summary page comes after a form feed with the counter at 0; it has no page heading, and
    // its footer is padded down from wherever its sections leave the counter.
    if (options.summaryPage) {
        formFeedLine();
        ReportLine = 0;
        reportHeader(2);
        disclaimer(kSummaryDisclaimer);
        profileChart(1, kScaleCount);
        courtHistoryBlock();
        recommendations();
        printFooter();
    }
    return out_;
}

void Report::startNewPage() {
    // Only the page number's last digit is shown, so page 12 reads "-2-".
    ++ReportPage;
    formFeedLine();
    indent(7, "NAME: " + in_.name);
    at(41, "-" + std::to_string(ReportPage % 10) + "-");
    at(60, "QVO-JUVENILE REPORT");
    endLine();
    endLine();
    // The heading line and the empty line after it.
    ReportLine = 2;
}

void Report::printFooter() {
    while (ReportLine < kFooterLine) {
        endLine();
        ++ReportLine;
    }
    if (ReportLine < kPageLines) {
        at(9, kFooterLine1);
        endLine();
        ++ReportLine;
    }
    if (ReportLine < kPageLines) {
        at(22, footer2_);
        endLine();
        ++ReportLine;
    }
}

std::string Report::footerLine2() const {
    // Without a footer note path, or without the file, the built-in second line is used; otherwise
    // the note's first line is used, and it must fit in kFooterLine2Room characters from column
    // 22.
    const std::string* note =
        data_.footerNotePath.empty() ? nullptr : readTextIfThere(data_.footerNotePath);
    if (!note)
        return std::string(kFooterLine2);
    const std::string& bytes = *note;
    std::string_view line; // an empty file gives an empty line
    LineCursor(bytes).next(line);
    if (line.size() > kFooterLine2Room)
        throw ScoringError(std::string(kFooterNoteFile) + ": the footer line has " +
                           std::to_string(line.size()) + " characters; at most " +
                           std::to_string(kFooterLine2Room) + " fit from column 22");
    return std::string(line);
}

void Report::reportHeader(int mode) {
    at(24, "QUOVARA--JUVENILE");
    endLine();
    at(24, "* * * * * * * * * * * * * * * * * * *");
    endLine();
    ReportLine += 2;
    // Mode 2 adds a ONE-PAGE SUMMARY line under the title; any other value prints the page-1
    // header.
    if (mode == 2) {
        at(34, "ONE-PAGE SUMMARY");
        endLine();
        ++ReportLine;
    }
    endLine();
    ++ReportLine;

    // Fields start at column 8; CONFIDENTIAL REPORT and the ID go on the same lines at columns 60
    // and 62, or on the next line when the field text already runs past those columns.
    indent(7, "NAME              : " + in_.name);
    at(60, "CONFIDENTIAL REPORT");
    endLine();
    indent(7, "AGE: " + in_.age + "   GENDER : " + in_.genderText);
    endLine();
    indent(7, "DOB               : " + in_.dateOfBirth);
    endLine();
    indent(7, "ETHNICITY/RACE    : " + in_.ethnicityText);
    at(62, "ID# : " + in_.id);
    endLine();
    indent(7, "EDUCATION/GRADE   : " + in_.educationText);
    endLine();
    indent(7, "DATE QVO-J SCORED : " + in_.dateScored);
    endLine();
    endLine();
    // Seven lines written, eight counted: the page breaks of every report depend on it.
    ReportLine += 8;
}

void Report::disclaimer(const std::array<std::string_view, 4>& lines) {
    for (std::string_view line : lines) {
        indent(7, line);
        endLine();
    }
    endLine();
    // Four lines and an empty one.
    ReportLine += 5;
}

void Report::profileChart(int firstScale, int lastScale) {
    // The chart has two heading lines, then the band names and an axis line, then two lines per
    // scale (its bar, then an axis line, or the frame after the last scale), then the note, scale
    // and caption lines.
    indent(7, "MEASURES" + std::string(12, ' ') + "%ile" + std::string(6, ' ') +
                  "          QVO-JUVENILE PROFILE");
    endLine();
    indent(7, "--------" + std::string(12, ' ') + "----" + std::string(6, ' ') +
                  std::string(kChartFrame));
    endLine();
    indent(37, kChartBands);
    endLine();
    indent(37, kChartAxis);
    endLine();

    // A truthfulness percentile of 90 or more stars every scale and prints the "These test results
    // are inaccurate" note, unless the unscored-scale note takes its place.
    const bool truthHigh = r_.Percentile[kTruthfulness] >= 90;
    bool notScored = false;
    for (int s = firstScale; s <= lastScale; ++s) {
        indent(7, kScales[s].name);
        if (r_.OmittedCount[s] > kNotScoredOmitted) {
            at(28, " **");
            at(38, "Scale not scored, insufficient answers");
            notScored = true;
        } else {
            const int p = r_.Percentile[s];
            // Units always in column 30.
            at(p < 10 ? 29 : 28, "");
            number(p);
            // A star after the percentile also marks a scale whose court floor flag is 1.
            if (truthHigh || r_.CourtFloorFlag[s] == 1)
                put("*");
            // The bar is p * 10 / 25 asterisks, clamped to 0..40, plus one, followed by the rest
            // of the ruler, so every bar is 41 characters. For p = 45 that is 18 + 1 = 19
            // asterisks, then kRuler from index 19.
            const int n = std::clamp(p * 10 / 25, 0, 40);
            at(38, std::string(static_cast<std::size_t>(n + 1), '*') +
                       std::string(kRuler.substr(static_cast<std::size_t>(n + 1))));
        }
        endLine();
        indent(37, s < lastScale ? kChartAxis : kChartFrame);
        endLine();
    }

    // The note's first line shares its line with the scale numbers at column 38; its second line
    // shares one with the caption.
    if (notScored)
        indent(7, "** Too many omitted items");
    else if (truthHigh)
        indent(7, "* These test results");
    at(38, kChartScale);
    endLine();

    // The minimum-score note appears when the alcohol, drugs or violence scale has its court floor
    // flag at 1, and only when neither of the other notes is shown.
    const bool courtFloor = r_.CourtFloorFlag[kAlcohol] == 1 || r_.CourtFloorFlag[kDrugs] == 1 ||
                            r_.CourtFloorFlag[kViolence] == 1;
    if (notScored) {
        indent(7, "   to score this scale");
    } else if (truthHigh) {
        indent(7, "  are inaccurate");
    } else if (courtFloor) {
        indent(7, "* Minimum Scale Score");
        endLine();
    }
    // The counter takes 4 heading lines, 2 per scale and 3 closing lines, which is 2 * (last -
    // first) + 9: scales 1 to 5 give 2 * 4 + 9 = 17.
    at(38, kChartCaption);
    endLine();
    endLine();
    // The extra line of the minimum-score note is not counted.
    ReportLine += 2 * (lastScale - firstScale) + 9;
}

void Report::courtHistoryBlock() {
    // Two heading lines, five rows and an empty line are written here, and the counter is advanced
    // by 11.
    at(22, "ADDITIONAL INFORMATION PROVIDED BY CLIENT");
    endLine();
    at(22, "-----------------------------------------");
    endLine();
    for (const CourtRow& row : kCourtRows) {
        indent(7, std::string(row.leftLabel) + in_.CourtText[row.leftCourt]);
        at(44, std::string(row.rightLabel) + in_.CourtText[row.rightCourt]);
        endLine();
    }
    endLine();
    ReportLine += 11;
}

void Report::responsesBlock() {
    at(31, "QVO-JUVENILE RESPONSES");
    endLine();
    at(31, "----------------------");
    endLine();
    endLine();
    for (const ResponseRow& row : kResponseRows) {
        indent(7, row.caption);
        for (int item = row.first; item <= row.last; ++item) {
            const int code = in_.AnswerCode[item];
            char c;
            // Section 1 answers print as T or F and section 3 answers as Y or N, with any other
            // code printed as 0; items of the other sections print as the character '0' + code.
            if (item <= kSectionEnd[1])
                c = code == 1 ? 'T' : code == 2 ? 'F' : '0';
            else if (item > kSectionEnd[2] && item <= kSectionEnd[3])
                c = code == 1 ? 'Y' : code == 2 ? 'N' : '0';
            else
                c = static_cast<char>('0' + code);
            cur_ += c;
            // Two blanks after every tenth item group the answers in tens.
            if (item % 10 == 0)
                put("  ");
        }
        endLine();
    }
    // Three heading lines and three rows.
    ReportLine += 6;
    emptyLineIfRoom();
}

void Report::significantItems() {
    std::array<std::vector<std::string>, 4> groups;
    const auto& statements = data_.texts.ItemStatement;
    const auto& items = data_.tables.ReportItems;

    // A group starts with a note when its scale's court floor flag is 1; the count text for
    // domestic violence arrests has its leading blanks removed first.
    if (r_.CourtFloorFlag[kAlcohol] == 1)
        groups[0].push_back("** Score due to alcohol arrests");
    if (r_.CourtFloorFlag[kDrugs] == 1)
        groups[1].push_back("** Score due to drug arrests");
    if (r_.CourtFloorFlag[kViolence] == 1) {
        const int dv = in_.Court[kCourtDVArrests];
        const int assaults = in_.Court[kCourtAssaults];
        if (dv > 0) {
            std::string text = in_.CourtText[kCourtDVArrests];
            text.erase(0, text.find_first_not_of(' '));
            // A count of 1 gives "arrest", and 2 or more give "arrests".
            groups[2].push_back("** " + text + " domestic violence arrest" + (dv > 1 ? "s" : ""));
        }
        if (assaults > 0)
            groups[2].push_back("** " + in_.CourtText[kCourtAssaults] + " assault arrest" +
                                (assaults > 1 ? "s" : ""));
    }
    // A position counts when the item ReportItems maps it to has points; a group left empty gets
    // the two review lines, so no heading stands alone.
    for (std::size_t g = 0; g < kItemGroups.size(); ++g) {
        for (int pos = kItemGroups[g].firstPosition; pos <= kItemGroups[g].lastPosition; ++pos)
            if (r_.ItemPoints[items[pos]] > 0)
                groups[g].push_back(statements[pos]);
        if (groups[g].empty())
            groups[g] = {"Lack of items may be deceptive.", "Review Truthfulness Scale."};
    }
    std::vector<std::string> programs;
    // Each program answered with code 1 adds the statement at item - 86.
    for (int item = kFirstProgramItem; item <= kLastProgramItem; ++item)
        if (in_.AnswerCode[item] == 1)
            programs.push_back(statements[item - kProgramStatementOffset]);
    if (programs.empty())
        programs = {"No treatment needs selected.", "Review other scale scores."};

    indent(7, "SIGNIFICANT ITEMS: The following self-report responses represent direct");
    endLine();
    indent(7, "admissions or unusual answers.");
    endLine();
    endLine();
    ReportLine += 3;

    // Each pair is two side-by-side columns, the first group at column 8 and the second at column
    // 44.
    itemPair(groups[0], kItemGroups[0].name, groups[1], kItemGroups[1].name);
    itemPair(groups[2], kItemGroups[2].name, groups[3], kItemGroups[3].name);

    indent(7, kTreatmentNeeds);
    endLine();
    indent(7, std::string(kTreatmentNeeds.size(), '-'));
    endLine();
    ReportLine += 2;
    for (const std::string& line : programs) {
        indent(7, line);
        endLine();
        ++ReportLine;
        // Lines are added one at a time here, so the counter reaches 58 exactly. The continued
        // heading adds ", continued" and a rule 11 characters longer to match.
        if (ReportLine == kPageLines) {
            startNewPage();
            indent(7, std::string(kTreatmentNeeds) + ", continued");
            endLine();
            indent(7, std::string(kTreatmentNeeds.size() + 11, '-'));
            endLine();
            ReportLine += 2;
        }
    }
    emptyLineRule();
}

void Report::itemPair(const std::vector<std::string>& left, std::string_view leftName,
                      const std::vector<std::string>& right, std::string_view rightName) {
    const std::size_t rows = std::max(left.size(), right.size());
    if (ReportLine + static_cast<int>(rows) > kPageLines)
        startNewPage();
    indent(7, leftName);
    at(44, rightName);
    endLine();
    indent(7, std::string(leftName.size(), '-'));
    at(44, std::string(rightName.size(), '-'));
    endLine();
    ReportLine += 2;
    // Left text prints from column 8 and right text from column 44; a row with only right text
    // still gets its own line.
    for (std::size_t i = 0; i < rows; ++i) {
        if (i < left.size())
            indent(7, left[i]);
        if (i < right.size())
            at(44, right[i]);
        endLine();
        // A row whose left text runs past column 44 takes two lines but counts as one.
        ++ReportLine;
        if (ReportLine == kPageLines)
            startNewPage();
    }
    emptyLineRule();
    // Fewer than three lines left after the pair moves what follows to a new page.
    if (ReportLine + 3 > kPageLines)
        startNewPage();
}

void Report::multipleChoiceAnswers() {
    std::array<std::string, 10> text;
    // The nine multiple-choice items follow section 3. Choice code 1..4 of item i is ChoiceText[(i
    // - 1) * 4 + code], so item 2 answered 3 is entry 7; the texts are kept in text[1..9].
    for (int i = 1; i <= 9; ++i) {
        const int item = kSectionEnd[3] + i;
        const int code = in_.AnswerCode[item];
        text[static_cast<std::size_t>(i)] = code >= 1 && code <= 4
                                                ? data_.texts.ChoiceText[(i - 1) * 4 + code]
                                                : std::to_string(item) + ". No response given";
    }
    indent(7, "MULTIPLE CHOICE:  These  answers,  with  all  of their biases,  are the");
    endLine();
    indent(7, "answers selected by the client.");
    endLine();
    indent(7, std::string(71, '-'));
    endLine();
    ReportLine += 3;
    // Answers 1 to 5 go down the left, and answers 6 to 9 go at column 44 beside the first four.
    for (int k = 1; k <= 5; ++k) {
        indent(7, text[static_cast<std::size_t>(k)]);
        if (k < 5)
            at(44, text[static_cast<std::size_t>(5 + k)]);
        endLine();
        ++ReportLine;
        if (ReportLine == kPageLines)
            startNewPage();
    }
    emptyLineIfRoom();
}

void Report::recommendations() {
    indent(7, "RECOMMENDATIONS:_______________________________________________________");
    endLine();
    ++ReportLine;
    // An invalid report gets one ruled row and a valid one gets two; each row is an empty line and
    // a rule.
    const int rows = ReportIsInvalid(r_) ? 1 : 2;
    for (int i = 0; i < rows; ++i) {
        endLine();
        indent(7, std::string(71, '_'));
        endLine();
        ReportLine += 2;
    }
    endLine();
    indent(7, "______________________        ______________");
    endLine();
    ReportLine += 2;
    indent(7, "STAFF MEMBER SIGNATURE             DATE");
    at(55, "(QVO-JUVENILE TEST #");
    // With test number 123 the line ends "(QVO-JUVENILE TEST # 123 )".
    number(in_.TestNumber);
    put(")");
    endLine();
    ++ReportLine;
    emptyLineIfRoom();
}

void Report::scaleParagraph(int s) {
    const int p = r_.Percentile[s];
    const int range = RiskRange(p);
    // The paragraph key is the range name, except for range 2, which uses fixed key 0 below
    // percentile 56 and key 1 from 56 on, and range 4, which uses fixed key 2 below 95 and key 3
    // from 95 on. The heading always shows the range name.
    std::string key = data_.texts.RangeName[range];
    if (range == 2)
        key = kFixedParagraphKeys[p < 56 ? 0 : 1];
    else if (range == 4)
        key = kFixedParagraphKeys[p < 95 ? 2 : 3];

    indent(7, std::string(kScales[s].name) + " SCALE: " + data_.texts.RangeName[range] +
                  " RISK RANGE");
    at(61, "RISK PERCENTILE:" + std::to_string(p));
    endLine();
    ++ReportLine;

    const std::string fileName(kScales[s].paragraphFile);
    const std::string& bytes = readText(data_.paragraphPaths[s]);
    LineCursor lines(bytes);
    std::string_view line;
    // The key must fill a whole line of the scale's paragraph file; the paragraph is every line
    // after it up to the END line, printed from column 9.
    if (!lines.skipPast(key))
        missingParagraph(s, range, bytes, key);
    for (;;) {
        // A file that ends before its END line throws, naming the line the key is on.
        if (!lines.next(line))
            throw ScoringError(fileName + ", line " + std::to_string(lines.matchLine()) +
                               ": the paragraph \"" + printableText(key) + "\" has no END line");
        if (line == kParagraphEnd)
            break;
        indent(8, line);
        endLine();
        ++ReportLine;
        // Lines are added one at a time, so the counter reaches 58 exactly.
        if (ReportLine == kPageLines)
            startNewPage();
    }
}

void Report::missingParagraph(int s, int range, std::string_view bytes,
                              const std::string& key) const {
    // A low or problem key is a range name of the report texts. When the file read holds the
    // fixed keys (it is a paragraph file as it should be) and no other paragraph file holds
    // the range name either, the range name is what is wrong, not the file read first.
    const auto holds = [](std::string_view text, std::string_view k) {
        return LineCursor(text).skipPast(k);
    };
    const auto otherHolds = [&](int scale) {
        try {
            return holds(readText(data_.paragraphPaths[scale]), key);
        } catch (const ScoringError&) {
            return false; // a file that cannot be read holds no key
        }
    };
    // Only the keys of ranges 1 and 3 are range names. The range name is blamed when this file
    // holds all four fixed keys and no other scale's file holds the key; either way the function
    // throws.
    bool rangeNameAtFault = range == 1 || range == 3;
    for (std::string_view fixed : kFixedParagraphKeys)
        rangeNameAtFault = rangeNameAtFault && holds(bytes, fixed);
    for (int other = 1; other <= kScaleCount && rangeNameAtFault; ++other)
        rangeNameAtFault = other == s || !otherHolds(other);
    if (rangeNameAtFault) {
        // rangeNameLine is the line of the report texts the name came from; a value of 0 or less
        // leaves the line number out.
        const int line = data_.texts.rangeNameLine[range];
        throw ScoringError(std::string(kReportTextsFile) +
                           (line > 0 ? ", line " + std::to_string(line) : std::string()) +
                           ": range name " + std::to_string(range) + " of 4, \"" +
                           printableText(key) + "\", is the key of no paragraph in the " +
                           std::to_string(kScaleCount) + " paragraph files");
    }
    throw ScoringError(std::string(kScales[s].paragraphFile) + ": the paragraph \"" +
                       printableText(key) + "\" is not in the file");
}

void Report::invalidScaleText(int kind) {
    // An empty line, then the two lines from column 9: three counted in all.
    endLine();
    for (std::string_view line : kInvalidScaleText[static_cast<std::size_t>(kind)]) {
        indent(8, line);
        endLine();
    }
    ReportLine += 3;
    emptyLineIfRoom();
}

void Report::invalidTestText() {
    // Every line up to END is printed from column 8 without any page-break check.
    const std::string& bytes = readText(data_.invalidTestPath);
    LineCursor lines(bytes);
    std::string_view line;
    for (;;) {
        if (!lines.next(line))
            throw ScoringError(std::string(kInvalidTestFile) + ": the text has no END line");
        if (line == kParagraphEnd)
            break;
        indent(7, line);
        endLine();
        ++ReportLine;
    }
}

// The check that marked the answers, its count, and its text from the checks table.
void Report::responseCheckText() {
    const ResponseCheck check = r_.Response.marked;
    const auto i = static_cast<std::size_t>(check);
    // The checks table is optional data, but a report marked by a check cannot be written without
    // it.
    if (!data_.tables.responseChecks)
        throw ScoringError(std::string("The answers were marked by a response check, but ") +
                           kResponseChecksFile + " was not read for the report");
    const ResponseChecks& checks = *data_.tables.responseChecks;
    // With a count of 12, 40 pairs and marking from 10, the heading ends ": 12 of 40 pairs; a test
    // is marked from 10".
    indent(7, "RESPONSE CHECK " + std::string(ResponseCheckName(check)) + ": " +
                  std::to_string(r_.Response.count[i]) + " of " +
                  std::to_string(checks.pairsFor(check)) + " pairs; a test is marked from " +
                  std::to_string(checks.markFrom[i]));
    endLine();
    endLine();
    ReportLine += 2;
    for (const std::string& line : checks.text[i]) {
        indent(7, line);
        endLine();
        ++ReportLine;
    }
}

} // namespace

// A fresh Report for each call, so nothing carries over between clients except the text cache in
// `data`.
std::string ComposeReport(const ScoringData& data, const ScoringInput& in, const ScoreResult& r,
                          const ReportOptions& options, const FileSystem& files) {
    return Report(data, in, r, files).write(options);
}

} // namespace qvoj
