#pragma once
// qvoj-report run as a script runs it: the arguments through the shell, what it wrote to
// standard output and standard error, and its exit status.
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace qvoj::test {

inline const std::string kReportTool = std::string(QVOJ_PROGRAM_DIR) + "/qvoj-report";

struct ToolRun {
    int exitCode;
    std::string out, err;
};

// `args` as a shell reads them (quote paths).
inline ToolRun runReportTool(const std::string& args) {
    const TempDir scratch;
    const std::string command = "'" + kReportTool + "' " + args + " >'" + scratch.file("out") +
                                "' 2>'" + scratch.file("err") + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, scratch.read("out"), scratch.read("err")};
}

inline bool reportToolBuilt() {
    return std::filesystem::exists(kReportTool);
}

} // namespace qvoj::test
