// Printing as the supervisor meets it (a bench, not a test): "Print all" over 51 clients,
//   - to a print server that takes the connection and never answers: from the start of the
//     run to the "Printer Error" question, and to the end of the run once it is answered
//     "Cancel the rest";
//   - to a print server that works (the tests' private one, whose queue writes each job to
//     a file), raw and rendered: the whole run, and the progress texts seen on the way;
// and throughout each run, how long the screen went without a repaint (a widget that asks to
// be repainted every 10 ms) and without a turn of its event loop.
// Run: scripts/bench-print.sh [build-folder]
#include "SilentPrompts.h"
#include "app/scoring/CupsPrinter.h"
#include "app/scoring/PrintReport.h"
#include "app/shell/ProgramServices.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "support/SilentPrintServer.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace qvoj;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Answers every question of a failed job with its escape choice (the box closed: cancel),
// noting when the first was asked.
class TimedPrompts : public bench::SilentPrompts {
public:
    std::optional<Clock::time_point> firstAsked;
    int asked = 0;
    int choose(Icon, const QString&, const QString&, const QStringList&, int,
               int escapeChoice) override {
        if (!firstAsked)
            firstAsked = Clock::now();
        ++asked;
        return escapeChoice;
    }
};

// A window that asks to be repainted every 10 ms, noting the gaps between its paints and
// between the turns of the event loop.
class Screen : public QWidget {
public:
    Screen() {
        resize(400, 300);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const auto now = Clock::now();
            if (lastTurn_)
                loopGaps.push_back(
                    std::chrono::duration<double, std::milli>(now - *lastTurn_).count());
            lastTurn_ = now;
            update();
            if (QWidget* w = QApplication::activeModalWidget())
                if (auto* label = w->findChild<QLabel*>(QStringLiteral("lblProgress")))
                    progressTexts.insert(label->text().toStdString());
        });
    }
    void startWatching() {
        paintGaps.clear();
        loopGaps.clear();
        progressTexts.clear();
        lastPaint_.reset();
        lastTurn_.reset();
        timer_.start(10);
    }
    void stopWatching() { timer_.stop(); }

    std::vector<double> paintGaps, loopGaps;
    std::set<std::string> progressTexts;

protected:
    void paintEvent(QPaintEvent*) override {
        const auto now = Clock::now();
        if (lastPaint_)
            paintGaps.push_back(
                std::chrono::duration<double, std::milli>(now - *lastPaint_).count());
        lastPaint_ = now;
    }

private:
    QTimer timer_;
    std::optional<Clock::time_point> lastPaint_, lastTurn_;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

struct Result {
    double asked = -1, ended = 0;
    int questions = 0;
    PrintRunOutcome outcome;
};

Result printAll(const ProgramServices& services, Screen& screen, TimedPrompts& prompts) {
    prompts.firstAsked.reset();
    prompts.asked = 0;
    ProgramState run = *services.state;
    screen.startWatching();
    const auto start = Clock::now();
    Result r;
    r.outcome = RunPrinting(services, &screen, [&](const PrintRunSteps& steps) {
        return PrintAllReports(run, {}, steps);
    });
    r.ended = msSince(start);
    screen.stopWatching();
    if (prompts.firstAsked)
        r.asked = std::chrono::duration<double, std::milli>(*prompts.firstAsked - start).count();
    r.questions = prompts.asked;
    return r;
}

void show(const char* name, const Result& r, const Screen& screen) {
    std::printf("%s\n", name);
    if (r.asked >= 0)
        std::printf("  the run asked after %.0f ms (%d question%s), and ended after %.0f ms\n",
                    r.asked, r.questions, r.questions == 1 ? "" : "s", r.ended);
    else
        std::printf("  the run ended after %.0f ms: %zu reports taken by the printing system\n",
                    r.ended, r.outcome.printed.size());
    std::printf("  screen repainted: every %.1f ms at the median, %.1f ms at the 99th percentile, "
                "longest gap %.1f ms (%zu paints)\n",
                percentile(screen.paintGaps, 0.5), percentile(screen.paintGaps, 0.99),
                percentile(screen.paintGaps, 1.0), screen.paintGaps.size());
    std::printf("  event loop: longest gap between turns %.1f ms\n",
                percentile(screen.loopGaps, 1.0));
    std::printf("  progress texts seen: %zu", screen.progressTexts.size());
    if (!screen.progressTexts.empty())
        std::printf(" (for example \"%s\")", screen.progressTexts.rbegin()->c_str());
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: print_bench DATA-FOLDER (with DATA401.QVJ; see "
                             "scripts/bench-print.sh)\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("qvoj-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    ProgramState state{ProgramPaths(QVOJ_PROGRAM_DIR, work.string())};
    state.DataPath = argv[1];
    state.ClientFilePath = state.DataPath + "/" + kClientFileName;
    LoadClientFile(state);
    TimedPrompts prompts;
    CupsPrinter printer;
    ProgramServices services;
    services.state = &state;
    services.prompts = &prompts;
    services.printer = &printer;
    Screen screen;
    screen.show();
    const QByteArray healthy = qgetenv("CUPS_SERVER");
    std::printf("%d clients, \"Print all\"\n\n", state.ClientCount);

    {
        test::SilentPrintServer silent;
        qputenv("CUPS_SERVER", QByteArray::fromStdString(silent.socket()));
        state.PrintDOS = true;
        const Result r = printAll(services, screen, prompts);
        show("a print server that never answers (the question answered \"Cancel the rest\")", r,
             screen);
        std::printf("  target: ends or asks within 15 s: %s; repainted within 100 ms: %s\n\n",
                    std::min(r.asked >= 0 ? r.asked : r.ended, r.ended) <= 15000 ? "within"
                                                                                 : "OVER",
                    percentile(screen.paintGaps, 1.0) <= 100 ? "within" : "OVER");
    }
    if (healthy.isEmpty()) {
        std::printf("no working print server given (CUPS_SERVER): scripts/bench-print.sh starts "
                    "one\n");
    } else {
        qputenv("CUPS_SERVER", healthy);
        for (const bool raw : {true, false}) {
            state.PrintDOS = raw;
            const Result r = printAll(services, screen, prompts);
            show(raw ? "a print server that works, raw jobs"
                     : "a print server that works, rendered pages (PDF)",
                 r, screen);
            std::printf("  target: repainted within 100 ms: %s\n\n",
                        percentile(screen.paintGaps, 1.0) <= 100 ? "within" : "OVER");
        }
    }
    fs::remove_all(work);
    return 0;
}
