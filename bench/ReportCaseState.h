#pragma once
// The worked example as the benchmarks load it: its program folder and client file, client 1
// current, and a private writable folder for the report, removed at the end.
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace qvoj::bench {

inline const std::string kReportCase = std::string(QVOJ_SOURCE_DIR) + "/tests/fixtures/report-case";

struct ReportCaseState {
    ReportCaseState() : state(ProgramPaths(kReportCase + "/program", makeOutDir())) {
        state.ClientFilePath = kReportCase + "/data/DATA401.QVJ";
        LoadClientFile(state);
        state.CurrentClient = 1;
    }
    ~ReportCaseState() { std::filesystem::remove_all(state.paths.writableDir()); }
    ReportCaseState(const ReportCaseState&) = delete;
    ReportCaseState& operator=(const ReportCaseState&) = delete;

    ProgramState state;

private:
    static std::string makeOutDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvoj-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot create a temporary folder");
        return tmpl;
    }
};

} // namespace qvoj::bench
