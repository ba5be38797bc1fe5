#pragma once
// Response-validity checks: whether the answers can be read at all. The truthfulness rule
// catches 93 or more True answers; these checks catch what it cannot: answers given at
// random or without reading, and agreeing (or disagreeing) with nearly everything.
//
// They are driven by an optional table in the program folder, QVORV.TXT: pairs of items
// whose answers contradict each other when given together ("I have never been drunk" and
// "I have been drunk more than ten times"), the number of contradicted pairs that marks a
// record, and the text the report prints when it does. Without the file nothing is checked
// and every report is what it was.
//
// Three counts are kept. Every listed pair answered as listed counts as INCONSISTENT. A pair
// whose listed answers both agree with their statements (True, Yes, Very Often) also counts as
// YEA-SAYING, and one whose listed answers both deny them (False, No, Rare or Never) as
// NAY-SAYING; the numbered answers of section 4 lean neither way. An unanswered item never
// counts.
#include "core/base/FileSystem.h"
#include "core/base/ProgramPaths.h"
#include "core/testing/TestSpec.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

inline constexpr const char* kResponseChecksFile = "QVORV.TXT";

enum class ResponseCheck { None = 0, Inconsistent = 1, YeaSaying = 2, NaySaying = 3 };
inline constexpr int kResponseCheckCount = 3;

// The answer code that agrees with an item's statement (True, Yes, Very Often) and the one
// that denies it (False, No, Rare or Never); 0 for a section-4 item, whose answers do neither.
int AgreeingCode(int item);
int DenyingCode(int item);

// "INCONSISTENT", "YEA-SAYING", "NAY-SAYING" (the names the file, the report, the scores and
// the spreadsheet use); "" for None.
std::string_view ResponseCheckName(ResponseCheck check);

// The report prints the check's text from column 8 in the one-page invalid form: lines of at
// most 73 characters, and few enough that the page holds them with the answers.
inline constexpr std::size_t kCheckTextWidth = 80 - 7;
inline constexpr int kCheckTextMaxLines = 24;

struct CheckPair {
    int first = 0, second = 0;                             // item numbers 1..149
    unsigned firstCodes = 0, secondCodes = 0;              // bit c set: answer code c counts
    ResponseCheck direction = ResponseCheck::Inconsistent; // or YeaSaying / NaySaying
    int line = 0;                                          // line of the file, for messages
};

struct ResponseChecks {
    std::vector<CheckPair> pairs;
    // [check 1..3]: the count from which a record is marked; 0 when the file sets none (the
    // check is then counted but never marks).
    std::array<int, kResponseCheckCount + 1> markFrom{};
    // [check 1..3]: the lines the report prints when that check marks a record.
    std::array<std::vector<std::string>, kResponseCheckCount + 1> text;

    // Number of pairs that count for a check.
    int pairsFor(ResponseCheck check) const;
};

struct ResponseCheckResult {
    bool checked = false;                             // the program folder holds the table
    std::array<int, kResponseCheckCount + 1> count{}; // [check 1..3]
    // The check that marks the record, None when none does. Yea- or nay-saying comes before
    // inconsistency: such answers contradict many pairs too, and the narrower name says more.
    ResponseCheck marked = ResponseCheck::None;
};

// The table's contents. Throws ScoringError naming the file and the line at fault.
ResponseChecks ParseResponseChecks(std::string_view bytes,
                                   const std::string& fileName = kResponseChecksFile);

// The table of the program folder, or nothing when the folder does not hold it. Throws
// ScoringError when the file is there but cannot be read or used.
std::optional<ResponseChecks> LoadResponseChecks(const ProgramPaths& paths,
                                                 const FileSystem& files);

// The counts and the mark of one set of answers ([1..149], 0 = no answer).
ResponseCheckResult CheckResponses(const std::array<int, kItems + 1>& answerCode,
                                   const ResponseChecks& checks);

} // namespace qvoj
