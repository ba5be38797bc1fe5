// The scoring rules on small, readable tables: each scale has ten items of its own, a
// section-2 answer code c earns c - 1 points, and a raw score is its own percentile, so every
// expectation below can be worked out by hand.
#include "core/scoring/ScoringEngine.h"

#include <gtest/gtest.h>

namespace qvoj {
namespace {

// In these tables each answer code earns the same points on every item of a key block. Every norm
// table maps raw r to percentile r. The stress thresholds step by 5. So each result in the tests
// below can be worked out by hand.
ScoringTables simpleTables() {
    ScoringTables t;
    const std::array<int, kKeyBlocks + 1> blockSize = {0, 50, 47, 33, 10, 9};
    // The highest answer code is 2 in blocks 1, 2 and 4, and 4 in blocks 3 and 5. Code 0,
    // unanswered, also gets a key string.
    const std::array<int, kKeyBlocks + 1> maxCode = {0, 2, 2, 4, 2, 4};
    for (int b = 1; b <= kKeyBlocks; ++b)
        for (int code = 0; code <= maxCode[b]; ++code) {
            // Section 1 and 3: the second answer earns 1 point; sections 2 and 4: code - 1.
            const int points = maxCode[b] == 2 ? (code == 2 ? 1 : 0) : std::max(code - 1, 0);
            // The key for a block and code holds one digit per item of the block. For example,
            // block 3 with code 4 is 33 threes, so each of items 98 to 130 answered 4 earns 3
            // points.
            t.ScoringKey[b][code] = std::string(static_cast<std::size_t>(blockSize[b]),
                                                static_cast<char>('0' + points));
        }
    // Every gender and group gets the same norms: percentile equals raw score for raw 1 to 60, and
    // the table's top is 60.
    for (int g = 1; g <= kNormGenders; ++g)
        for (int h = 1; h <= kNormGroups; ++h) {
            NormGroup& n = t.Norms[g][h];
            for (int s = 1; s <= kItemScaleCount; ++s) {
                n.NormMax[s] = 60;
                for (int raw = 1; raw <= 60; ++raw)
                    n.NormTable[s][raw] = raw;
            }
            // StressNorm[k] = k makes the STRESS COPING percentile equal to the interval number.
            for (int k = 1; k <= kStressIntervals; ++k)
                n.StressNorm[k] = k;
        }
    for (int k = 1; k <= kStressThresholds; ++k)
        t.StressThreshold[k] = 5 * k;
    const auto items = [](int first, int count) {
        std::vector<int> v;
        for (int i = 0; i < count; ++i)
            v.push_back(first + i);
        return v;
    };
    // TRUTHFULNESS takes items 1-10 from section 1. ALCOHOL, DRUGS and VIOLENCE take ten section-2
    // items each, from 98, 108 and 118. CONTROL takes 128-130 from section 2 plus 141-147 from
    // section 4.
    t.ScaleItems[kTruthfulness] = items(1, 10);
    t.ScaleItems[kAlcohol] = items(98, 10);
    t.ScaleItems[kDrugs] = items(108, 10);
    t.ScaleItems[kViolence] = items(118, 10);
    t.ScaleItems[kControl] = items(128, 3);
    for (int i : items(141, 7))
        t.ScaleItems[kControl].push_back(i);
    // Each floor slice: the scale's own items, then section-3 items that are on no list.
    const std::array<std::pair<int, int>, 4> slices = {{{1, 14}, {15, 23}, {24, 38}, {39, 57}}};
    const std::array<int, 4> sliceScale = {kAlcohol, kControl, kDrugs, kViolence};
    for (std::size_t k = 0; k < slices.size(); ++k) {
        const auto& own = t.ScaleItems[sliceScale[k]];
        for (int pos = slices[k].first; pos <= slices[k].second; ++pos) {
            const std::size_t i = static_cast<std::size_t>(pos - slices[k].first);
            // Once a scale's own items run out, the fillers start again at 131 in each slice.
            t.FloorItems[pos] = i < own.size() ? own[i] : 131 + static_cast<int>(i - own.size());
        }
    }
    // Report position p shows item p.
    for (int pos = 1; pos <= kReportItemCount; ++pos)
        t.ReportItems[pos] = pos;
    return t;
}

// A client who earns no point anywhere: True to the TRUTHFULNESS items, False to the rest of
// section 1, the first answer in sections 2 and 4, No in section 3, no court history.
ScoringInput quietClient() {
    ScoringInput in;
    // Items 1-10 are answered 1, items 11-97 are answered 2, items 98-130 are answered 1, items
    // 131-140 are answered 2 and items 141-149 are answered 1. Items 11-97 and 131-140 are on no
    // scale list, so whatever their codes earn reaches no raw score.
    for (int item = 1; item <= kItems; ++item)
        in.AnswerCode[item] = item <= 10                     ? 1
                              : item <= 97                   ? 2
                              : (item >= 131 && item <= 140) ? 2
                                                             : 1;
    return in;
}

// Answers `count` items of a scale's list with `code`, starting at its first item.
void answer(ScoringInput& in, const ScoringTables& t, int scale, int count, int code,
            int skip = 0) {
    // Codes are written at list positions skip to skip + count - 1. This lets a second call follow
    // on after the items the first one set.
    for (int i = skip; i < skip + count; ++i)
        in.AnswerCode[t.ScaleItems[scale][static_cast<std::size_t>(i)]] = code;
}

TEST(ScoringEngine, QuietClientScoresZeroOnEveryItemScale) {
    const ScoringTables t = simpleTables();
    // With every item scale at 0 points, only STRESS COPING, which is a ratio and not a sum, has a
    // raw score above 0.
    const ScoreResult r = ScoreClient(quietClient(), t);
    for (int s = 1; s <= kItemScaleCount; ++s) {
        EXPECT_EQ(r.RawScore[s], 0) << s;
        EXPECT_EQ(r.Percentile[s], 0) << s;
        EXPECT_EQ(r.DeviantCount[s], 0) << s;
    }
    // 15 x 1 x 60 / (15 x 1): threshold 55 < 60 <= 60 is interval 11.
    EXPECT_EQ(r.RawScore[kStressCoping], 60);
    EXPECT_EQ(r.Percentile[kStressCoping], 11);
    EXPECT_FALSE(r.InvalidTest);
}

// Each case zeroes one key string, puts a 7 at one position and makes the item CONTROL's only
// item. A raw score of 7 therefore proves the item reads that position. For example, item 130
// reads position 32 of block 3, since 130 - 98 = 32.
TEST(ScoringEngine, PointsComeFromTheKeyDigitAtTheItemsPositionInItsBlock) {
    struct Case {
        int item, code, block, position;
    };
    const Case cases[] = {{1, 2, 1, 0},   {50, 2, 1, 49},  {51, 1, 2, 0},  {97, 2, 2, 46},
                          {98, 4, 3, 0},  {130, 3, 3, 32}, {131, 1, 4, 0}, {140, 2, 4, 9},
                          {141, 4, 5, 0}, {149, 2, 5, 8},  {60, 0, 2, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item));
        ScoringTables t = simpleTables();
        std::string& key = t.ScoringKey[c.block][c.code];
        key.assign(key.size(), '0');
        key[static_cast<std::size_t>(c.position)] = '7';
        t.ScaleItems[kControl] = {c.item};
        ScoringInput in = quietClient();
        in.AnswerCode[c.item] = c.code;
        ScoreResult r;
        ComputeRawScores(in, t, r);
        EXPECT_EQ(r.RawScore[kControl], 7);
        EXPECT_EQ(r.ItemPoints[c.item], 7);
        EXPECT_EQ(r.DeviantCount[kControl], 1);
        // The case for item 60 with code 0 shows that an unanswered item still reads key[2][0].
        // Its points count as deviant, and it also counts as omitted.
        EXPECT_EQ(r.OmittedCount[kControl], c.code == 0 ? 1 : 0);
    }
}

// Under the key "3x3", item 98 earns 3 and item 100 earns 3. Item 99's 'x' earns nothing, and item
// 101 lies past the key's end and earns nothing. ALCOHOL therefore gets 6 points from 2 deviant
// items.
TEST(ScoringEngine, ShortKeysOddCharactersAndCodesWithoutAKeyEarnNothing) {
    ScoringTables t = simpleTables();
    t.ScoringKey[3][4] = "3x3"; // items 98, 99, 100 only; 99 is not a digit
    t.ScaleItems[kAlcohol] = {98, 99, 100, 101, 5};
    t.ScaleItems[kDrugs] = {98};
    ScoringInput in = quietClient();
    for (int item = 98; item <= 101; ++item)
        in.AnswerCode[item] = 4;
    in.AnswerCode[5] = 7; // above section 1's highest code: no key, no points, not omitted
    ScoreResult r;
    ComputeRawScores(in, t, r);
    EXPECT_EQ(r.RawScore[kAlcohol], 6);
    EXPECT_EQ(r.DeviantCount[kAlcohol], 2);
    EXPECT_EQ(r.OmittedCount[kAlcohol], 0);
    EXPECT_EQ(r.RawScore[kDrugs], 3); // an item on two lists counts on both
}

// Answering items 1 to 92 True leaves TRUTHFULNESS at 0, because its ten items earn nothing for
// True. A 93rd True answer sets the raw score to 99.
TEST(ScoringEngine, NinetyThreeTrueAnswersInvalidateTruthfulness) {
    const ScoringTables t = simpleTables();
    for (const auto& [trueAnswers, raw] : {std::pair{92, 0}, std::pair{93, 99}}) {
        ScoringInput in = quietClient();
        for (int item = 1; item <= trueAnswers; ++item)
            in.AnswerCode[item] = 1;
        ScoreResult r;
        ComputeRawScores(in, t, r);
        EXPECT_EQ(r.RawScore[kTruthfulness], raw) << trueAnswers;
    }
}

TEST(ScoringEngine, StressCopingIsTheRatioOfTheTwoItemSets) {
    const ScoringTables t = simpleTables();
    struct Case {
        int codeA, codeB, omitted, ratio;
    };
    // Unanswered items count 1 in set A and 4 in set B.
    const Case cases[] = {{0, 0, 30, 15}, {4, 1, 0, 240}, {2, 3, 0, 40}, {1, 0, 15, 15}};
    for (const Case& c : cases) {
        ScoringInput in = quietClient();
        for (int item : {98, 100, 102, 106, 108, 110, 111, 114, 117, 119, 120, 121, 122, 126, 127})
            in.AnswerCode[item] = c.codeA;
        for (int item : {99, 101, 103, 104, 105, 107, 109, 112, 113, 115, 116, 118, 123, 124, 125})
            in.AnswerCode[item] = c.codeB;
        // Item 128 belongs to CONTROL and to neither stress set. Leaving it out shows that an
        // omission outside the 30 items does not reach the stress omitted count.
        in.AnswerCode[128] = 0; // outside the 30 items
        ScoreResult r;
        ComputeRawScores(in, t, r);
        EXPECT_EQ(r.RawScore[kStressCoping], c.ratio) << c.codeA << "/" << c.codeB;
        EXPECT_EQ(r.OmittedCount[kStressCoping], c.omitted) << c.codeA << "/" << c.codeB;
    }
}

TEST(ScoringEngine, CourtHistoryAddsToTheRawScores) {
    const ScoringTables t = simpleTables();
    struct Case {
        int court, value, alcohol, drugs, violence;
    };
    const Case cases[] = {
        {kCourtAgeAtFirstConviction, 0, 0, 0, 0},
        {kCourtAgeAtFirstConviction, 5, 0, 0, 4},
        {kCourtAgeAtFirstConviction, 12, 0, 0, 4},
        {kCourtAgeAtFirstConviction, 13, 0, 0, 3},
        {kCourtAgeAtFirstConviction, 16, 0, 0, 2},
        {kCourtAgeAtFirstConviction, 18, 0, 0, 1},
        {kCourtAgeAtFirstConviction, 19, 0, 0, 0},
        {kCourtProbation, 3, 0, 0, 3},
        {kCourtProbation, 4, 0, 0, 5},
        {kCourtProbation, 99, 0, 0, 5},
        {kCourtProbationRevocations, 2, 0, 0, 2},
        {kCourtProbationRevocations, 7, 0, 0, 3},
        {kCourtJuvHearings, 3, 0, 0, 3},
        {kCourtDetention, 4, 0, 0, 3},
        {kCourtConfinement, 4, 0, 0, 4},
        {kCourtConfinement, 50, 0, 0, 4},
        {kCourtDVArrests, 3, 0, 0, 3},
        {kCourtAssaults, 9, 0, 0, 4},
        {kCourtAlcoholArrests, 3, 3, 0, 0},
        {kCourtAlcoholArrests, 12, 4, 0, 0},
        {kCourtDrugArrests, 1, 0, 1, 0},
        {kCourtDrugArrests, 4, 0, 4, 0},
    };
    // Each case sets a single court value on an otherwise quiet client, so the raw scores show
    // only the points that one value adds. For example, a first conviction at 12 or younger adds 4
    // to VIOLENCE, at 19 it adds nothing, and a value of 0 adds nothing.
    for (const Case& c : cases) {
        ScoringInput in = quietClient();
        in.Court[c.court] = c.value;
        ScoreResult r;
        ComputeRawScores(in, t, r);
        SCOPED_TRACE("court item " + std::to_string(c.court) + " = " + std::to_string(c.value));
        EXPECT_EQ(r.RawScore[kAlcohol], c.alcohol);
        EXPECT_EQ(r.RawScore[kDrugs], c.drugs);
        EXPECT_EQ(r.RawScore[kViolence], c.violence);
    }
}

TEST(ScoringEngine, BasePercentileCoversTopOmittedAndNegativeScores) {
    ScoringTables t = simpleTables();
    // CONTROL's table tops out at 5. CONTROL's raw score of 9 is above that, so its percentile is
    // 99.
    t.Norms[1][1].NormMax[kControl] = 5;
    t.TruthCorrection[kDrugs][1] = -20;
    // Item 1 answered False earns TRUTHFULNESS 1 point. Raw 1 maps to 15, which is band 1, so the
    // band-1 correction of -20 applies to DRUGS.
    t.Norms[1][1].NormTable[kTruthfulness][1] = 15; // one False TRUTHFULNESS answer: band 1

    ScoringInput in = quietClient();
    in.AnswerCode[1] = 2;
    answer(in, t, kControl, 3, 4);  // 9 points, above the table's 5
    answer(in, t, kAlcohol, 4, 0);  // four left out
    answer(in, t, kViolence, 3, 0); // three left out
    answer(in, t, kViolence, 3, 2, 3);
    answer(in, t, kDrugs, 3, 2); // 3 points, then -20
    const ScoreResult r = ScoreClient(in, t);
    // Four omitted ALCOHOL items give 99. VIOLENCE, with three omitted, is still scored from its 3
    // points and gets 3. DRUGS gets 3 - 20 = -17, which yields 0.
    EXPECT_EQ(r.Percentile[kControl], 99);
    EXPECT_EQ(r.Percentile[kAlcohol], 99);
    EXPECT_EQ(r.Percentile[kViolence], 3);
    EXPECT_EQ(r.RawScore[kDrugs], -17);
    EXPECT_EQ(r.Percentile[kDrugs], 0);
}

TEST(ScoringEngine, FewDeviantItemsCapThePercentile) {
    for (const auto& [deviant, expected] :
         {std::pair{0, 7}, std::pair{1, 18}, std::pair{2, 37}, std::pair{3, 60}}) {
        // Every CONTROL raw score maps to 60, so any result below 60 comes from the cap. The caps
        // are 7 for no deviant item, 18 for one and 37 for two. With three deviant items the
        // result stays at 60.
        ScoringTables t = simpleTables();
        // One False TRUTHFULNESS answer puts the client in band 1, which adds 20 to CONTROL,
        // so CONTROL has a raw score even with no deviant item.
        t.Norms[1][1].NormTable[kTruthfulness][1] = 10;
        t.TruthCorrection[kControl][1] = 20;
        t.Norms[1][1].NormTable[kControl].fill(60);
        ScoringInput in = quietClient();
        in.AnswerCode[1] = 2;
        answer(in, t, kControl, deviant, 2);
        const ScoreResult r = ScoreClient(in, t);
        EXPECT_EQ(r.DeviantCount[kControl], deviant);
        EXPECT_EQ(r.Percentile[kControl], expected) << deviant << " deviant items";
    }
    // TRUTHFULNESS has no cap.
    ScoringTables t = simpleTables();
    // TRUTHFULNESS has one deviant item here, item 1, yet keeps 60, where CONTROL would have been
    // held to 18.
    t.Norms[1][1].NormTable[kTruthfulness][1] = 60;
    ScoringInput in = quietClient();
    in.AnswerCode[1] = 2;
    EXPECT_EQ(ScoreClient(in, t).Percentile[kTruthfulness], 60);
}

TEST(ScoringEngine, TruthfulnessBandCorrectsTheOtherScales) {
    struct Case {
        int percentile, band;
        bool invalid;
    };
    // Each band covers ten percentiles: 0-9 is band 0 and 90-99 is band 9. From 95 up, the test is
    // marked invalid.
    const Case cases[] = {{0, 0, false},  {9, 0, false},  {10, 1, false}, {19, 1, false},
                          {55, 5, false}, {89, 8, false}, {90, 9, false}, {94, 9, false},
                          {95, 9, true},  {99, 9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("TRUTHFULNESS percentile " + std::to_string(c.percentile));
        ScoringTables t = simpleTables();
        t.Norms[1][1].NormTable[kTruthfulness][1] = c.percentile;
        for (int s = kAlcohol; s <= kStressCoping; ++s)
            for (int b = 1; b <= kTruthBands; ++b)
                t.TruthCorrection[s][b] = 10 * b + s;
        ScoringInput in = quietClient();
        in.AnswerCode[1] = 2;
        const ScoreResult r = ScoreClient(in, t);
        const int added = c.band == 0 ? 0 : 10 * c.band;
        EXPECT_EQ(r.RawScore[kAlcohol], added + (c.band ? kAlcohol : 0));
        EXPECT_EQ(r.RawScore[kStressCoping], 60 + added + (c.band ? kStressCoping : 0));
        EXPECT_EQ(r.InvalidTest, c.invalid);
        if (c.invalid)
            for (int s = kAlcohol; s <= kStressCoping; ++s)
                EXPECT_EQ(r.Percentile[s], 99) << s;
        else // scoring went on to STRESS COPING
            EXPECT_EQ(r.Percentile[kStressCoping], (r.RawScore[kStressCoping] + 4) / 5 - 1);
    }
}

// Section-2 code 3 earns 2 points and code 4 earns 3. The result is the higher of the norm
// percentile, before, and the floor for the pattern. For example, one three-point ALCOHOL item
// sets a floor of 14, but a before of 18 stays.
TEST(ScoringEngine, SignificantAnswersSetAFloorByTheirPattern) {
    struct Case {
        int scale, two, three, before, expected;
    };
    const Case cases[] = {
        {kAlcohol, 0, 0, 0, 0},   {kAlcohol, 1, 0, 0, 0},    {kAlcohol, 0, 1, 0, 14},
        {kAlcohol, 0, 1, 10, 14}, {kAlcohol, 0, 1, 18, 18},  {kAlcohol, 2, 0, 0, 37},
        {kAlcohol, 1, 1, 0, 44},  {kAlcohol, 0, 2, 0, 57},   {kAlcohol, 2, 1, 0, 64},
        {kAlcohol, 4, 0, 0, 69},  {kAlcohol, 5, 0, 0, 73},   {kAlcohol, 3, 3, 0, 84},
        {kAlcohol, 7, 0, 0, 89},  {kAlcohol, 5, 5, 0, 91},   {kAlcohol, 5, 5, 95, 95},
        {kControl, 0, 1, 0, 11},  {kControl, 1, 1, 0, 39},   {kControl, 4, 4, 0, 91},
        {kDrugs, 0, 1, 0, 12},    {kDrugs, 2, 0, 0, 26},     {kDrugs, 6, 3, 0, 92},
        {kViolence, 0, 1, 0, 13}, {kViolence, 0, 2, 0, 42},  {kViolence, 6, 0, 0, 67},
        {kViolence, 8, 1, 0, 88}, {kViolence, 10, 0, 0, 93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + ", " + std::to_string(c.two) +
                     " two-point and " + std::to_string(c.three) + " three-point items, " +
                     std::to_string(c.before) + " before");
        ScoringTables t = simpleTables();
        t.Norms[1][1].NormTable[c.scale].fill(c.before);
        ScoringInput in = quietClient();
        answer(in, t, c.scale, c.two, 3);
        answer(in, t, c.scale, c.three, 4, c.two);
        const ScoreResult r = ScoreClient(in, t);
        EXPECT_EQ(r.Percentile[c.scale], c.expected);
        EXPECT_EQ(r.CourtFloorFlag[c.scale], 0);
    }
}

TEST(ScoringEngine, OnePointItemsAndItemsOffTheFloorListSetNoFloor) {
    ScoringTables t = simpleTables();
    t.Norms[1][1].NormTable[kAlcohol].fill(0);
    ScoringInput in = quietClient();
    answer(in, t, kAlcohol, 5, 2); // five 1-point items
    // Position 1 named item 98 and now names 131. Item 98 answered 4 is then a 3-point item off
    // the floor list, and the percentile stays at 0.
    t.FloorItems[1] = 131;         // a 3-point item that the floor list does not name
    in.AnswerCode[98] = 4;
    EXPECT_EQ(ScoreClient(in, t).Percentile[kAlcohol], 0);
}

TEST(ScoringEngine, ArrestsRaiseAlcoholAndDrugsAndSetTheCourtFlag) {
    struct Case {
        int a, d, alcohol, drugs;
    };
    // A single kind of arrest gives its own floor: alcohol 1 gives 29, and drugs 3 gives 66. In
    // these cases, when both kinds appear and add up to 4, both floors reach 73, as with 1 and 3,
    // or 2 and 2.
    const Case cases[] = {
        {0, 0, 0, 0},  {1, 0, 29, 0},  {2, 0, 37, 0},  {3, 0, 43, 0},  {4, 0, 66, 0},
        {5, 0, 73, 0}, {99, 0, 73, 0}, {0, 1, 0, 36},  {0, 2, 0, 44},  {0, 3, 0, 66},
        {0, 4, 0, 73}, {1, 1, 29, 36}, {1, 3, 73, 73}, {2, 2, 73, 73}, {3, 1, 73, 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("alcohol " + std::to_string(c.a) + ", drugs " + std::to_string(c.d));
        ScoringTables t = simpleTables();
        t.Norms[1][1].NormTable[kAlcohol].fill(0);
        t.Norms[1][1].NormTable[kDrugs].fill(0);
        ScoringInput in = quietClient();
        in.Court[kCourtAlcoholArrests] = c.a;
        in.Court[kCourtDrugArrests] = c.d;
        const ScoreResult r = ScoreClient(in, t);
        EXPECT_EQ(r.Percentile[kAlcohol], c.alcohol);
        EXPECT_EQ(r.Percentile[kDrugs], c.drugs);
        // The norms are all 0, so any floor raises the percentile, and the flag must follow it.
        EXPECT_EQ(r.CourtFloorFlag[kAlcohol], c.alcohol > 0 ? 1 : 0);
        EXPECT_EQ(r.CourtFloorFlag[kDrugs], c.drugs > 0 ? 1 : 0);
        EXPECT_EQ(r.CourtFloorFlag[kViolence], 0);
    }
}

TEST(ScoringEngine, DomesticViolenceAndAssaultsRaiseViolence) {
    struct Case {
        int v, w, violence;
    };
    // As single counts, DV 2 gives 68 and assaults 2 gives 67. Together they can exceed either
    // alone: 1 and 2 give 71, where they would give 46 and 67 separately.
    const Case cases[] = {{1, 0, 46}, {2, 0, 68}, {3, 0, 72}, {4, 0, 88}, {0, 1, 45}, {0, 2, 67},
                          {0, 3, 71}, {0, 9, 87}, {1, 1, 46}, {1, 2, 71}, {2, 1, 71}, {4, 4, 88}};
    for (const Case& c : cases) {
        SCOPED_TRACE("DV " + std::to_string(c.v) + ", assaults " + std::to_string(c.w));
        ScoringTables t = simpleTables();
        t.Norms[1][1].NormTable[kViolence].fill(0);
        ScoringInput in = quietClient();
        in.Court[kCourtDVArrests] = c.v;
        in.Court[kCourtAssaults] = c.w;
        const ScoreResult r = ScoreClient(in, t);
        EXPECT_EQ(r.Percentile[kViolence], c.violence);
        EXPECT_EQ(r.CourtFloorFlag[kViolence], 1);
    }
}

TEST(ScoringEngine, CourtFlagIsSetOnlyWhenTheFloorRaisedThePercentile) {
    ScoringTables t = simpleTables();
    t.Norms[1][1].NormTable[kAlcohol].fill(80);
    t.Norms[1][1].NormTable[kViolence].fill(50);
    ScoringInput in = quietClient();
    answer(in, t, kAlcohol, 3, 2);
    answer(in, t, kViolence, 3, 2);
    in.Court[kCourtAlcoholArrests] = 1;
    // VIOLENCE is 50 from its norms. DV alone would give 46, which does not raise it. Together
    // with 2 assaults the floor is 71, which does raise it.
    in.Court[kCourtDVArrests] = 1; // 46: below 50, no flag
    in.Court[kCourtAssaults] = 2;  // 67: raises
    const ScoreResult r = ScoreClient(in, t);
    // ALCOHOL's one arrest floor of 29 lies below the norm's 80, so the percentile stays at 80 and
    // no flag is set.
    EXPECT_EQ(r.Percentile[kAlcohol], 80);
    EXPECT_EQ(r.CourtFloorFlag[kAlcohol], 0);
    EXPECT_EQ(r.Percentile[kViolence], 71);
    EXPECT_EQ(r.CourtFloorFlag[kViolence], 1);
}

TEST(ScoringEngine, StressCopingOutsideTheThresholdsTakesTheNearestInterval) {
    struct Case {
        int firstThreshold, step, correction, percentile;
        bool noted;
    };
    // The quiet client's ratio is 60, plus the band-1 correction.
    const Case cases[] = {
        {5, 5, 0, 11, false},   // 55 < 60 <= 60
        {60, 5, 0, 1, true},    // at the first threshold
        {100, 5, 0, 1, true},   // below it
        {1, 1, 0, 44, true},    // above the 45th (45)
        {5, 5, -60, 99, false}, // a ratio of 0 or less
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("thresholds from " + std::to_string(c.firstThreshold));
        ScoringTables t = simpleTables();
        for (int k = 1; k <= kStressThresholds; ++k)
            t.StressThreshold[k] = c.firstThreshold + c.step * (k - 1);
        // A TRUTHFULNESS percentile of 10 puts the client in band 1, so each case's STRESS COPING
        // correction is applied.
        t.Norms[1][1].NormTable[kTruthfulness][1] = 10;
        t.TruthCorrection[kStressCoping][1] = c.correction;
        ScoringInput in = quietClient();
        in.AnswerCode[1] = 2;
        const ScoreResult r = ScoreClient(in, t);
        EXPECT_EQ(r.Percentile[kStressCoping], c.percentile);
        EXPECT_EQ(r.ambiguous.empty(), !c.noted);
    }
}

TEST(ScoringEngine, ClientsAreScoredOnTheNormsOfTheirGenderAndGroup) {
    ScoringTables t = simpleTables();
    // Each norm set gives raw 1 its own percentile, 10 × gender + group, so the result shows which
    // set was chosen.
    for (int g = 1; g <= kNormGenders; ++g)
        for (int h = 1; h <= kNormGroups; ++h)
            t.Norms[g][h].NormTable[kTruthfulness][1] = 10 * g + h;
    struct Case {
        char gender, race;
        int percentile;
    };
    // Reading from these cases: an unknown or blank gender is scored as gender 1, group 1. For
    // gender 2, race 0 and race 4 both fall in group 1.
    const Case cases[] = {{'0', '5', 11}, {'1', '1', 11}, {'1', '2', 12}, {'2', '3', 23},
                          {'2', '4', 21}, {'2', '0', 21}, {' ', ' ', 11}, {'9', 'x', 11}};
    for (const Case& c : cases) {
        ClientRecord rec;
        rec.set(Field::Gender, std::string(1, c.gender));
        rec.set(Field::Race, std::string(1, c.race));
        rec.set(Field::Answers, std::string(kItems, '1'));
        rec.setAnswer(1, '2');
        ScoringInput in = PrepareClientForScoring(rec, 1);
        // Items 11-97 are set False so that TRUTHFULNESS has raw 1, earned by item 1 alone.
        for (int item = 11; item <= 97; ++item)
            in.AnswerCode[item] = 2;
        EXPECT_EQ(ScoreClient(in, t).Percentile[kTruthfulness], c.percentile)
            << "gender " << c.gender << ", race " << c.race;
    }
}

TEST(ScoringEngine, AnswerCharactersOtherThanDigitsCountAsUnanswered) {
    ClientRecord rec;
    rec.set(Field::Answers, std::string(kItems, '2'));
    rec.setAnswer(3, ' ');
    rec.setAnswer(4, 'T');
    rec.setAnswer(5, '9');
    const ScoringInput in = PrepareClientForScoring(rec, 1);
    EXPECT_EQ(in.AnswerCode[2], 2);
    EXPECT_EQ(in.AnswerCode[3], 0);
    EXPECT_EQ(in.AnswerCode[4], 0);
    EXPECT_EQ(in.AnswerCode[5], 9);
}

} // namespace
} // namespace qvoj
