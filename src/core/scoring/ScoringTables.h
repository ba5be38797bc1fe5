#pragma once
// The scoring tables (QVOJB.TXT) and the report texts (QVORPT2.TXT), both read from the
// program folder at the start of every scoring run, so an edited table takes effect at the
// next report. Arrays are indexed as the tables are numbered: scale 1..6, item 1..149,
// position 1..n; index 0 is unused.
#include "core/base/FileSystem.h"
#include "core/base/ProgramPaths.h"
#include "core/scoring/ResponseChecks.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

inline constexpr int kScaleCount = 6;
inline constexpr int kItemScaleCount = 5; // scales 1..5 score an item list
inline constexpr int kTruthfulness = 1, kAlcohol = 2, kControl = 3, kDrugs = 4, kViolence = 5,
                     kStressCoping = 6;

struct ScaleInfo {
    std::string_view name;          // ScaleName
    std::string_view paragraphFile; // the scale's paragraph file in the program folder
};

// In scale order; entry 0 is unused.
inline constexpr std::array<ScaleInfo, kScaleCount + 1> kScales = {{
    {"", ""},
    {"TRUTHFULNESS", "QVOVA.TXT"},
    {"ALCOHOL", "QVOAL.TXT"},
    {"CONTROL", "QVOCL.TXT"},
    {"DRUGS", "QVODG.TXT"},
    {"VIOLENCE", "QVOVI.TXT"},
    {"STRESS COPING", "QVOSC.TXT"},
}};

inline constexpr const char* kScoringTablesFile = "QVOJB.TXT";
inline constexpr const char* kReportTextsFile = "QVORPT2.TXT";
inline constexpr const char* kInvalidTestFile = "INVAL.TXT";
// Optional: its first line replaces the second footer line of the report (see ReportWriter.h).
inline constexpr const char* kFooterNoteFile = "FOOTER.TXT";

inline constexpr int kReportItemCount = 57;
inline constexpr int kFloorItemCount = 57;
inline constexpr int kMaxScaleItems = 40;
inline constexpr int kMaxNormRaw = 99;
inline constexpr int kStressThresholds = 45;
inline constexpr int kStressIntervals = 44;
inline constexpr int kTruthBands = 9;
inline constexpr int kKeyBlocks = 5;
inline constexpr int kNormGenders = 2, kNormGroups = 3;

struct NormGroup {
    std::array<int, kItemScaleCount + 1> NormMax{};
    // [scale 1..5][raw score 0..99]; raw score 0 is always percentile 0.
    std::array<std::array<int, kMaxNormRaw + 1>, kItemScaleCount + 1> NormTable{};
    std::array<int, kStressIntervals + 1> StressNorm{}; // [interval 1..44]
};

struct ScoringTables {
    std::array<int, kReportItemCount + 1> ReportItems{};
    // [block 1..5][answer code 0..4]; codes above the block's section maximum stay empty
    // and so earn no points. (No "{}" here: the strings start empty anyway, and with it
    // Clang 14 crashes on every default-made ScoringTables.)
    std::array<std::array<std::string, 5>, kKeyBlocks + 1> ScoringKey;
    // [norm gender 1..2][norm group 1..3]
    std::array<std::array<NormGroup, kNormGroups + 1>, kNormGenders + 1> Norms{};
    std::array<int, kStressThresholds + 1> StressThreshold{};
    std::array<std::vector<int>, kItemScaleCount + 1> ScaleItems{};
    std::array<int, kFloorItemCount + 1> FloorItems{};
    // [scale 2..6][band 1..9]
    std::array<std::array<int, kTruthBands + 1>, kScaleCount + 1> TruthCorrection{};
    // The response-validity checks (QVORV.TXT), when the program folder holds them; not part
    // of QVOJB.TXT.
    std::optional<ResponseChecks> responseChecks;
};

inline constexpr int kItemStatementCount = 54; // 44 significant items, 10 treatment needs
inline constexpr int kChoiceTextCount = 36;    // four answers of each of items 141..149

// The paragraph keys of the medium and maximum ranges; the low and problem ranges are keyed
// by their range names.
inline constexpr std::array<std::string_view, 4> kFixedParagraphKeys = {
    "MEDIUM-LOW", "MEDIUM-HIGH", "MAXIMUM-LOW", "MAXIMUM-HIGH"};
inline constexpr std::string_view kParagraphEnd = "END";

struct ReportTexts {
    std::array<std::string, 5> RangeName{}; // [1..4]: low, medium, problem, maximum
    std::array<std::string, kItemStatementCount + 1> ItemStatement{};
    std::array<std::string, kChoiceTextCount + 1> ChoiceText{};
    // The line of the file each range name stands on, for messages (0: not from a file).
    std::array<int, 5> rangeNameLine{};
};

// Everything a run reads before scoring, with the paths of the texts read while the report
// is written: each is read when a report first needs it, once per run (a run that writes
// many reports, as qvoj-report --all does, reads each once; the program reads the tables
// and texts again for every report).
struct ScoringData {
    ScoringTables tables;
    ReportTexts texts;
    std::array<std::string, kScaleCount + 1> paragraphPaths{};
    std::string invalidTestPath;
    std::string footerNotePath; // may name a file that does not exist
    // The texts read so far in this run, by path; nothing for a file that is not there.
    mutable std::map<std::string, std::optional<std::string>> textsRead;
};

// The contents of the two files. Throw ScoringError naming the file, the line and the value
// or table at fault; `fileName` is used in messages only. The report texts are positional,
// so their layout is checked whole: the label texts are the program's own, in order; the
// range names are present, distinct and end their line; no statement or answer text is
// empty; and nothing follows the last treatment-need statement. A line too many or too few
// is refused, rather than every later text printed under the wrong item.
ScoringTables ParseScoringTables(std::string_view bytes,
                                 const std::string& fileName = kScoringTablesFile);
ReportTexts ParseReportTexts(std::string_view bytes,
                             const std::string& fileName = kReportTextsFile);

// Reads both files from the program folder, and the response-validity checks when the folder
// holds them. Throws ScoringError (a missing or unreadable file included).
ScoringData LoadScoringTables(const ProgramPaths& paths, const FileSystem& files);

// A text file of the program folder, whole; ScoringError when it cannot be read.
std::string ReadProgramText(const FileSystem& files, const std::string& path,
                            std::string_view fileName);

} // namespace qvoj
