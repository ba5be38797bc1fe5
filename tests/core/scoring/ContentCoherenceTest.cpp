// The shipped test content (question bank, scoring tables, report texts) must be one coherent
// instrument: the lists name items that score on their scale, the keys reward the problem
// answer and never the favourable one, and the built-in and opposite records land where a
// clinician expects them.
#include "core/base/FileSystem.h"
#include "core/base/ProgramPaths.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/clients/ClientRecord.h"
#include "core/scoring/ReportWriter.h"
#include "core/scoring/ResponseSimulation.h"
#include "core/scoring/ScoringEngine.h"
#include "core/scoring/ScoringTables.h"
#include "core/testing/QuestionBank.h"
#include "core/testing/TestSpec.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qvoj {
namespace {

const std::string kDataDir = QVOJ_SOURCE_DIR "/data";
const std::string kBankPath = QVOJ_PROGRAM_DIR "/QVOJ.mdb";

const ScoringData& shippedData() {
    static const ScoringData data = LoadScoringTables(ProgramPaths(kDataDir), systemFileSystem());
    return data;
}
const ScoringTables& tables() {
    return shippedData().tables;
}

int blockOf(int item) {
    if (item <= 50)
        return 1;
    if (item <= 97)
        return 2;
    if (item <= 130)
        return 3;
    if (item <= 140)
        return 4;
    return 5;
}
int positionInBlock(int item) {
    static constexpr int kBlockStart[] = {0, 1, 51, 98, 131, 141};
    return item - kBlockStart[blockOf(item)] + 1;
}
int points(int item, int code) {
    const std::string& key = tables().ScoringKey[blockOf(item)][code];
    const auto p = static_cast<std::size_t>(positionInBlock(item) - 1);
    if (p >= key.size() || key[p] < '0' || key[p] > '9')
        return 0;
    return key[p] - '0';
}
int maxPoints(int item) {
    int best = 0;
    for (int code = 0; code <= kMaxAnswerCode[sectionOf(item)]; ++code)
        best = std::max(best, points(item, code));
    return best;
}
bool onScale(int scale, int item) {
    const auto& list = tables().ScaleItems[scale];
    return std::find(list.begin(), list.end(), item) != list.end();
}

int nonDeviantCode(int item) {
    return kNonDeviantAnswers[static_cast<std::size_t>(item - 1)] - '0';
}

// The exact opposite of the built-in record: True and False swapped, frequencies mirrored,
// every program wanted, the least favourable situation on section 4.
std::string oppositeAnswers() {
    std::string answers(kNonDeviantAnswers);
    for (int item = 1; item <= kItems; ++item) {
        char& c = answers[static_cast<std::size_t>(item - 1)];
        switch (sectionOf(item)) {
        case 1:
            c = c == '1' ? '2' : '1';
            break;
        case 2:
            c = static_cast<char>('5' - (c - '0'));
            break;
        default:
            c = '1';
            break;
        }
    }
    return answers;
}

// A youth with every problem who answers candidly: the opposite answers everywhere but on the
// truthfulness items, answered as the built-in record (no virtue claimed, every fault admitted).
std::string candidHighRiskAnswers() {
    std::string answers = oppositeAnswers();
    for (int item : tables().ScaleItems[kTruthfulness])
        answers[static_cast<std::size_t>(item - 1)] =
            kNonDeviantAnswers[static_cast<std::size_t>(item - 1)];
    return answers;
}

ClientRecord recordWith(std::string_view answers, int gender, int race) {
    ClientRecord record;
    FillNonDeviantRecord(record, "03/14/2026");
    record.set(Field::Answers, answers);
    record.set(Field::Gender, std::to_string(gender));
    record.set(Field::Race, std::to_string(race));
    return record;
}

void setCourt(ClientRecord& record) {
    record.set(Field::AlcoholArrests, "2");
    record.set(Field::DrugArrests, "3");
    record.set(Field::DVArrests, "1");
    record.set(Field::Assaults, "2");
    record.set(Field::JuvHearings, "3");
    record.set(Field::Detention, "2");
    record.set(Field::Probation, "2");
}

// Male and female norms in each ethnicity group (1 Caucasian, 2 Black, 3 Hispanic, 5 another
// ethnicity, scored on group 1).
const std::vector<std::pair<int, int>> kNormCases = {{1, 1}, {1, 2}, {1, 3}, {1, 5},
                                                     {2, 1}, {2, 2}, {2, 3}, {2, 5}};

ScoreResult score(const ClientRecord& record) {
    return ScoreClient(PrepareClientForScoring(record, 1), tables());
}

// ---------------------------------------------------------------------------------------
// Question bank

TEST(ContentCoherence, BothLanguageTablesHoldEveryItemInTheFormatOfItsSection) {
    const QuestionBank bank(kBankPath);
    ASSERT_EQ(bank.languages(), (std::vector<std::string>{"English", "Spanish"}));
    const QuestionTable english = bank.readTable("English");
    const QuestionTable spanish = bank.readTable("Spanish");
    ASSERT_EQ(english.rowCount(), kItems);
    ASSERT_EQ(spanish.rowCount(), kItems);

    const AnswerType sectionType[] = {AnswerType::TrueFalse, AnswerType::TrueFalse,
                                      AnswerType::Frequency4, AnswerType::YesNo,
                                      AnswerType::Numbered4};
    const char* answerField[] = {"", "ANSWER1", "ANSWER2", "ANSWER3", "ANSWER4", "ANSWER5"};
    const char* audioField[] = {
        "", "ChoiceAudio1", "ChoiceAudio2", "ChoiceAudio3", "ChoiceAudio4", "ChoiceAudio5"};
    for (int item = 1; item <= kItems; ++item) {
        SCOPED_TRACE("item " + std::to_string(item));
        const int row = item - 1;
        const AnswerType type = DeriveAnswerType(english.field(row, "ANSWER2"));
        EXPECT_EQ(type, sectionType[sectionOf(item)]);
        for (const QuestionTable* table : {&english, &spanish}) {
            EXPECT_EQ(table->field(row, "ID"), std::to_string(item)) << table->name();
            EXPECT_FALSE(table->field(row, "TestQuestion").empty()) << table->name();
            EXPECT_FALSE(table->field(row, "QuestionAudio").empty()) << table->name();
            for (int k = 1; k <= 5; ++k) {
                const bool offered = k <= choiceCount(type);
                EXPECT_EQ(table->field(row, answerField[k]).empty(), !offered)
                    << table->name() << " " << answerField[k];
                EXPECT_EQ(table->field(row, audioField[k]).empty(), !offered)
                    << table->name() << " " << audioField[k];
            }
        }
    }
}

TEST(ContentCoherence, CommonAnswersReadTheSameInEveryItemOfASection) {
    const QuestionBank bank(kBankPath);
    struct Case {
        const char* table;
        int section;
        std::vector<std::string> answers; // UTF-8
    };
    const std::vector<Case> cases = {
        {"English", 1, {"True", "False"}},
        {"English", 2, {"Rare or Never", "Sometimes", "Often", "Very Often"}},
        {"English", 3, {"Yes", "No"}},
        {"Spanish", 1, {"Cierto", "Falso"}},
        {"Spanish", 2, {"Raro o Nunca", "Hay veces", "Frecuente", "Muy frecuente"}},
        {"Spanish", 3, {"S\u00ed", "No"}},
    };
    for (const Case& c : cases) {
        const QuestionTable table = bank.readTable(c.table);
        for (int item = firstItemOf(c.section); item <= lastItemOf(c.section); ++item)
            for (std::size_t k = 0; k < c.answers.size(); ++k)
                EXPECT_EQ(fromSingleByte(table.field(item - 1, "ANSWER" + std::to_string(k + 1))),
                          c.answers[k])
                    << c.table << " item " << item;
    }
}

TEST(ContentCoherence, SpanishSourceUsesOnlyCharactersOfTheSingleByteSet) {
    const std::string source = systemFileSystem().readAll(kDataDir + "/questions/Spanish.tsv");
    const std::string converted = toSingleByte(source);
    // A character without a single-byte form would have become "?".
    EXPECT_EQ(std::count(converted.begin(), converted.end(), '?'),
              std::count(source.begin(), source.end(), '?'));
    EXPECT_NE(converted.find("\xF1"), std::string::npos) << "expected at least one n with tilde";
}

// ---------------------------------------------------------------------------------------
// Scoring tables

TEST(ContentCoherence, ScaleItemsEarnPointsOnlyForTheProblemAnswer) {
    std::set<int> scored;
    for (int scale = kTruthfulness; scale <= kViolence; ++scale) {
        const auto& list = tables().ScaleItems[scale];
        EXPECT_LE(list.size(), static_cast<std::size_t>(kMaxScaleItems));
        for (int item : list) {
            SCOPED_TRACE("scale " + std::to_string(scale) + " item " + std::to_string(item));
            EXPECT_EQ(points(item, 0), 0) << "an unanswered item earns nothing";
            EXPECT_EQ(points(item, nonDeviantCode(item)), 0)
                << "the favourable answer earns nothing";
            EXPECT_GT(maxPoints(item), 0) << "a listed item can earn points";
            EXPECT_LE(maxPoints(item), 3);
            scored.insert(item);
        }
    }
    // Every true/false statement belongs to a scale; STRESS COPING's two sets are scored by
    // their ratio, not by the keys.
    for (int item = 1; item <= kSectionEnd[1]; ++item)
        EXPECT_TRUE(scored.count(item)) << "item " << item << " is on no scale";
    for (int item = firstItemOf(2); item <= 127; ++item)
        EXPECT_FALSE(scored.count(item)) << "item " << item;
    // An item on no list (the programs, the family-argument and outlook answers) has no points
    // left in the keys: taking an item off a scale takes it out of the keys as well.
    for (int item = 1; item <= kItems; ++item) {
        if (!scored.count(item)) {
            EXPECT_EQ(maxPoints(item), 0) << "item " << item;
        }
    }
}

TEST(ContentCoherence, ReportAndFloorPositionsNameItemsOfTheirScale) {
    struct Slice {
        const char* what;
        const std::array<int, 58>* list;
        int first, last, scale, minPoints;
    };
    const std::vector<Slice> slices = {
        {"report ALCOHOL", &tables().ReportItems, 1, 12, kAlcohol, 1},
        {"report DRUGS", &tables().ReportItems, 13, 25, kDrugs, 1},
        {"report DOMESTIC VIOLENCE", &tables().ReportItems, 26, 37, kViolence, 1},
        {"report CONTROL", &tables().ReportItems, 38, 44, kControl, 1},
        {"floor ALCOHOL", &tables().FloorItems, 1, 14, kAlcohol, 2},
        {"floor CONTROL", &tables().FloorItems, 15, 23, kControl, 2},
        {"floor DRUGS", &tables().FloorItems, 24, 38, kDrugs, 2},
        {"floor VIOLENCE", &tables().FloorItems, 39, 57, kViolence, 2},
    };
    for (const Slice& s : slices) {
        std::set<int> seen;
        for (int p = s.first; p <= s.last; ++p) {
            const int item = (*s.list)[static_cast<std::size_t>(p)];
            EXPECT_TRUE(onScale(s.scale, item)) << s.what << " position " << p << " item " << item;
            // A floor item that can never earn 2 or 3 points would never count.
            EXPECT_GE(maxPoints(item), s.minPoints) << s.what << " position " << p;
            EXPECT_TRUE(seen.insert(item).second) << s.what << " repeats item " << item;
        }
    }
    // Positions 45-57 are read but not printed; they still name scored items.
    for (int p = 45; p <= kReportItemCount; ++p)
        EXPECT_GT(maxPoints(tables().ReportItems[static_cast<std::size_t>(p)]), 0) << p;
}

TEST(ContentCoherence, NormTablesRiseWithTheRawScoreAndCoverEveryAttainableScore) {
    const int courtPoints[] = {0, 0, 4, 0, 4, 30};
    for (int scale = kTruthfulness; scale <= kViolence; ++scale) {
        int attainable = 0;
        for (int item : tables().ScaleItems[scale])
            attainable += maxPoints(item);
        if (scale != kTruthfulness) {
            int correction = 0;
            for (int band = 1; band <= kTruthBands; ++band)
                correction = std::max(correction, tables().TruthCorrection[scale][band]);
            attainable += courtPoints[scale] + correction;
        }
        for (int g = 1; g <= kNormGenders; ++g)
            for (int h = 1; h <= kNormGroups; ++h) {
                SCOPED_TRACE("scale " + std::to_string(scale) + " norms " + std::to_string(g) +
                             "/" + std::to_string(h));
                const NormGroup& norms = tables().Norms[g][h];
                EXPECT_GE(norms.NormMax[scale], attainable);
                for (int raw = 1; raw <= norms.NormMax[scale]; ++raw) {
                    EXPECT_GE(norms.NormTable[scale][raw], norms.NormTable[scale][raw - 1]) << raw;
                    EXPECT_LE(norms.NormTable[scale][raw], 99) << raw;
                }
            }
    }
}

// Only too many True answers or omitted items make a test invalid: the most guarded answers
// to the truthfulness items stop below 95.
TEST(ContentCoherence, TruthfulnessItemsAloneNeverMakeATestInvalid) {
    int attainable = 0;
    for (int item : tables().ScaleItems[kTruthfulness])
        attainable += maxPoints(item);
    for (int g = 1; g <= kNormGenders; ++g)
        for (int h = 1; h <= kNormGroups; ++h)
            EXPECT_LT(tables().Norms[g][h].NormTable[kTruthfulness][attainable], 95)
                << "norms " << g << "/" << h;
}

// The norms are illustrative: until real ones replace them they must not move a client across
// risk ranges by ethnicity, so the three groups of a gender share one table.
TEST(ContentCoherence, IllustrativeNormsAreTheSameForEveryEthnicity) {
    for (int g = 1; g <= kNormGenders; ++g)
        for (int h = 2; h <= kNormGroups; ++h) {
            const NormGroup& first = tables().Norms[g][1];
            const NormGroup& other = tables().Norms[g][h];
            EXPECT_EQ(other.NormMax, first.NormMax) << g << "/" << h;
            EXPECT_EQ(other.NormTable, first.NormTable) << g << "/" << h;
            EXPECT_EQ(other.StressNorm, first.StressNorm) << g << "/" << h;
        }
}

TEST(ContentCoherence, StressTablesBracketEveryRatioAndRankGoodCopingLow) {
    const auto& thr = tables().StressThreshold;
    EXPECT_LT(thr[1], 15);
    EXPECT_GE(thr[kStressThresholds], 240);
    for (int k = 2; k <= kStressThresholds; ++k)
        EXPECT_GT(thr[k], thr[k - 1]) << k;
    for (int g = 1; g <= kNormGenders; ++g)
        for (int h = 1; h <= kNormGroups; ++h) {
            const auto& norm = tables().Norms[g][h].StressNorm;
            for (int k = 2; k <= kStressIntervals; ++k)
                EXPECT_LE(norm[k], norm[k - 1]) << "norms " << g << "/" << h << " interval " << k;
            EXPECT_GE(norm[1], 90) << "the least coping is high risk";
            EXPECT_LT(norm[kStressIntervals], 10) << "the best coping is low risk";
        }
    // A guarded client's claimed coping must not be scored better than it is.
    for (int band = 1; band <= kTruthBands; ++band)
        EXPECT_LE(tables().TruthCorrection[kStressCoping][band], 0) << band;
}

// ---------------------------------------------------------------------------------------
// Report texts

// Statements and answer texts stand in two columns, the left one from column 8 with the right
// one at column 44: at most 35 characters keep a blank between them.
TEST(ContentCoherence, ReportTextsFitTheirColumns) {
    const ReportTexts& texts = shippedData().texts;
    EXPECT_EQ(texts.RangeName,
              (std::array<std::string, 5>{"", "LOW", "MEDIUM", "PROBLEM", "MAXIMUM"}));
    for (int i = 1; i <= 44; ++i) {
        EXPECT_FALSE(texts.ItemStatement[i].empty()) << "statement " << i;
        EXPECT_LE(texts.ItemStatement[i].size(), 35u) << texts.ItemStatement[i];
    }
    for (int i = 45; i <= kItemStatementCount; ++i) {
        EXPECT_FALSE(texts.ItemStatement[i].empty()) << "treatment need " << i;
        EXPECT_LE(texts.ItemStatement[i].size(), 73u) << texts.ItemStatement[i];
    }
    for (int i = 1; i <= kChoiceTextCount; ++i) {
        EXPECT_FALSE(texts.ChoiceText[i].empty()) << "answer text " << i;
        EXPECT_LE(texts.ChoiceText[i].size(), 35u) << texts.ChoiceText[i];
    }
}

// Paragraph lines are printed from column 9 and the invalid-test text from column 8; both
// end within column 80. Every paragraph file holds the six ranges' paragraphs.
TEST(ContentCoherence, ParagraphFilesHoldEveryRangeAndFitThePage) {
    const std::set<std::string> keys = {"LOW",     "MEDIUM-LOW",  "MEDIUM-HIGH",
                                        "PROBLEM", "MAXIMUM-LOW", "MAXIMUM-HIGH"};
    struct File {
        std::string path;
        std::size_t width;
    };
    std::vector<File> files = {{shippedData().invalidTestPath, 80 - 7}};
    for (int s = 1; s <= kScaleCount; ++s)
        files.push_back({shippedData().paragraphPaths[s], 80 - 8});
    for (const File& f : files) {
        SCOPED_TRACE(f.path);
        const std::string text = systemFileSystem().readAll(f.path);
        std::set<std::string> found;
        std::string open; // the key of the paragraph being read
        std::size_t at = 0;
        for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = text.substr(at, end - at);
            EXPECT_LE(line.size(), f.width) << line;
            if (line == "END") {
                open.clear();
            } else if (open.empty() && keys.count(line)) {
                EXPECT_TRUE(found.insert(open = line).second) << line << " twice";
            }
        }
        EXPECT_EQ(at, text.size()) << "every line ends in CR LF";
        EXPECT_TRUE(open.empty()) << open << " has no END";
        if (f.path != shippedData().invalidTestPath) {
            EXPECT_EQ(found, keys);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Whole records

TEST(ContentCoherence, BuiltInNonDeviantRecordIsValidAndLowOnEveryScale) {
    for (const auto& [gender, race] : kNormCases) {
        SCOPED_TRACE("gender " + std::to_string(gender) + " race " + std::to_string(race));
        const ScoreResult r = score(recordWith(kNonDeviantAnswers, gender, race));
        EXPECT_FALSE(ReportIsInvalid(r));
        EXPECT_EQ(r.Response.count, (std::array<int, 4>{}));
        EXPECT_TRUE(r.ambiguous.empty());
        for (int scale = kTruthfulness; scale <= kViolence; ++scale)
            EXPECT_EQ(r.RawScore[scale], 0) << "scale " << scale << " earned points";
        for (int scale = kTruthfulness; scale <= kStressCoping; ++scale)
            EXPECT_LT(r.Percentile[scale], 40) << "scale " << scale;
    }
}

TEST(ContentCoherence, CandidHighRiskRecordWithCourtHistoryIsValidAndHighOnProblemScales) {
    for (const auto& [gender, race] : kNormCases) {
        SCOPED_TRACE("gender " + std::to_string(gender) + " race " + std::to_string(race));
        ClientRecord record = recordWith(candidHighRiskAnswers(), gender, race);
        setCourt(record);
        const ScoreResult r = score(record);
        EXPECT_FALSE(ReportIsInvalid(r));
        EXPECT_EQ(r.Response.count, (std::array<int, 4>{})) << "a candid record contradicts "
                                                               "no pair of the checks";
        EXPECT_LT(r.Percentile[kTruthfulness], 95);
        EXPECT_TRUE(r.ambiguous.empty());
        for (int scale : {kAlcohol, kControl, kDrugs, kViolence, kStressCoping})
            EXPECT_GE(r.Percentile[scale], 70) << "scale " << scale;
    }
}

TEST(ContentCoherence, ReportOfTheCandidHighRiskRecordListsEverySignificantStatement) {
    ClientRecord record = recordWith(candidHighRiskAnswers(), 1, 1);
    setCourt(record);
    const ScoringInput in = PrepareClientForScoring(record, 1);
    const ScoreResult r = ScoreClient(in, tables());
    const std::string report =
        ComposeReport(shippedData(), in, r, ReportOptions{}, systemFileSystem());
    const ReportTexts& texts = shippedData().texts;
    for (int i = 1; i <= kItemStatementCount; ++i)
        EXPECT_NE(report.find(texts.ItemStatement[i]), std::string::npos) << texts.ItemStatement[i];
    for (int item = 141; item <= 149; ++item)
        EXPECT_NE(report.find(texts.ChoiceText[(item - 141) * 4 + 1]), std::string::npos) << item;
    EXPECT_EQ(report.find("Lack of items may be deceptive."), std::string::npos);
}

TEST(ContentCoherence, ReportOfTheNonDeviantRecordListsNoProblem) {
    const ClientRecord record = recordWith(kNonDeviantAnswers, 1, 1);
    const ScoringInput in = PrepareClientForScoring(record, 1);
    const ScoreResult r = ScoreClient(in, tables());
    const std::string report =
        ComposeReport(shippedData(), in, r, ReportOptions{}, systemFileSystem());
    for (int i = 1; i <= 44; ++i)
        EXPECT_EQ(report.find(shippedData().texts.ItemStatement[i]), std::string::npos)
            << shippedData().texts.ItemStatement[i];
    EXPECT_NE(report.find("No treatment needs selected."), std::string::npos);
    // The shipped norms say on paper that they are illustrative.
    EXPECT_NE(report.find("Norms are illustrative"), std::string::npos);
    for (int item = 141; item <= 149; ++item)
        EXPECT_NE(report.find(shippedData().texts.ChoiceText[(item - 141) * 4 + 4]),
                  std::string::npos)
            << item;
}

// Answering True to nearly everything claims every virtue and admits every fault at once. At
// 93 True answers the test is invalid; just below, the truthfulness items lift the profile
// into the range the report marks as inaccurate.
TEST(ContentCoherence, TrueToNearlyEverythingIsMarkedInaccurateOrInvalid) {
    std::string answers(kNonDeviantAnswers);
    std::fill_n(answers.begin(), kSectionEnd[1], '1');
    for (const auto& [gender, race] : kNormCases) {
        SCOPED_TRACE("gender " + std::to_string(gender) + " race " + std::to_string(race));
        EXPECT_TRUE(score(recordWith(answers, gender, race)).InvalidTest);
        std::string nearly = answers;
        for (int item : {2, 3, 4, 7, 8}) // five False answers, none on a truthfulness item
            nearly[static_cast<std::size_t>(item - 1)] = '2';
        const ScoreResult r = score(recordWith(nearly, gender, race));
        EXPECT_FALSE(r.InvalidTest);
        EXPECT_GE(r.Percentile[kTruthfulness], 90);
    }
}

// Violence the youth has seen or suffered at home (someone often hurt in family arguments,
// yelling at home) earns no VIOLENCE points: the scale measures the youth's own violence.
TEST(ContentCoherence, ViolenceAtHomeSufferedByTheYouthEarnsNoViolencePoints) {
    std::string answers(kNonDeviantAnswers);
    answers[145 - 1] = '1';
    answers[118 - 1] = '4';
    const ScoreResult r = score(recordWith(answers, 1, 1));
    EXPECT_EQ(r.RawScore[kViolence], 0);
    EXPECT_EQ(RiskRange(r.Percentile[kViolence]), 1);
}

// A client who admits weekend drinking and nothing else: the alcohol scale separates them from
// the problem-free record without reaching the problem range, and no other scale moves.
TEST(ContentCoherence, WeekendDrinkerScoresMediumOnAlcoholOnly) {
    std::string answers(kNonDeviantAnswers);
    for (int item : {2, 13, 49, 58})
        answers[static_cast<std::size_t>(item - 1)] = '1';
    const ScoreResult r = score(recordWith(answers, 1, 1));
    EXPECT_EQ(RiskRange(r.Percentile[kAlcohol]), 2);
    for (int scale : {kTruthfulness, kControl, kDrugs, kViolence, kStressCoping})
        EXPECT_EQ(RiskRange(r.Percentile[scale]), 1) << "scale " << scale;
}

// ---------------------------------------------------------------------------------------
// Response-validity checks and the answer patterns that used to give a false report

ClientRecord recordWithCodes(const AnswerCodes& codes) {
    std::string answers(kItems, '0');
    for (int item = 1; item <= kItems; ++item)
        answers[static_cast<std::size_t>(item - 1)] =
            static_cast<char>('0' + codes[static_cast<std::size_t>(item)]);
    return recordWith(answers, 1, 1);
}

std::string reportOf(const ClientRecord& record) {
    const ScoringInput in = PrepareClientForScoring(record, 1);
    return ComposeReport(shippedData(), in, ScoreClient(in, tables()), ReportOptions{},
                         systemFileSystem());
}

// The paragraph a scale's percentile takes, as one line of text.
std::string paragraph(int scale, int percentile) {
    const std::string file = systemFileSystem().readAll(shippedData().paragraphPaths[scale]);
    const int range = RiskRange(percentile);
    const std::string key = range == 2   ? (percentile < 56 ? "MEDIUM-LOW" : "MEDIUM-HIGH")
                            : range == 4 ? (percentile < 95 ? "MAXIMUM-LOW" : "MAXIMUM-HIGH")
                                         : shippedData().texts.RangeName[range];
    const std::size_t start = file.find("\r\n" + key + "\r\n") + key.size() + 4;
    std::string text = file.substr(start, file.find("\r\nEND\r\n", start) - start);
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, " ");
    return text;
}

std::string withAnswers(std::string_view given, const std::map<int, char>& changes) {
    std::string answers(given);
    for (const auto& [item, code] : changes)
        answers[static_cast<std::size_t>(item - 1)] = code;
    return answers;
}

// Answered at random, the test used to read as a guarded youth at maximum risk (all 300 records
// of a trial valid, 290 with the four problem scales at 70 or more). Now nine in ten are marked
// and their report is the one-page form that says why.
TEST(ContentCoherence, RandomAnswersAreMarkedRatherThanReadAsRisk) {
    SimulationRng rng(300);
    int marked = 0;
    for (int n = 0; n < 300; ++n) {
        const ClientRecord record =
            recordWithCodes(SimulateRecord(SimulatedKind::Random, tables(), rng));
        const ScoreResult r = score(record);
        if (!ReportIsInvalid(r))
            continue;
        ++marked;
        if (r.Response.marked == ResponseCheck::Inconsistent && marked == 1) {
            const std::string report = reportOf(record);
            EXPECT_EQ(report.find('\f'), std::string::npos);
            EXPECT_NE(report.find("RESPONSE CHECK INCONSISTENT: "), std::string::npos);
            EXPECT_NE(report.find("The answers are too inconsistent to"), std::string::npos);
            EXPECT_EQ(report.find("RISK PERCENTILE"), std::string::npos);
        }
    }
    EXPECT_GE(marked, 270);
}

// Agreeing with everything, nearly everything, or denying everything: marked, whatever the
// truthfulness rule makes of it.
TEST(ContentCoherence, YeaAndNaySayingPatternsAreMarked) {
    const std::string allTrue(kItems, '1');
    const ScoreResult everything = score(recordWith(allTrue, 1, 1));
    EXPECT_TRUE(everything.InvalidTest) << "97 True answers: the truthfulness rule";
    EXPECT_EQ(everything.Response.marked, ResponseCheck::YeaSaying);

    std::string firstTrue(kNonDeviantAnswers);
    std::fill_n(firstTrue.begin(), 92, '1');
    std::fill_n(firstTrue.begin() + 92, kSectionEnd[1] - 92, '2');
    const ScoreResult first92 = score(recordWith(firstTrue, 1, 1));
    EXPECT_FALSE(first92.InvalidTest) << "92 True answers pass the truthfulness rule";
    EXPECT_EQ(first92.Response.marked, ResponseCheck::YeaSaying);

    // 92 True with five False placed at random: marked in 32 of 50 before (by the inaccurate
    // mark, with a valid report); every one now takes the invalid form.
    SimulationRng rng(92);
    for (int n = 0; n < 50; ++n) {
        std::string answers(kNonDeviantAnswers);
        std::fill_n(answers.begin(), kSectionEnd[1], '1');
        for (int placed = 0; placed < 5;) {
            char& c = answers[static_cast<std::size_t>(rng.below(kSectionEnd[1]))];
            placed += c == '1';
            c = '2';
        }
        EXPECT_TRUE(ReportIsInvalid(score(recordWith(answers, 1, 1)))) << answers;
    }

    // False, Rare or Never and No to everything, the best answer of section 4.
    std::string allDenied(kItems, '4');
    for (int item = 1; item <= kItems; ++item)
        if (sectionOf(item) != 4)
            allDenied[static_cast<std::size_t>(item - 1)] =
                static_cast<char>('0' + DenyingCode(item));
    EXPECT_EQ(score(recordWith(allDenied, 1, 1)).Response.marked, ResponseCheck::NaySaying);

    // The exact opposite of the built-in record claims every virtue and denies every fault
    // while admitting every problem: no youth can mean all of it.
    EXPECT_EQ(score(recordWith(oppositeAnswers(), 1, 1)).Response.marked,
              ResponseCheck::Inconsistent);
}

TEST(ContentCoherence, ChecksTableKeepsEachItemInFewPairs) {
    ASSERT_TRUE(tables().responseChecks);
    std::map<int, int> pairsOf;
    for (const CheckPair& p : tables().responseChecks->pairs) {
        ++pairsOf[p.first];
        ++pairsOf[p.second];
    }
    // One slip of the hand can contradict at most three pairs.
    for (const auto& [item, n] : pairsOf)
        EXPECT_LE(n, 3) << "item " << item;
}

// A court record without a violent offence (probation, hearings, detention) adds VIOLENCE
// points, as the scoring rules say; the texts must say so rather than describe a pattern of
// violence the youth has not reported.
TEST(ContentCoherence, ViolenceTextsSayThatAnyOffenceRaisesTheScale) {
    ClientRecord record =
        recordWith(withAnswers(kNonDeviantAnswers, {{28, '1'}, {146, '3'}, {61, '2'}}), 1, 1);
    record.set(Field::AgeAtFirstConviction, "12");
    record.set(Field::Probation, "4");
    record.set(Field::ProbationRevocations, "2");
    record.set(Field::JuvHearings, "3");
    record.set(Field::Detention, "3");
    const ScoreResult r = score(record);
    EXPECT_FALSE(ReportIsInvalid(r));
    EXPECT_GE(r.Percentile[kViolence], 70);
    EXPECT_EQ(r.CourtFloorFlag[kViolence], 0);
    const std::string report = reportOf(record);
    const std::string text = paragraph(kViolence, r.Percentile[kViolence]);
    EXPECT_NE(text.find("any offense on record"), std::string::npos) << text;
    EXPECT_EQ(text.find("The client's answers and history point to a pattern"), std::string::npos);
    for (int range = 1; range <= 4; ++range)
        for (int p : {20, 45, 60, 80, 92, 97})
            if (RiskRange(p) == range) {
                EXPECT_EQ(paragraph(kViolence, p).find("parents"), std::string::npos) << p;
                EXPECT_EQ(paragraph(kViolence, p).find("Disagreements at home"), std::string::npos)
                    << p;
            }
}

// Carrying and using a weapon scores MEDIUM-LOW through the floors; whatever the range, the
// paragraph asks for the weapon to be followed up, and the statements say they are not about
// the family although they print under DOMESTIC VIOLENCE.
TEST(ContentCoherence, WeaponItemsAreFollowedUpAtEveryRangeAndNotReadAsFamilyViolence) {
    const ClientRecord record =
        recordWith(withAnswers(kNonDeviantAnswers, {{48, '1'}, {85, '1'}}), 1, 1);
    const ScoreResult r = score(record);
    EXPECT_EQ(RiskRange(r.Percentile[kViolence]), 2);
    const std::string text = paragraph(kViolence, r.Percentile[kViolence]);
    EXPECT_EQ(text.find("not rare in adolescence"), std::string::npos) << text;
    const std::string report = reportOf(record);
    EXPECT_NE(report.find("Any setting: carries a knife or gun"), std::string::npos);
    EXPECT_NE(report.find("Any setting: used weapon on someone"), std::string::npos);
    for (int p : {20, 45, 60, 80, 92, 97})
        EXPECT_NE(paragraph(kViolence, p).find("eapon"), std::string::npos) << p;
    // Every statement printed under DOMESTIC VIOLENCE that is not about the family says so.
    for (int position = 26; position <= 37; ++position) {
        const int item = tables().ReportItems[static_cast<std::size_t>(position)];
        const bool family =
            std::set<int>{4, 10, 15, 20, 27, 35, 40, 47, 60, 68, 77, 87}.count(item);
        EXPECT_EQ(shippedData().texts.ItemStatement[position].starts_with("Any setting:"), !family)
            << "item " << item;
    }
}

// Medicine taken as prescribed is not drug use: every item that asks about the client's own
// drug use asks about getting high, in both languages.
TEST(ContentCoherence, DrugUseItemsAskAboutGettingHighNotMedicine) {
    const QuestionBank bank(kBankPath);
    const QuestionTable english = bank.readTable("English");
    const QuestionTable spanish = bank.readTable("Spanish");
    for (int item : {9, 25, 30, 39, 67, 74, 84, 93, 129, 142, 143}) {
        EXPECT_NE(english.field(item - 1, "TestQuestion").find("high"), std::string::npos) << item;
        EXPECT_NE(fromSingleByte(spanish.field(item - 1, "TestQuestion")).find("drog"),
                  std::string::npos)
            << item;
    }
    // A youth who counted a daily prescribed dose on items 9, 30 and 74 reached DRUGS 56 with
    // three statements printed; the paragraph of that range asks staff to make sure.
    const ScoreResult r =
        score(recordWith(withAnswers(kNonDeviantAnswers, {{9, '1'}, {30, '1'}, {74, '1'}}), 1, 1));
    EXPECT_NE(paragraph(kDrugs, r.Percentile[kDrugs]).find("prescribed"), std::string::npos);
}

// Every paragraph a court-history floor can lead to explains the "* Minimum Scale Score" mark.
TEST(ContentCoherence, ParagraphsExplainTheMinimumScaleScoreWhereverACourtFloorLeads) {
    std::set<std::pair<int, int>> reached; // scale, percentile
    for (int alcohol = 0; alcohol <= 5; ++alcohol)
        for (int drugs = 0; drugs <= 5; ++drugs)
            for (int dv = 0; dv <= 4; ++dv)
                for (int assaults = 0; assaults <= 4; ++assaults) {
                    ClientRecord record = recordWith(kNonDeviantAnswers, 1, 1);
                    record.set(Field::AlcoholArrests, std::to_string(alcohol));
                    record.set(Field::DrugArrests, std::to_string(drugs));
                    record.set(Field::DVArrests, std::to_string(dv));
                    record.set(Field::Assaults, std::to_string(assaults));
                    const ScoreResult r = score(record);
                    for (int scale : {kAlcohol, kDrugs, kViolence})
                        if (r.CourtFloorFlag[scale] == 1)
                            reached.insert({scale, r.Percentile[scale]});
                }
    EXPECT_GE(reached.size(), 10u);
    for (const auto& [scale, percentile] : reached) {
        const std::string text = paragraph(scale, percentile);
        EXPECT_NE(text.find("minimum scale score"), std::string::npos)
            << kScales[scale].name << " at " << percentile << ": " << text;
    }
}

// The norms are illustrative: without FOOTER.TXT the report still says so.
TEST(ContentCoherence, ReportSaysTheNormsAreIllustrativeWithoutFooterTxt) {
    ScoringData data = shippedData();
    data.footerNotePath = kDataDir + "/no-such-footer.txt";
    const ScoringInput in = PrepareClientForScoring(recordWith(kNonDeviantAnswers, 1, 1), 1);
    const std::string report =
        ComposeReport(data, in, ScoreClient(in, tables()), ReportOptions{}, systemFileSystem());
    EXPECT_NE(report.find("Norms are illustrative"), std::string::npos);
}

// Items 143 (first drink or high) and 54 (money for alcohol or drugs) stay on DRUGS only: a
// youth who drinks heavily and has never used drugs reaches them, but they cannot lift DRUGS
// out of the low range on their own (two items: the deviant-count cap), and the statement
// printed for 54 names alcohol. Put on ALCOHOL as well, they would count twice for a youth who
// uses both.
TEST(ContentCoherence, AlcoholOnlyYouthStaysLowOnDrugs) {
    std::string answers(kNonDeviantAnswers);
    for (int item : tables().ScaleItems[kAlcohol])
        if (std::find(tables().ScaleItems[kDrugs].begin(), tables().ScaleItems[kDrugs].end(),
                      item) == tables().ScaleItems[kDrugs].end())
            answers[static_cast<std::size_t>(item - 1)] =
                candidHighRiskAnswers()[static_cast<std::size_t>(item - 1)];
    answers = withAnswers(answers, {{143, '1'}, {54, '1'}});
    const ScoreResult r = score(recordWith(answers, 1, 1));
    EXPECT_FALSE(ReportIsInvalid(r));
    EXPECT_GE(RiskRange(r.Percentile[kAlcohol]), 3);
    EXPECT_EQ(RiskRange(r.Percentile[kDrugs]), 1);
    EXPECT_NE(reportOf(recordWith(answers, 1, 1)).find("Took family money for alcohol/drugs"),
              std::string::npos);
}

// Item 148's "Hit someone or break things" stays on CONTROL: its key gives "Yell, swear or make
// threats" 2 points too, which on VIOLENCE would count yelling as violence. A youth who usually
// hits out when angry says so in the VIOLENCE items as well, which raise the scale; 148 alone
// contradicts "I keep my hands to myself" and is printed for staff in the multiple-choice
// section.
TEST(ContentCoherence, HittingOutWhenAngryIsScoredByTheViolenceItemsThatSayIt) {
    const std::string says = withAnswers(
        kNonDeviantAnswers, {{148, '1'}, {1, '2'}, {81, '2'}, {61, '2'}, {28, '1'}, {72, '1'}});
    const ScoreResult r = score(recordWith(says, 1, 1));
    EXPECT_FALSE(ReportIsInvalid(r));
    EXPECT_GE(RiskRange(r.Percentile[kViolence]), 2);
    const std::string alone = withAnswers(kNonDeviantAnswers, {{148, '1'}});
    EXPECT_GE(score(recordWith(alone, 1, 1)).Response.count[1], 2);
    EXPECT_NE(reportOf(recordWith(alone, 1, 1)).find("Hits or breaks things when angry"),
              std::string::npos);
}

} // namespace
} // namespace qvoj
