#pragma once
// The worked example (tests/fixtures/report-case) as a running program for the report
// screens: a program folder holding its tables and texts, a data location holding its six
// clients (or the first few), the program state loaded from them, scripted prompts and
// printers, and the program's screens registered. Print runs keep their private copies in
// `temp`, so a test can see that none are left.
#include "app/ProgramScreens.h"
#include "app/scoring/frmViewReport.h"
#include "app/shell/Screens.h"
#include "core/clients/ClientFile.h"
#include "core/scoring/ReportWriter.h"
#include "core/shell/ProgramState.h"
#include "core/shell/Settings.h"
#include "support/ScriptedDevices.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/WorkedExample.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QtGlobal>
#include <filesystem>

namespace qvoj::test {

// Runs `then` once the viewer shows its report. A driver step must return before that: the
// viewer's activation lets pending events run (its wait cursor), so the step can come
// before the report is made, and must not hold the activation up by waiting inside.
inline void whenReportShown(QWidget* viewerWindow, std::function<void()> then) {
    auto* viewer = static_cast<frmViewReport*>(viewerWindow);
    auto* poll = new QTimer(viewer);
    QObject::connect(poll, &QTimer::timeout, viewer, [viewer, poll, then] {
        if (viewer->reportBox()->toPlainText().isEmpty())
            return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start(5);
}

struct ReportCase {
    TempDir programDir, dataDir, temp;
    ProgramState state;
    SettingsFile settings;
    ScriptedPrompts prompts;
    Screens screens;
    ScriptedRawPrinter rawPrinter;
    ScriptedReportPrinter pagePrinter;
    ScriptedPrinter printer{rawPrinter, pagePrinter};
    ProgramServices services;
    QByteArray oldTmpdir = qgetenv("TMPDIR");

    explicit ReportCase(int clients = 6, FileSystem& files = systemFileSystem())
        : state(ProgramPaths(programDir.path()), files), settings(programDir.file("qvoj.ini")),
          screens(prompts) {
        for (const auto& f : std::filesystem::directory_iterator(kReportCase + "/program"))
            std::filesystem::copy_file(f.path(), programDir.file(f.path().filename()));
        const std::string records = readFile(kReportCase + "/data/DATA401.QVJ");
        dataDir.write(kClientFileName, records.substr(0, std::size_t(clients) * kRecordLength));
        state.DataPath = dataDir.path();
        state.ClientFilePath = dataDir.file(kClientFileName);
        LoadClientFile(state);
        qputenv("TMPDIR", QByteArray::fromStdString(temp.path()));
        services.state = &state;
        services.settings = &settings;
        services.prompts = &prompts;
        services.screens = &screens;
        services.printer = &printer;
        registerProgramScreens(services);
    }

    ~ReportCase() {
        if (oldTmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmpdir);
    }
    ReportCase(const ReportCase&) = delete;
    ReportCase& operator=(const ReportCase&) = delete;

    std::string report() const { return readFile(state.paths.reportFile()); }
    // Whatever is left in the temporary folder.
    std::vector<std::string> leftInTemp() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(temp.path()))
            out.push_back(e.path().filename().string());
        return out;
    }
};

} // namespace qvoj::test
