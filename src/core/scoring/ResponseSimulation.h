#pragma once
// Simulated answer records for calibrating the response-validity checks (QVORV.TXT) without
// norms: how many records of each kind the checks mark. The tool qvoj-validity-sim prints the
// figures; a test re-runs a small version.
//
// Four kinds of record:
// - Random: every item answered uniformly at random among its answers.
// - YeaSaying / NaySaying: every statement agreed with (True, Very Often, Yes) or denied
//   (False, Rare or Never, No) but a share of them, drawn per record from 0 to 10 %, answered
//   otherwise at random; the numbered items of section 4, which neither agree nor deny,
//   answered at random.
// - Consistent: a respondent who reads and means every answer, drawn from a simple latent-trait
//   model. Each record has a general risk g, uniform on [-2.5, 2.5] so that low- and high-risk
//   youths are equally represented, a trait per problem scale (0.8 g + 0.6 z), a stress trait
//   (0.6 g + 0.8 z) and a guardedness (z), every z standard normal and independent. The
//   truthfulness items follow the guardedness; the items of the other lists follow their
//   scale's trait less half the guardedness (a guarded client admits less than is there).
//   A true/false item gives its problem answer with probability 1 / (1 + exp(-a (trait - b))):
//   the answers worth 3 points in the keys (the strongest admissions) sit at b = 1.5, every
//   other answer at b = 0.5, and a = 4, so that answers follow the trait closely (half a unit
//   above an item, its problem answer comes 88 % of the time). Frequency and numbered items
//   are graded: one draw against the chances of passing three thresholds (0.5 - 1, 0.5,
//   0.5 + 1), each passed step moving the answer towards the problem end. Section 2 items off
//   the lists follow the stress trait (signs of stress upward, ways of coping downward), as do
//   items 145 and 149; the program wishes of section 3 lean to Yes with the general risk.
//   Finally each answer is, with the slip probability (3 %), replaced by another of the item's
//   answers at random.
//   The items are independent given the traits, so the model does not know that "I have been
//   drunk more than ten times" implies "I have been drunk": near an item's level it answers
//   both by chance and contradicts such pairs more often than a careful reader would, so its
//   rates for consistent respondents err high rather than low.
#include "core/scoring/ResponseChecks.h"
#include "core/scoring/ScoringTables.h"
#include "core/testing/TestSpec.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qvoj {

enum class SimulatedKind { Random = 0, YeaSaying = 1, NaySaying = 2, Consistent = 3 };
inline constexpr int kSimulatedKinds = 4;

struct SimulationModel {
    double discrimination = 4.0; // a of the logistic
    double slip = 0.03;          // chance that an answer is replaced by another one
    // How much a guarded respondent holds back: the problem scales are answered from their
    // trait less this much of the guardedness.
    double guarding = 0.5;
};

// A small, fully specified generator (splitmix64 with its own uniform and normal draws), so
// that a seed gives the same records on every platform and standard library.
class SimulationRng {
public:
    explicit SimulationRng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform(); // [0, 1)
    double normal();  // standard normal
    int below(int n); // 0 .. n-1

private:
    std::uint64_t state_;
    bool haveSpare_ = false;
    double spare_ = 0;
};

using AnswerCodes = std::array<int, kItems + 1>; // [1..149], 1 .. the item's highest code

// One simulated record of a kind. The model's item parameters come from the scale lists and
// the scoring keys of `tables`.
AnswerCodes SimulateRecord(SimulatedKind kind, const ScoringTables& tables, SimulationRng& rng,
                           const SimulationModel& model = {});

struct SimulationRates {
    int records = 0;
    int marked = 0;                                      // by any check
    std::array<int, kResponseCheckCount + 1> markedBy{}; // [check]: the check that marked
    std::array<double, kResponseCheckCount + 1> meanCount{};
    // [check][count]: how many records reached exactly that count (the last entry gathers
    // the counts beyond it).
    std::array<std::vector<int>, kResponseCheckCount + 1> countHistogram;
    std::vector<int> pairHits; // [pair index]: records that contradicted the pair
    // Consistent respondents by their general risk, in thirds of its range (low, middle,
    // high); the other kinds count in the middle third.
    std::array<int, 3> recordsByRiskThird{};
    std::array<int, 3> markedByRiskThird{};

    double share(int n) const { return records > 0 ? static_cast<double>(n) / records : 0.0; }
};

// The generator seed of a kind's records: each kind draws from its own stream of the seed.
std::uint64_t SimulationStream(std::uint64_t seed, SimulatedKind kind);

// `records` records of a kind, drawn from SimulationStream(seed, kind), checked against
// `checks`.
SimulationRates SimulateRates(SimulatedKind kind, int records, std::uint64_t seed,
                              const ScoringTables& tables, const ResponseChecks& checks,
                              const SimulationModel& model = {});

} // namespace qvoj
