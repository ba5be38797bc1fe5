// The report on screen and on paper, for the worked example's client 1 (41.6 kB, 14 sheets,
// lines up to 110 columns): the viewer from its activation to the report shown (scoring run
// included), and the sheets rendered to a PDF as printing and "Save as PDF" render them.
// Run: build/bench/report_view_bench (offscreen; no display needed)
#include "QtBenchMain.h"
#include "ReportCaseState.h"
#include "SilentPrompts.h"
#include "app/scoring/frmViewReport.h"
#include "app/shell/ProgramServices.h"
#include "core/clients/ClientFile.h"
#include "core/scoring/PrintRun.h"
#include "core/scoring/ScoreAndReport.h"
#include "render/ReportPageRenderer.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

using namespace qvoj;

using bench::SilentPrompts;

// The worked example, with the services a screen is given.
struct Setup : bench::ReportCaseState {
    Setup() {
        services.state = &state;
        services.prompts = &prompts;
    }
    SilentPrompts prompts;
    ProgramServices services;
};

void BM_ViewerActivationToReportShown(benchmark::State& st) {
    Setup s;
    const ReportOptions options;
    for (auto _ : st) {
        st.PauseTiming();
        frmViewReport viewer(s.services, options);
        st.ResumeTiming();
        viewer.show(); // the activation follows at once, from the event loop
        while (viewer.reportBox()->toPlainText().isEmpty())
            QApplication::processEvents();
        st.PauseTiming();
        viewer.close();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_ViewerActivationToReportShown)->Unit(benchmark::kMillisecond);

void BM_RenderReportToPdf(benchmark::State& st) {
    Setup s;
    ScoreAndReport(s.state);
    const ReportPages pages = SplitReportPages(ReadReportFile(s.state));
    const ReportPageRenderer renderer(QPageSize(QPageSize::Letter));
    for (auto _ : st)
        benchmark::DoNotOptimize(renderer.pdf(pages, QStringLiteral("QVO-J report, client 1")));
    st.counters["sheets"] = double(pages.pages.size());
}
BENCHMARK(BM_RenderReportToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qvoj::bench::runScreenBenchmarks(argc, argv);
}
