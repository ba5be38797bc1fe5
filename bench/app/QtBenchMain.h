#pragma once
// The main of a screen benchmark: Qt on the offscreen platform unless another is asked for,
// then every registered benchmark.
#include <QApplication>
#include <benchmark/benchmark.h>

namespace qvoj::bench {

inline int runScreenBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qvoj::bench
