// One scoring run (tables and texts re-read, one client scored, REPORT.PRN written through a
// temporary file) beside the floor of the same work: reading the same input files and writing
// a file of the report's size. Run: build/bench/scoring_bench
#include "ReportCaseState.h"
#include "core/base/SafeWrite.h"
#include "core/clients/ClientFile.h"
#include "core/scoring/ScoreAndReport.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

using namespace qvoj;

using Setup = bench::ReportCaseState;

void BM_ScoreAndReport(benchmark::State& st) {
    Setup s;
    for (auto _ : st)
        benchmark::DoNotOptimize(ScoreAndReport(s.state));
    st.counters["report_bytes"] =
        static_cast<double>(std::filesystem::file_size(s.state.paths.reportFile()));
}
BENCHMARK(BM_ScoreAndReport)->Unit(benchmark::kMicrosecond);

// The floor: the same files read, a file of the report's size written in place, or (with
// the argument 1) saved as the run saves it (a new temporary file renamed over the old one).
void BM_FloorReadInputsWriteReportSize(benchmark::State& st) {
    Setup s;
    ScoreAndReport(s.state);
    const std::size_t reportSize = std::filesystem::file_size(s.state.paths.reportFile());
    FileSystem& fs = *s.state.files;
    std::vector<std::string> inputs = {s.state.paths.programFile(kScoringTablesFile),
                                       s.state.paths.programFile(kReportTextsFile)};
    for (int scale = 1; scale <= kScaleCount; ++scale)
        inputs.push_back(s.state.paths.programFile(std::string(kScales[scale].paragraphFile)));
    const std::string out = s.state.paths.reportFile();
    const bool replace = st.range(0) == 1;
    for (auto _ : st) {
        std::size_t total = 0;
        for (const std::string& path : inputs)
            total += fs.readAll(path).size();
        const std::string bytes(reportSize, 'x');
        if (replace) {
            ReplaceFile(fs, out, bytes, {}, Durability::Unsynced);
        } else {
            OpenFile f = fs.openForWriting(out);
            fs.write(f, bytes);
            fs.close(f);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_FloorReadInputsWriteReportSize)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
