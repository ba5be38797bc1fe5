// The answer-sheet screen, timed on the offscreen platform (a bench, not a test):
//   - BM_BuildGrids: the bank's English table read and the four grids of 149 rows built,
//     filled with the client's answers and painted once;
//   - BM_Keystroke: one digit typed in a grid, stored, the cursor moved on and the grid
//     repainted.
// Run: build/bench/answer_sheet_bench
#include "QtBenchMain.h"
#include "SilentPrompts.h"
#include "app/shell/ProgramServices.h"
#include "app/testing/AnswerGrid.h"
#include "app/testing/frmNewEntry.h"
#include "core/shell/ProgramState.h"
#include "core/testing/AnswerSheet.h"
#include "core/testing/ClientSession.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

using namespace qvoj;

using bench::SilentPrompts;

// A client on file with every answer given, and the program's own bank.
struct Setup {
    Setup() : state(ProgramPaths(QVOJ_PROGRAM_DIR)) {
        state.ClientFilePath = QVOJ_PROGRAM_DIR "/DATA401.QVJ"; // never written here
        state.ClientCount = 1;
        state.CurrentClient = 1;
        state.current().set(Field::Name, "Bench Client");
        state.current().set(Field::Answers, std::string(kItemCount, '1'));
        services.state = &state;
        services.prompts = &prompts;
        client.emplace(state, ClientSession::Kind::Edit);
    }
    ProgramState state;
    SilentPrompts prompts;
    ProgramServices services;
    std::optional<ClientSession> client;
};

void BM_BuildGrids(benchmark::State& st) {
    Setup s;
    for (auto _ : st) {
        frmNewEntry screen(s.services, *s.client, ReadAnswerSheetFormats(s.state.QuestionDbPath));
        benchmark::DoNotOptimize(screen.grab());
    }
}
BENCHMARK(BM_BuildGrids)->Unit(benchmark::kMillisecond);

void BM_Keystroke(benchmark::State& st) {
    Setup s;
    frmNewEntry screen(s.services, *s.client, ReadAnswerSheetFormats(s.state.QuestionDbPath));
    screen.show();
    QApplication::setActiveWindow(&screen);
    AnswerGrid* grid = screen.grid(0);
    grid->setFocus();
    QApplication::processEvents();
    const auto send = [grid](int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(grid, &press);
    };
    for (auto _ : st) {
        send(Qt::Key_2, QStringLiteral("2"));
        QCoreApplication::sendPostedEvents();
        grid->viewport()->repaint();
        st.PauseTiming();
        send(Qt::Key_Up, QString()); // back to the same row for the next round
        QApplication::processEvents();
        st.ResumeTiming();
    }
    if (screen.sheet().cursor() != GridPosition{0, 1})
        st.SkipWithError("the cursor did not come back");
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return qvoj::bench::runScreenBenchmarks(argc, argv);
}
