// qvoj-validity-sim [--program-dir DIR] [--records N] [--seed S] [--discrimination A]
//                   [--slip P] [--pairs] [--histogram] [--hits FILE]
// Simulates answer records (uniformly random, yea-saying, nay-saying, and consistent
// respondents of varied risk from a latent-trait model; see core/scoring/ResponseSimulation.h)
// and prints how many of each kind the response-validity checks of DIR/QVORV.TXT mark, with
// the scoring tables of DIR/QVOJB.TXT. DIR defaults to the repository's data folder.
// --hits FILE writes one line per simulated record, its kind and the indexes (0-based, in file
// order) of the pairs it contradicts, for choosing pairs and counts outside the program.
#include "core/base/FileSystem.h"
#include "core/base/ProgramPaths.h"
#include "core/scoring/ResponseSimulation.h"
#include "core/scoring/ScoringError.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace qvoj;

// Indexed by the same k as the SimulatedKind values and rates, so this order labels each printed
// row and each line of the hits file.
constexpr const char* kKindNames[] = {"random", "yea-saying", "nay-saying", "consistent"};

const char* kUsage =
    "usage: qvoj-validity-sim [--program-dir DIR] [--records N] [--seed S]\n"
    "                         [--discrimination A] [--slip P] [--pairs] [--histogram]\n"
    "                         [--hits FILE]\n";

// Gives 0 instead of dividing by zero when there are no records, for example an empty risk third;
// 25 of 200 gives 12.5.
double percent(int n, int of) {
    return of > 0 ? 100.0 * n / of : 0.0;
}

} // namespace

// Parses the options, loads the scoring tables and response checks of dir, and simulates records
// of each kind from the same seed. It then prints the summary and, on request, the hits file, the
// count histogram and the per-pair table.
int main(int argc, char** argv) {
    std::string dir = QVOJ_CONTENT_DIR;
    int records = 10000;
    unsigned long long seed = 2026;
    SimulationModel model;
    bool pairs = false, histogram = false;
    std::string hitsFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and moves i past it; an option at the end with no
        // value prints the usage and exits with 2 from inside the lambda.
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fputs(kUsage, stderr);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--program-dir")
            dir = value();
        else if (arg == "--records")
            records = std::atoi(value());
        else if (arg == "--seed")
            seed = std::strtoull(value(), nullptr, 10);
        else if (arg == "--discrimination")
            model.discrimination = std::atof(value());
        else if (arg == "--slip")
            model.slip = std::atof(value());
        else if (arg == "--guarding")
            model.guarding = std::atof(value());
        else if (arg == "--pairs")
            pairs = true;
        else if (arg == "--histogram")
            histogram = true;
        else if (arg == "--hits")
            hitsFile = value();
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // std::atoi gives 0 for text that is not a number, so such a --records value is refused here
    // as well.
    if (records < 1) {
        std::fputs("qvoj-validity-sim: --records needs a positive number\n", stderr);
        return 2;
    }

    try {
        const ProgramPaths paths(dir);
        const ScoringData data = LoadScoringTables(paths, systemFileSystem());
        // Without response checks there is nothing to mark, so the run stops with 1 before
        // printing anything.
        if (!data.tables.responseChecks) {
            std::fprintf(stderr, "qvoj-validity-sim: %s holds no %s\n", dir.c_str(),
                         kResponseChecksFile);
            return 1;
        }
        const ResponseChecks& checks = *data.tables.responseChecks;

        // markFrom is read at 1, 2 and 3, the same indexes used for markedBy and meanCount below,
        // in the order inconsistent, yea-saying, nay-saying.
        std::printf("Response checks of %s/%s: %zu pairs (%d yea-saying, %d nay-saying); "
                    "marked from INCONSISTENT %d, YEA-SAYING %d, NAY-SAYING %d\n",
                    dir.c_str(), kResponseChecksFile, checks.pairs.size(),
                    checks.pairsFor(ResponseCheck::YeaSaying),
                    checks.pairsFor(ResponseCheck::NaySaying), checks.markFrom[1],
                    checks.markFrom[2], checks.markFrom[3]);
        std::printf("Model: discrimination %.2f, slips %.1f %%; %d records of each kind, seed "
                    "%llu\n\n",
                    model.discrimination, 100 * model.slip, records, seed);
        std::printf("%-11s %8s  %-26s  %-22s\n", "kind", "marked", "by INCONS / YEA / NAY",
                    "mean count INC/YEA/NAY");

        // Kept for every kind because the histogram and pair tables read them after the main table
        // is printed.
        SimulationRates rates[kSimulatedKinds];
        for (int k = 0; k < kSimulatedKinds; ++k) {
            // Each kind's records are drawn from the seed and the kind together, so rerunning with
            // the same seed repeats the same figures.
            rates[k] = SimulateRates(static_cast<SimulatedKind>(k), records, seed, data.tables,
                                     checks, model);
            const SimulationRates& r = rates[k];
            std::printf("%-11s %7.1f%%  %6.1f%% %6.1f%% %6.1f%%    %5.2f %5.2f %5.2f\n",
                        kKindNames[k], percent(r.marked, r.records),
                        percent(r.markedBy[1], r.records), percent(r.markedBy[2], r.records),
                        percent(r.markedBy[3], r.records), r.meanCount[1], r.meanCount[2],
                        r.meanCount[3]);
        }

        // The risk-third split is printed for consistent respondents only; each third's share is
        // taken of the records in that third, not of all records.
        const SimulationRates& c = rates[static_cast<int>(SimulatedKind::Consistent)];
        std::printf("\nconsistent respondents marked, by general risk: low third %.1f%%, middle "
                    "third %.1f%%, high third %.1f%%\n",
                    percent(c.markedByRiskThird[0], c.recordsByRiskThird[0]),
                    percent(c.markedByRiskThird[1], c.recordsByRiskThird[1]),
                    percent(c.markedByRiskThird[2], c.recordsByRiskThird[2]));

        if (!hitsFile.empty()) {
            std::FILE* out = std::fopen(hitsFile.c_str(), "w");
            if (!out) {
                std::fprintf(stderr, "qvoj-validity-sim: cannot write %s\n", hitsFile.c_str());
                return 1;
            }
            for (int k = 0; k < kSimulatedKinds; ++k) {
                // The same records as above.
                SimulationRng rng(SimulationStream(seed, static_cast<SimulatedKind>(k)));
                for (int n = 0; n < records; ++n) {
                    const AnswerCodes a =
                        SimulateRecord(static_cast<SimulatedKind>(k), data.tables, rng, model);
                    std::fprintf(out, "%s", kKindNames[k]);
                    for (std::size_t p = 0; p < checks.pairs.size(); ++p) {
                        const CheckPair& cp = checks.pairs[p];
                        // firstCodes and secondCodes are bit sets of answer codes, bit c standing
                        // for code c; a record contradicts the pair when both of its answers have
                        // their bits set. With firstCodes 6 (bits 1 and 2) and an answer of 2, 6
                        // >> 2 & 1 is 1.
                        if ((cp.firstCodes >> a[static_cast<std::size_t>(cp.first)] & 1u) &&
                            (cp.secondCodes >> a[static_cast<std::size_t>(cp.second)] & 1u))
                            std::fprintf(out, " %zu", p);
                    }
                    // Every record gets exactly one line, even when it contradicts no pair, so
                    // line order matches record order within each kind.
                    std::fprintf(out, "\n");
                }
            }
            std::fclose(out);
        }

        if (histogram) {
            // One table per check, with c running over the check numbers from 1, the same indexes
            // used for markedBy.
            for (int c = 1; c <= kResponseCheckCount; ++c) {
                std::printf("\nShare of records with each %s count (cumulative from the "
                            "top: records at or above the count)\n",
                            std::string(ResponseCheckName(static_cast<ResponseCheck>(c))).c_str());
                std::printf("%5s", "count");
                for (int k = 0; k < kSimulatedKinds; ++k)
                    std::printf(" %11s", kKindNames[k]);
                std::printf("\n");
                // Rows run from count 0 up to the number of pairs, the largest count the histogram
                // is read at.
                const std::size_t top = checks.pairs.size();
                for (std::size_t n = 0; n <= top; ++n) {
                    bool any = false;
                    for (int k = 0; k < kSimulatedKinds; ++k)
                        any = any || rates[k].countHistogram[static_cast<std::size_t>(c)][n] > 0;
                    // A count that no kind ever reached is left out; because rows are cumulative,
                    // skipping it changes no other row.
                    if (!any)
                        continue;
                    std::printf("%5zu", n);
                    for (int k = 0; k < kSimulatedKinds; ++k) {
                        int atOrAbove = 0;
                        for (std::size_t m = n; m <= top; ++m)
                            atOrAbove += rates[k].countHistogram[static_cast<std::size_t>(c)][m];
                        // Sums the records at count n and above; with 5, 3 and 2 of 10 records at
                        // counts 0, 1 and 2, row 1 shows 50.0%.
                        std::printf(" %10.1f%%", percent(atOrAbove, records));
                    }
                    std::printf("\n");
                }
            }
        }

        if (pairs) {
            std::printf("\nShare of records that contradict each pair\n%5s %-22s", "line", "pair");
            for (int k = 0; k < kSimulatedKinds; ++k)
                std::printf(" %11s", kKindNames[k]);
            std::printf("\n");
            for (std::size_t p = 0; p < checks.pairs.size(); ++p) {
                const CheckPair& cp = checks.pairs[p];
                std::string codes[2];
                // Lists the codes 1 to 9 whose bits are set on each side, so firstCodes 6 becomes
                // "1,2".
                for (int side = 0; side < 2; ++side) {
                    const unsigned set = side == 0 ? cp.firstCodes : cp.secondCodes;
                    for (int c = 1; c <= 9; ++c)
                        if (set >> c & 1u)
                            codes[side] += (codes[side].empty() ? "" : ",") + std::to_string(c);
                }
                // Built as first=codes second=codes, with Y or N added for a yea-saying or
                // nay-saying pair, for example "12=1,2 30=4 Y".
                const std::string name = std::to_string(cp.first) + "=" + codes[0] + " " +
                                         std::to_string(cp.second) + "=" + codes[1] +
                                         (cp.direction == ResponseCheck::YeaSaying   ? " Y"
                                          : cp.direction == ResponseCheck::NaySaying ? " N"
                                                                                     : "");
                std::printf("%5d %-22s", cp.line, name.c_str());
                for (int k = 0; k < kSimulatedKinds; ++k)
                    std::printf(" %10.1f%%", percent(rates[k].pairHits[p], records));
                std::printf("\n");
            }
        }
    } catch (const std::exception& e) {
        // Any exception from loading the tables or from simulating ends the run with 1 after its
        // message.
        std::fprintf(stderr, "qvoj-validity-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
