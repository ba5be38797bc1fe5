#include "core/scoring/ResponseSimulation.h"

#include "core/scoring/ScoringEngine.h"

#include <algorithm>
#include <cmath>

namespace qvoj {

namespace {

// Traits of a simulated respondent: [scale 1..5] (1 is the guardedness that drives the
// truthfulness items), 6 the stress trait, 0 the general risk.
using Traits = std::array<double, kScaleCount + 1>;
constexpr int kGeneral = 0, kStress = kStressCoping;

constexpr double kRiskLow = -2.5, kRiskHigh = 2.5;
constexpr double kScaleLoading = 0.8, kScaleOwn = 0.6;
constexpr double kStressLoading = 0.6, kStressOwn = 0.8;
// Level of a true/false item on its trait, by the weight of its problem answer in the keys:
// the strongest admissions are the rarest.
constexpr std::array<double, 4> kDifficultyByWeight = {0.5, 0.5, 0.5, 1.5};
constexpr double kGradedDifficulty = 0.5;
constexpr double kYeaNayMaxShare = 0.10;

int blockOf(int item) {
    return item <= 50 ? 1 : item <= 97 ? 2 : item <= 130 ? 3 : item <= 140 ? 4 : 5;
}
constexpr std::array<int, kKeyBlocks + 1> kBlockFirst = {0, 1, 51, 98, 131, 141};

int keyPoints(const ScoringTables& t, int item, int code) {
    const std::string& key =
        t.ScoringKey[static_cast<std::size_t>(blockOf(item))][static_cast<std::size_t>(code)];
    const auto p =
        static_cast<std::size_t>(item - kBlockFirst[static_cast<std::size_t>(blockOf(item))]);
    return p < key.size() && key[p] >= '0' && key[p] <= '9' ? key[p] - '0' : 0;
}

int maxCode(int item) {
    return kMaxAnswerCode[static_cast<std::size_t>(sectionOf(item))];
}

double logistic(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}

// How the model answers one item: the traits it follows (their mean), its difficulty, and the
// answer codes from the favourable end to the problem end.
struct ItemModel {
    std::vector<int> traits;
    double difficulty = 0;
    std::vector<int> codesUpward; // favourable first
};

std::array<ItemModel, kItems + 1> itemModels(const ScoringTables& t) {
    std::array<ItemModel, kItems + 1> m;
    for (int s = 1; s <= kItemScaleCount; ++s)
        for (const int item : t.ScaleItems[static_cast<std::size_t>(s)])
            m[static_cast<std::size_t>(item)].traits.push_back(s);
    for (int item = 1; item <= kItems; ++item) {
        ItemModel& im = m[static_cast<std::size_t>(item)];
        const int top = maxCode(item);
        if (im.traits.empty()) {
            // Off the lists: section 2 and items 145 and 149 follow the stress trait, the
            // program wishes the general risk.
            im.traits.push_back(sectionOf(item) == 3 ? kGeneral : kStress);
            im.difficulty = sectionOf(item) == 3 ? 0.0 : kGradedDifficulty;
            bool upward = true; // a higher code is the problem end
            if (std::find(kStressSetA.begin(), kStressSetA.end(), item) != kStressSetA.end())
                upward = false;
            if (sectionOf(item) == 4 || sectionOf(item) == 3)
                upward = false; // answer 1 is the least favourable; Yes is code 1
            for (int c = 1; c <= top; ++c)
                im.codesUpward.push_back(upward ? c : top + 1 - c);
            continue;
        }
        // On a list: order the codes by the points they earn; the weight of the problem
        // answer sets the difficulty of a true/false item.
        std::vector<int> codes;
        for (int c = 1; c <= top; ++c)
            codes.push_back(c);
        std::stable_sort(codes.begin(), codes.end(), [&](int a, int b) {
            const int pa = keyPoints(t, item, a), pb = keyPoints(t, item, b);
            // Equal points (no points at all, or the favourable end of a graded item): keep the
            // answer order of the section, favourable end first.
            if (pa != pb)
                return pa < pb;
            return sectionOf(item) == 4 ? a > b : a < b;
        });
        im.codesUpward = codes;
        int weight = 0;
        for (int c = 1; c <= top; ++c)
            weight = std::max(weight, keyPoints(t, item, c));
        im.difficulty = top == 2
                            ? kDifficultyByWeight[static_cast<std::size_t>(std::min(weight, 3))]
                            : kGradedDifficulty;
    }
    return m;
}

Traits drawTraits(SimulationRng& rng) {
    Traits tr{};
    const double g = kRiskLow + (kRiskHigh - kRiskLow) * rng.uniform();
    tr[kGeneral] = g;
    tr[kTruthfulness] = rng.normal();
    for (int s = kAlcohol; s <= kViolence; ++s)
        tr[static_cast<std::size_t>(s)] = kScaleLoading * g + kScaleOwn * rng.normal();
    tr[kStress] = kStressLoading * g + kStressOwn * rng.normal();
    return tr;
}

int otherCode(int code, int top, SimulationRng& rng) {
    const int other = 1 + rng.below(top - 1);
    return other >= code ? other + 1 : other;
}

} // namespace

std::uint64_t SimulationRng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double SimulationRng::uniform() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double SimulationRng::normal() {
    if (haveSpare_) {
        haveSpare_ = false;
        return spare_;
    }
    // Box-Muller; 1 - u keeps the logarithm away from 0.
    const double u = 1.0 - uniform(), v = uniform();
    const double r = std::sqrt(-2.0 * std::log(u));
    constexpr double kTwoPi = 6.283185307179586476925;
    spare_ = r * std::sin(kTwoPi * v);
    haveSpare_ = true;
    return r * std::cos(kTwoPi * v);
}

int SimulationRng::below(int n) {
    return static_cast<int>(uniform() * n);
}

namespace {

// `risk` receives the general risk of a consistent respondent (0 for the other kinds).
AnswerCodes simulate(SimulatedKind kind, const std::array<ItemModel, kItems + 1>& models,
                     SimulationRng& rng, const SimulationModel& model, double& risk) {
    risk = 0;
    AnswerCodes a{};
    switch (kind) {
    case SimulatedKind::Random:
        for (int item = 1; item <= kItems; ++item)
            a[static_cast<std::size_t>(item)] = 1 + rng.below(maxCode(item));
        return a;
    case SimulatedKind::YeaSaying:
    case SimulatedKind::NaySaying: {
        const bool yea = kind == SimulatedKind::YeaSaying;
        const double share = kYeaNayMaxShare * rng.uniform();
        for (int item = 1; item <= kItems; ++item) {
            const int lean = yea ? AgreeingCode(item) : DenyingCode(item);
            int code = lean > 0 ? lean : 1 + rng.below(maxCode(item));
            if (lean > 0 && rng.uniform() < share)
                code = otherCode(lean, maxCode(item), rng);
            a[static_cast<std::size_t>(item)] = code;
        }
        return a;
    }
    case SimulatedKind::Consistent:
        break;
    }

    const Traits tr = drawTraits(rng);
    risk = tr[kGeneral];
    for (int item = 1; item <= kItems; ++item) {
        const ItemModel& im = models[static_cast<std::size_t>(item)];
        double trait = 0;
        for (const int s : im.traits)
            trait += tr[static_cast<std::size_t>(s)] -
                     (s >= kAlcohol && s <= kViolence ? model.guarding * tr[kTruthfulness] : 0.0);
        trait /= static_cast<double>(im.traits.size());
        const int top = maxCode(item);
        // One draw against the cumulative chances of reaching each step towards the problem end
        // (a graded response); a true/false item has one step.
        const double u = rng.uniform();
        int step = 0;
        if (top == 2) {
            step = u < logistic(model.discrimination * (trait - im.difficulty)) ? 1 : 0;
        } else {
            for (int j = -1; j <= 1; ++j)
                step += u < logistic(model.discrimination * (trait - im.difficulty - j)) ? 1 : 0;
        }
        int code = im.codesUpward[static_cast<std::size_t>(step)];
        if (rng.uniform() < model.slip)
            code = otherCode(code, top, rng);
        a[static_cast<std::size_t>(item)] = code;
    }
    return a;
}

} // namespace

AnswerCodes SimulateRecord(SimulatedKind kind, const ScoringTables& tables, SimulationRng& rng,
                           const SimulationModel& model) {
    double risk = 0;
    return simulate(kind, itemModels(tables), rng, model, risk);
}

std::uint64_t SimulationStream(std::uint64_t seed, SimulatedKind kind) {
    return seed * 0x100000001B3ull + static_cast<std::uint64_t>(kind);
}

SimulationRates SimulateRates(SimulatedKind kind, int records, std::uint64_t seed,
                              const ScoringTables& tables, const ResponseChecks& checks,
                              const SimulationModel& model) {
    SimulationRates out;
    out.records = records;
    out.pairHits.assign(checks.pairs.size(), 0);
    for (auto& h : out.countHistogram)
        h.assign(checks.pairs.size() + 1, 0);
    SimulationRng rng(SimulationStream(seed, kind));
    std::array<long, kResponseCheckCount + 1> sums{};
    const std::array<ItemModel, kItems + 1> models = itemModels(tables);
    for (int n = 0; n < records; ++n) {
        double risk = 0;
        const AnswerCodes a = simulate(kind, models, rng, model, risk);
        const int third =
            std::clamp(static_cast<int>(3 * (risk - kRiskLow) / (kRiskHigh - kRiskLow)), 0, 2);
        ++out.recordsByRiskThird[static_cast<std::size_t>(third)];
        const ResponseCheckResult r = CheckResponses(a, checks);
        if (r.marked != ResponseCheck::None) {
            ++out.marked;
            ++out.markedBy[static_cast<std::size_t>(r.marked)];
            ++out.markedByRiskThird[static_cast<std::size_t>(third)];
        }
        for (int c = 1; c <= kResponseCheckCount; ++c) {
            const auto i = static_cast<std::size_t>(c);
            sums[i] += r.count[i];
            ++out.countHistogram[i][static_cast<std::size_t>(r.count[i])];
        }
        for (std::size_t p = 0; p < checks.pairs.size(); ++p) {
            const CheckPair& cp = checks.pairs[p];
            const int c1 = a[static_cast<std::size_t>(cp.first)];
            const int c2 = a[static_cast<std::size_t>(cp.second)];
            if ((cp.firstCodes >> c1 & 1u) && (cp.secondCodes >> c2 & 1u))
                ++out.pairHits[p];
        }
    }
    for (int c = 1; c <= kResponseCheckCount; ++c)
        out.meanCount[static_cast<std::size_t>(c)] =
            records > 0 ? static_cast<double>(sums[static_cast<std::size_t>(c)]) / records : 0.0;
    return out;
}

} // namespace qvoj
