#include "core/scoring/ScoringEngine.h"

#include "core/base/Dates.h"
#include "core/base/Text.h"

#include <algorithm>
#include <cstdio>

namespace qvoj {

namespace {

// ---------------------------------------------------------------------------------------------
// Fixed tables of the scoring. The norms themselves come from QVOJB.TXT; these are the rules
// that apply them.

// Key blocks: the first item of each block (block 1 = items 1..50, ..., block 5 = 141..149).
constexpr std::array<int, kKeyBlocks + 2> kBlockFirstItem = {0, 1, 51, 98, 131, 141, 150};

constexpr int kStressFirstItem = 98, kStressLastItem = 127;
constexpr int kStressUnansweredA = 1, kStressUnansweredB = 4;
constexpr int kStressScale = 60;

// More True answers than 97 x 0.95 (93 or more) make TRUTHFULNESS unusable.
constexpr int kTrueAnswerLimit = 92;

// Four or more items left out of a scale's list: the scale reads as the top percentile.
constexpr int kOmittedLimit = 4;
constexpr int kTopPercentile = 99;
constexpr int kInvalidPercentile = 95;

// Deviant-count caps of scales 2..5: with 0, 1 or 2 items that earned points the
// percentile is held to at most 7, 18 or 37.
constexpr std::array<int, 3> kDeviantCap = {7, 18, 37};

// Court points of the VIOLENCE raw score: points[count], the last entry for every higher
// count.
struct CourtPoints {
    int court;
    std::array<int, 6> points;
    int entries;
};
constexpr std::array<CourtPoints, 7> kViolenceCourtPoints = {{
    {kCourtProbation, {0, 1, 2, 3, 5}, 5},
    {kCourtProbationRevocations, {0, 1, 2, 3}, 4},
    {kCourtJuvHearings, {0, 1, 2, 3}, 4},
    {kCourtDetention, {0, 1, 2, 3}, 4},
    {kCourtConfinement, {0, 1, 2, 3, 4}, 5},
    {kCourtDVArrests, {0, 1, 2, 3, 4}, 5},
    {kCourtAssaults, {0, 1, 2, 3, 4}, 5},
}};
// The younger the first conviction, the more points: {from age, to age, points}.
struct AgeBand {
    int from, to, points;
};
constexpr std::array<AgeBand, 4> kFirstConvictionPoints = {
    {{1, 12, 4}, {13, 14, 3}, {15, 16, 2}, {17, 18, 1}}};
// ALCOHOL and DRUGS add their arrest count, up to 4.
constexpr int kArrestPointsCap = 4;

// Truthfulness bands: percentile 10..19 band 1, ..., 80..89 band 8, 90..94 band 9.
int truthBand(int percentile) {
    if (percentile < 10)
        return 0;
    return std::min(percentile / 10, 9);
}

// Significant-answer floors by the pattern of 2- and 3-point floor items.
enum FloorPattern {
    OneThree,
    TwoTwos,
    TwoAndThree,
    TwoThrees,
    Total3,
    Total4,
    Total5,
    Total6,
    Total7,
    Total8,
    Total9,
    Total10Plus,
    NoFloor
};
// [pattern][scale]; only scales 2..5 have floors. A single 3-point ALCOHOL item floors at 14:
// the bound and the value of that rule differ in the old tables (21 and 14), and a floor
// that lowered a percentile would be no floor.
constexpr std::array<std::array<int, kScaleCount + 1>, 12> kSignificantFloor = {{
    //  -  T   AL  CL  DG  VI  SC
    {0, 0, 14, 11, 12, 13, 0},
    {0, 0, 37, 29, 26, 25, 0},
    {0, 0, 44, 39, 38, 37, 0},
    {0, 0, 57, 49, 43, 42, 0},
    {0, 0, 64, 58, 56, 50, 0},
    {0, 0, 69, 68, 64, 57, 0},
    {0, 0, 73, 74, 68, 63, 0},
    {0, 0, 84, 80, 72, 67, 0},
    {0, 0, 89, 85, 82, 71, 0},
    {0, 0, 91, 91, 89, 83, 0},
    {0, 0, 91, 91, 92, 88, 0},
    {0, 0, 91, 91, 92, 93, 0},
}};
// Each scale's slice of the floor item list (positions, 1-based, inclusive).
constexpr std::array<std::array<int, 2>, kScaleCount + 1> kFloorSlice = {
    {{0, -1}, {0, -1}, {1, 14}, {15, 23}, {24, 38}, {39, 57}, {0, -1}}};

FloorPattern floorPattern(int two, int three) {
    const int total = two + three;
    switch (total) {
    case 0:
        return NoFloor;
    case 1:
        return three == 1 ? OneThree : NoFloor;
    case 2:
        return two == 2 ? TwoTwos : two == 1 ? TwoAndThree : TwoThrees;
    default:
        return static_cast<FloorPattern>(Total3 + std::min(total, 10) - 3);
    }
}

// Court-history floors: floor[count], the last entry for every higher count.
struct CourtFloor {
    int scale;
    int court;
    std::array<int, 6> floor;
    int entries;
};
constexpr CourtFloor kAlcoholArrestFloor = {
    kAlcohol, kCourtAlcoholArrests, {0, 29, 37, 43, 66, 73}, 6};
constexpr CourtFloor kDrugArrestFloor = {kDrugs, kCourtDrugArrests, {0, 36, 44, 66, 73}, 5};
constexpr CourtFloor kDVArrestFloor = {kViolence, kCourtDVArrests, {0, 46, 68, 72, 88}, 5};
constexpr CourtFloor kAssaultFloor = {kViolence, kCourtAssaults, {0, 45, 67, 71, 87}, 5};
// Alcohol and drug arrests together, 4 or more with at least one of each: both scales 73.
constexpr int kCombinedArrests = 4, kCombinedArrestFloor = 73;
// DV arrests and assaults together, 3 or more: VIOLENCE 71.
constexpr int kCombinedViolence = 3, kCombinedViolenceFloor = 71;

int tableEntry(const auto& table, int entries, int count) {
    return table[static_cast<std::size_t>(std::clamp(count, 0, entries - 1))];
}

void raiseByCourt(ScoreResult& r, int scale, int floor) {
    if (r.Percentile[scale] < floor) {
        r.Percentile[scale] = floor;
        r.CourtFloorFlag[scale] = 1;
    }
}

void applyCourtFloor(const ScoringInput& in, ScoreResult& r, const CourtFloor& f) {
    const int count = in.Court[f.court];
    if (count > 0)
        raiseByCourt(r, f.scale, tableEntry(f.floor, f.entries, count));
}

int keyPoints(const ScoringTables& t, int item, int code) {
    int block = 1;
    while (item >= kBlockFirstItem[block + 1])
        ++block;
    const std::size_t position = static_cast<std::size_t>(item - kBlockFirstItem[block]);
    if (code < 0 || code > 4)
        return 0; // no key string is loaded for such a code
    const std::string& key = t.ScoringKey[block][code];
    if (position >= key.size() || key[position] < '0' || key[position] > '9')
        return 0;
    return key[position] - '0';
}

void significantFloor(const ScoringTables& t, ScoreResult& r, int s) {
    int two = 0, three = 0;
    for (int pos = kFloorSlice[s][0]; pos <= kFloorSlice[s][1]; ++pos) {
        const int points = r.ItemPoints[t.FloorItems[pos]];
        two += points == 2;
        three += points == 3;
    }
    const FloorPattern p = floorPattern(two, three);
    if (p == NoFloor)
        return;
    if (s == kAlcohol && p == OneThree && r.Percentile[s] > 14 && r.Percentile[s] < 21)
        r.ambiguous.push_back("ALCOHOL single 3-point floor item with a percentile of 15 to 20");
    r.Percentile[s] = std::max(r.Percentile[s], kSignificantFloor[p][s]);
}

// A number with leading zeros to `width` digits.
std::string zeroPadded(int n, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, n);
    return buf;
}

} // namespace

// ---------------------------------------------------------------------------------------------

int RiskRange(int percentile) {
    if (percentile >= 90)
        return 4;
    if (percentile >= 70)
        return 3;
    if (percentile >= 40)
        return 2;
    return 1;
}

int CourtValue(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    int n = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        n = n * 10 + (field[i] - '0');
    return n;
}

ScoringInput PrepareClientForScoring(const ClientRecord& record, int testNumber,
                                     const CodeTables& codes) {
    ScoringInput in;
    for (int item = 1; item <= kItems; ++item) {
        const char c = record.answer(item);
        in.AnswerCode[item] = (c >= '0' && c <= '9') ? c - '0' : 0;
    }

    // Norms exist for male and female only, and for three groups; every other code is
    // scored on the first of each.
    const char gender = record.view(Field::Gender)[0];
    in.NormGender = gender == '2' ? 2 : 1;
    const char race = record.view(Field::Race)[0];
    in.NormGroup = (race >= '1' && race <= '3') ? race - '0' : 1;

    for (int c = 1; c <= kCourtItems; ++c) {
        std::string field = record.get(kCourtFields[static_cast<std::size_t>(c - 1)]);
        if (field == "-1")
            field = "N ";
        in.Court[c] = CourtValue(field);
        std::string text = printableText(field);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (text == "N")
            text = "N/A";
        else if (text.size() == 1)
            text = " " + text;
        in.CourtText[c] = text;
    }

    // What the report prints from the record is shown printable; the record keeps its bytes.
    in.TestNumber = testNumber;
    in.name = printableText(record.view(Field::Name));
    in.age =
        trimBlanks(record.view(Field::Age)) == "N" ? "N/A" : printableText(record.view(Field::Age));
    in.genderText = codes.gender.label(record.view(Field::Gender)[0]);
    in.ethnicityText = codes.race.label(record.view(Field::Race)[0]);
    in.educationText = codes.education.label(record.view(Field::Education)[0]);
    in.id = printableText(record.view(Field::ID));

    int m = 0, d = 0, y = 0;
    const std::string testDate = record.get(Field::TestDate);
    // The year keeps its four digits: a stored year 0999 prints as 0999, not 999.
    in.dateScored = ParseStoredDate(testDate, m, d, y)
                        ? std::to_string(m) + "/" + std::to_string(d) + "/" + zeroPadded(y, 4)
                        : printableText(testDate);
    const std::string dob = record.get(Field::DOB);
    in.dateOfBirth = ParseStoredDate(dob, m, d, y)
                         ? zeroPadded(m, 2) + "/" + zeroPadded(d, 2) + "/" + zeroPadded(y, 4)
                         : printableText(dob);
    return in;
}

void ComputeRawScores(const ScoringInput& in, const ScoringTables& t, ScoreResult& r) {
    for (int s = 1; s <= kScaleCount; ++s)
        r.OmittedCount[s] = r.RawScore[s] = r.Percentile[s] = r.DeviantCount[s] = 0;

    for (int s = 1; s <= kItemScaleCount; ++s)
        for (int item : t.ScaleItems[s]) {
            const int code = in.AnswerCode[item];
            if (code == 0)
                ++r.OmittedCount[s];
            const int points = keyPoints(t, item, code);
            r.ItemPoints[item] = points;
            r.RawScore[s] += points;
            if (points > 0)
                ++r.DeviantCount[s];
        }

    for (int item = kStressFirstItem; item <= kStressLastItem; ++item)
        r.OmittedCount[kStressCoping] += in.AnswerCode[item] == 0;
    int sumA = 0, sumB = 0;
    for (int item : kStressSetA)
        sumA += in.AnswerCode[item] == 0 ? kStressUnansweredA : in.AnswerCode[item];
    for (int item : kStressSetB)
        sumB += in.AnswerCode[item] == 0 ? kStressUnansweredB : in.AnswerCode[item];
    if (sumB > 0)
        r.RawScore[kStressCoping] = sumA * kStressScale / sumB;

    r.RawScore[kAlcohol] += std::min(in.Court[kCourtAlcoholArrests], kArrestPointsCap);
    r.RawScore[kDrugs] += std::min(in.Court[kCourtDrugArrests], kArrestPointsCap);
    for (const CourtPoints& c : kViolenceCourtPoints)
        r.RawScore[kViolence] += tableEntry(c.points, c.entries, in.Court[c.court]);
    for (const AgeBand& band : kFirstConvictionPoints)
        if (in.Court[kCourtAgeAtFirstConviction] >= band.from &&
            in.Court[kCourtAgeAtFirstConviction] <= band.to)
            r.RawScore[kViolence] += band.points;

    int trueAnswers = 0;
    for (int item = 1; item <= kSectionEnd[1]; ++item)
        trueAnswers += in.AnswerCode[item] == 1;
    if (trueAnswers > kTrueAnswerLimit)
        r.RawScore[kTruthfulness] = 99;
}

void ComputePercentiles(const ScoringInput& in, const ScoringTables& t, ScoreResult& r) {
    const NormGroup& norms = t.Norms[in.NormGender][in.NormGroup];

    // One scale at a time: the TRUTHFULNESS result corrects the raw scores of the others
    // before they are looked up.
    for (int s = 1; s <= kItemScaleCount; ++s) {
        if (r.RawScore[s] > norms.NormMax[s] || r.OmittedCount[s] >= kOmittedLimit) {
            r.Percentile[s] = kTopPercentile;
        } else if (r.RawScore[s] < 0) {
            r.Percentile[s] = 0;
        } else {
            r.Percentile[s] = norms.NormTable[s][r.RawScore[s]];
            if (s != kTruthfulness && r.DeviantCount[s] < static_cast<int>(kDeviantCap.size()))
                r.Percentile[s] = std::min(r.Percentile[s], kDeviantCap[r.DeviantCount[s]]);
        }

        if (s == kTruthfulness) {
            const int band = truthBand(r.Percentile[s]);
            if (band > 0)
                for (int s2 = kAlcohol; s2 <= kStressCoping; ++s2)
                    r.RawScore[s2] += t.TruthCorrection[s2][band];
            if (r.Percentile[s] >= kInvalidPercentile) {
                for (int s2 = kAlcohol; s2 <= kStressCoping; ++s2)
                    r.Percentile[s2] = kTopPercentile;
                r.InvalidTest = true;
                return;
            }
            continue;
        }

        significantFloor(t, r, s);
        if (s == kAlcohol || s == kDrugs) {
            applyCourtFloor(in, r, s == kAlcohol ? kAlcoholArrestFloor : kDrugArrestFloor);
            const int a = in.Court[kCourtAlcoholArrests], d = in.Court[kCourtDrugArrests];
            if (a > 0 && d > 0 && a + d >= kCombinedArrests)
                raiseByCourt(r, s, kCombinedArrestFloor);
        } else if (s == kViolence) {
            applyCourtFloor(in, r, kDVArrestFloor);
            applyCourtFloor(in, r, kAssaultFloor);
            if (in.Court[kCourtDVArrests] + in.Court[kCourtAssaults] >= kCombinedViolence)
                raiseByCourt(r, s, kCombinedViolenceFloor);
        }
    }

    const int ratio = r.RawScore[kStressCoping];
    if (ratio <= 0) {
        r.Percentile[kStressCoping] = kTopPercentile;
        return;
    }
    int interval = 0;
    for (int k = 1; k <= kStressIntervals && interval == 0; ++k)
        if (t.StressThreshold[k] < ratio && ratio <= t.StressThreshold[k + 1])
            interval = k;
    if (interval == 0) {
        // The thresholds should bracket every attainable ratio; outside them the nearest
        // interval is the fair reading.
        interval = ratio <= t.StressThreshold[1] ? 1 : kStressIntervals;
        r.ambiguous.push_back(ratio <= t.StressThreshold[1]
                                  ? "STRESS COPING ratio at or below the first threshold"
                                  : "STRESS COPING ratio above the last threshold");
    }
    r.Percentile[kStressCoping] = norms.StressNorm[interval];
}

ScoreResult ScoreClient(const ScoringInput& in, const ScoringTables& t) {
    ScoreResult r;
    ComputeRawScores(in, t, r);
    ComputePercentiles(in, t, r);
    if (t.responseChecks)
        r.Response = CheckResponses(in.AnswerCode, *t.responseChecks);
    return r;
}

bool ReportIsInvalid(const ScoreResult& r) {
    return r.Percentile[kTruthfulness] >= kInvalidPercentile ||
           r.Response.marked != ResponseCheck::None;
}

} // namespace qvoj
