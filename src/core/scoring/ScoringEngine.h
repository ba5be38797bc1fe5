#pragma once
// The scoring engine: one stored client and the scoring tables in, six scale results out.
// A pure function of its inputs: every run starts from cleared arrays, so nothing of one
// client (court flags, item points) can reach the next client's report.
#include "core/base/CodeTables.h"
#include "core/clients/ClientRecord.h"
#include "core/scoring/ScoringTables.h"
#include "core/testing/TestSpec.h"

#include <array>
#include <string>
#include <vector>

namespace qvoj {

// The ten court counts, in record order (court item 1 = age at first conviction).
inline constexpr int kCourtItems = 10;
inline constexpr int kCourtAgeAtFirstConviction = 1, kCourtProbation = 2,
                     kCourtProbationRevocations = 3, kCourtJuvHearings = 4, kCourtDetention = 5,
                     kCourtConfinement = 6, kCourtDVArrests = 7, kCourtAlcoholArrests = 8,
                     kCourtDrugArrests = 9, kCourtAssaults = 10;

// STRESS COPING compares two sets of 15 section-2 items: ways of coping (A) and signs of
// stress (B).
inline constexpr std::array<int, 15> kStressSetA = {98,  100, 102, 106, 108, 110, 111, 114,
                                                    117, 119, 120, 121, 122, 126, 127};
inline constexpr std::array<int, 15> kStressSetB = {99,  101, 103, 104, 105, 107, 109, 112,
                                                    113, 115, 116, 118, 123, 124, 125};

// What a run takes from the client record: the scoring inputs and the fields the report
// prints. The record itself is never changed.
struct ScoringInput {
    std::array<int, kItems + 1> AnswerCode{}; // [1..149], 0 = no answer
    int NormGender = 1;                       // 1 male norms, 2 female norms
    int NormGroup = 1;                        // 1..3
    std::array<int, kCourtItems + 1> Court{}; // whole-number values [1..10]; "N" reads as 0

    int TestNumber = 0;
    std::string name;          // 25 characters
    std::string age;           // 3 characters, or "N/A"
    std::string genderText;    // 6 characters
    std::string ethnicityText; // 15 characters
    std::string educationText; // 28 characters
    std::string id;            // 11 characters
    std::string dateScored;    // "m/d/yyyy", or the field as stored when it is no date
    std::string dateOfBirth;   // "mm/dd/yyyy", or the field as stored when it is no date
    std::array<std::string, kCourtItems + 1> CourtText{}; // as printed: " 7", "12", "N/A"
};

ScoringInput PrepareClientForScoring(const ClientRecord& record, int testNumber,
                                     const CodeTables& codes = CodeTables{});

struct ScoreResult {
    std::array<int, kScaleCount + 1> RawScore{};
    std::array<int, kScaleCount + 1> OmittedCount{};
    std::array<int, kScaleCount + 1> DeviantCount{};
    std::array<int, kScaleCount + 1> Percentile{};
    std::array<int, kScaleCount + 1> CourtFloorFlag{};
    std::array<int, kItems + 1> ItemPoints{};
    // The TRUTHFULNESS percentile reached 95: the report takes its one-page invalid form.
    bool InvalidTest = false;
    // The response-validity checks, when the tables hold them. A marked record takes the same
    // one-page form; its scores are kept as computed.
    ResponseCheckResult Response;
    // Cases the tables are not expected to produce, decided by this program; each entry says
    // which one was met (empty for well-formed tables and answers).
    std::vector<std::string> ambiguous;
};

void ComputeRawScores(const ScoringInput& in, const ScoringTables& t, ScoreResult& r);
void ComputePercentiles(const ScoringInput& in, const ScoringTables& t, ScoreResult& r);

// Both steps on cleared arrays.
ScoreResult ScoreClient(const ScoringInput& in, const ScoringTables& t);

// The report takes its one-page invalid form: TRUTHFULNESS at 95 or more, or the answers
// marked by a response-validity check.
bool ReportIsInvalid(const ScoreResult& r);

// Risk range 1 (low) .. 4 (maximum) of a percentile 0..99.
int RiskRange(int percentile);

// Whole-number value of a two-character court field: its leading digits ("7 " is 7; "N",
// "-1" and blanks are 0).
int CourtValue(std::string_view field);

} // namespace qvoj
