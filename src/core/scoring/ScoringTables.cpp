/*
 * Reads the two positional text files a scoring run depends on, in the exact order their values
 * stand, through a DelimitedReader that keeps the file position and fails with the file name and a
 * description of the value. ParseScoringTables fills, in file order, the report items, the scoring
 * keys, the item-scale norms of the six gender and group pairs, the STRESS COPING thresholds and
 * norms, the scale item lists, the floor items and the truthfulness corrections. ParseReportTexts
 * compares the opening label texts with the program's own tables, checks the range names, then
 * takes one text per line up to a required end. LoadScoringTables parses both files, adds the
 * response checks and keeps the paths of the texts read later.
 */
#include "core/scoring/ScoringTables.h"

#include "core/base/CodeTables.h"
#include "core/base/InputFile.h"
#include "core/base/Text.h"
#include "core/scoring/DelimitedText.h"
#include "core/scoring/ScoringError.h"
#include "core/testing/TestSpec.h"

#include <span>

namespace qvoj {

namespace {

using std::to_string;

// Indexed by norm gender 1..2; entry 0 keeps the table numbering.
const char* const kGenderNames[] = {"", "male", "female"};

// For example, groupName(2, 3) gives "female group 3"; g must be 1 or 2, the only indices
// kGenderNames has past its unused 0.
std::string groupName(int g, int h) {
    return std::string(kGenderNames[g]) + " group " + to_string(h);
}

// Codes 0..n of each key block: blocks 1 and 2 are section 1, blocks 3, 4, 5 sections 2, 3, 4.
constexpr std::array<int, kKeyBlocks + 1> kBlockMaxCode = {0, 2, 2, 4, 2, 4};

// The report reads positions 1..44 of the report items as item numbers; the rest of the
// list is carried in the file but never used.
constexpr int kReportItemsUsed = 44;

// Unlike the other label tables, this one has no leading "N/A", so labelTexts takes it whole
// instead of dropping entry 0.
constexpr std::array<std::string_view, 5> kMaritalLabels = {"Single", "Married", "Divorced",
                                                            "Separated", "Widowed"};

// The 21 label texts the report texts file opens with: genders, ethnicities, education
// levels and marital states, each table without its "N/A".
std::vector<std::string_view> labelTexts() {
    std::vector<std::string_view> out;
    // The tables are appended in the order the file holds them, so reordering them here would
    // shift every later position compared in ParseReportTexts.
    for (std::span<const std::string_view> table :
         {std::span<const std::string_view>(kGenderLabels).subspan(1),
          std::span<const std::string_view>(kRaceLabels).subspan(1),
          std::span<const std::string_view>(kEducationLabels).subspan(1),
          std::span<const std::string_view>(kMaritalLabels)})
        out.insert(out.end(), table.begin(), table.end());
    return out;
}

// Keys a range name may not take: the fixed paragraph keys and the paragraph end.
constexpr std::array<std::string_view, 5> kReservedKeys = {
    kFixedParagraphKeys[0], kFixedParagraphKeys[1], kFixedParagraphKeys[2], kFixedParagraphKeys[3],
    kParagraphEnd};

// A text quoted in a message.
std::string shown(std::string_view v) {
    // The quotes show leading or trailing blanks of a value in the message.
    return "\"" + printableText(v) + "\"";
}

} // namespace

ScoringTables ParseScoringTables(std::string_view bytes, const std::string& fileName) {
    DelimitedReader in(bytes, fileName);
    ScoringTables t;

    in.skipLine("the caption line before the report items");
    for (int i = 1; i <= kReportItemCount; ++i) {
        const auto what = [&] {
            return "report item " + to_string(i) + " of " + to_string(kReportItemCount);
        };
        // Only positions 1..44 are range-checked as item numbers; positions 45..57 are still read,
        // so the reader stays aligned, but take any integer.
        t.ReportItems[i] = i <= kReportItemsUsed ? in.readInt(what, 1, kItems) : in.readInt(what);
    }

    in.skipLine("the caption line before the scoring keys");
    // Block b reads codes 0..kBlockMaxCode[b], 3+3+5+3+5 = 19 values in all; the unread higher
    // codes keep empty strings.
    for (int b = 1; b <= kKeyBlocks; ++b)
        for (int code = 0; code <= kBlockMaxCode[b]; ++code)
            t.ScoringKey[b][code] = in.readValue([&] {
                return "the scoring key of block " + to_string(b) + ", answer code " +
                       to_string(code);
            });

    // Male groups 1..3, then female groups 1..3, each with its own caption line and five scales.
    for (int g = 1; g <= kNormGenders; ++g)
        for (int h = 1; h <= kNormGroups; ++h) {
            NormGroup& n = t.Norms[g][h];
            in.skipLine([&] { return "the caption line of the norms of " + groupName(g, h); });
            for (int s = 1; s <= kItemScaleCount; ++s) {
                const auto table = [&] {
                    return "the norms of " + groupName(g, h) + ", " + std::string(kScales[s].name);
                };
                // NormMax sets how many percentiles follow: 0 reads none, 12 reads raw scores
                // 1..12; NormTable[s][0] is never read and stays 0.
                n.NormMax[s] = in.readInt([&] { return "the highest raw score of " + table(); }, 0,
                                          kMaxNormRaw);
                for (int raw = 1; raw <= n.NormMax[s]; ++raw)
                    n.NormTable[s][raw] = in.readInt(
                        [&] {
                            return "the percentile of raw score " + to_string(raw) + " in " +
                                   table();
                        },
                        0, 99);
            }
        }

    // The thresholds carry no range check, unlike the STRESS COPING percentiles read after them.
    in.skipLine("the caption line before the STRESS COPING thresholds");
    for (int k = 1; k <= kStressThresholds; ++k)
        t.StressThreshold[k] = in.readInt([&] {
            return "STRESS COPING threshold " + to_string(k) + " of " +
                   to_string(kStressThresholds);
        });

    for (int g = 1; g <= kNormGenders; ++g)
        for (int h = 1; h <= kNormGroups; ++h) {
            in.skipLine([&] {
                return "the caption line of the STRESS COPING norms of " + groupName(g, h);
            });
            // These 44 percentiles go into the same NormGroup as the item-scale norms of that
            // gender and group.
            for (int k = 1; k <= kStressIntervals; ++k)
                t.Norms[g][h].StressNorm[k] = in.readInt(
                    [&] {
                        return "STRESS COPING percentile " + to_string(k) + " of " +
                               to_string(kStressIntervals) + " for " + groupName(g, h);
                    },
                    0, 99);
        }

    for (int s = 1; s <= kItemScaleCount; ++s) {
        const std::string scale(kScales[s].name);
        in.skipLine([&] { return "the caption line before the items of " + scale; });
        // The count, 0..40, both sizes the list and says how many item numbers follow; 0 leaves
        // the scale with no items.
        const int count =
            in.readInt([&] { return "the number of items of " + scale; }, 0, kMaxScaleItems);
        t.ScaleItems[s].resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            t.ScaleItems[s][static_cast<std::size_t>(i)] = in.readInt(
                [&] {
                    return "item " + to_string(i + 1) + " of " + to_string(count) + " of " + scale;
                },
                1, kItems);
    }

    in.skipLine("the caption line before the floor items");
    for (int i = 1; i <= kFloorItemCount; ++i)
        t.FloorItems[i] = in.readInt(
            [&] { return "floor item " + to_string(i) + " of " + to_string(kFloorItemCount); }, 1,
            kItems);

    in.skipLine("the caption line before the truthfulness corrections");
    // Scales 2..6, nine bands each, 45 values; the TRUTHFULNESS row and band 0 stay zero.
    for (int s = kAlcohol; s <= kStressCoping; ++s)
        for (int b = 1; b <= kTruthBands; ++b)
            t.TruthCorrection[s][b] = in.readInt([&] {
                return "the truthfulness correction of " + std::string(kScales[s].name) +
                       ", band " + to_string(b);
            });
    return t;
}

ReportTexts ParseReportTexts(std::string_view bytes, const std::string& fileName) {
    DelimitedReader in(bytes, fileName);
    ReportTexts t;
    // The label texts of the client fields come first. The report prints the program's own
    // label tables, but the texts stand in a fixed order, so they show whether the file
    // starts where it should.
    const std::vector<std::string_view> labels = labelTexts();
    // Each value must match its label byte for byte; a shifted or edited line fails here, before
    // any range name is read.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string what =
            "label text " + to_string(i + 1) + " of " + to_string(labels.size());
        const std::string value = in.readValue(what);
        if (value != labels[i])
            in.fail(what + " should be " + shown(labels[i]) + ", found " + shown(value));
    }
    for (int r = 1; r <= 4; ++r) {
        const std::string what = "range name " + to_string(r) + " of 4";
        t.RangeName[r] = in.readValue(what);
        // Kept so that messages raised after parsing can point at the line of the range name.
        t.rangeNameLine[r] = in.lastLine();
        if (t.RangeName[r].empty())
            in.fail(what + " is empty");
        // For example, names "LOW", "MEDIUM", "LOW" fail at r = 3, naming range name 1.
        for (int earlier = 1; earlier < r; ++earlier)
            if (t.RangeName[r] == t.RangeName[earlier])
                in.fail(what + " is " + shown(t.RangeName[r]) + ", the same as range name " +
                        to_string(earlier));
    }
    // The low and problem range names are paragraph keys beside the fixed ones.
    for (int r : {1, 3})
        for (std::string_view reserved : kReservedKeys)
            if (t.RangeName[r] == reserved)
                in.fail("range name " + to_string(r) + " of 4 cannot be " + shown(reserved) +
                        ": that is the key of another paragraph");
    // The range names are read as values, but the texts that follow are read as whole lines;
    // without this check the rest of the fourth name's line would become statement 1.
    if (!in.atLineStart())
        in.fail("more values follow range name 4 of 4 on its line; the significant-item "
                "statements start on the next line");

    const auto line = [&](const std::string& what) {
        std::string text = in.readLine(what);
        // A line of only blanks and tabs counts as empty.
        if (text.find_first_not_of(" \t") == std::string::npos)
            in.fail(what + " is empty");
        return text;
    };
    // The file interleaves the two parts of ItemStatement: statements 1..44, then the 36 answer
    // texts, then statements 45..54.
    for (int i = 1; i <= 44; ++i)
        t.ItemStatement[i] = line("significant-item statement " + to_string(i) + " of 44");
    for (int i = 1; i <= kChoiceTextCount; ++i)
        t.ChoiceText[i] = line("multiple-choice answer text " + to_string(i) + " of " +
                               to_string(kChoiceTextCount));
    // Statement 45 is treatment-need statement 1, 54 is statement 10.
    for (int i = 45; i <= kItemStatementCount; ++i)
        t.ItemStatement[i] = line("treatment-need statement " + to_string(i - 44) + " of 10");
    // 21 + 4 + 44 + 36 + 10 = 115 texts; any line after the last one is refused.
    in.expectEnd("more lines follow treatment-need statement 10 of 10, the last text of the "
                 "file (21 label texts, 4 range names, 44 statements, 36 answer texts and 10 "
                 "treatment needs)");
    return t;
}

std::string ReadProgramText(const FileSystem& files, const std::string& path,
                            std::string_view fileName) {
    // Only FileError is turned into ScoringError; any other exception passes through as it is.
    try {
        CheckInputFile(path, kMaxTextFileBytes);
        return files.readAll(path);
    } catch (const FileError& e) {
        // The system's message names the path; the file name leads for a reader who does not
        // know which file the run was after.
        throw ScoringError(std::string(fileName) + " cannot be read: " + e.what());
    }
}

// The scoring tables are parsed before the report texts, so a fault in QVOJB.TXT is reported
// first; the paragraph, invalid-test and footer files are only located here.
ScoringData LoadScoringTables(const ProgramPaths& paths, const FileSystem& files) {
    ScoringData d;
    d.tables = ParseScoringTables(
        ReadProgramText(files, paths.programFile(kScoringTablesFile), kScoringTablesFile));
    // Set after parsing, since ParseScoringTables leaves responseChecks empty.
    d.tables.responseChecks = LoadResponseChecks(paths, files);
    d.texts = ParseReportTexts(
        ReadProgramText(files, paths.programFile(kReportTextsFile), kReportTextsFile));
    for (int s = 1; s <= kScaleCount; ++s)
        d.paragraphPaths[s] = paths.programFile(std::string(kScales[s].paragraphFile));
    d.invalidTestPath = paths.programFile(kInvalidTestFile);
    d.footerNotePath = paths.programFile(kFooterNoteFile);
    return d;
}

} // namespace qvoj
