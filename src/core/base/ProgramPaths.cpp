#include "core/base/ProgramPaths.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qvoj {
namespace {

// The file whose presence makes a folder the program's own: every report needs it.
constexpr const char* kProgramMarker = "QVOJB.TXT";
// Where an installed copy keeps its files, from the folder of its executables.
constexpr const char* kInstalledProgramDir = "../share/qvoj";

bool holdsProgramFiles(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / kProgramMarker, ec);
}

// $XDG_DATA_HOME/qvoj or ~/.local/share/qvoj, created; empty when neither can be told.
std::string userDataDir() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    const std::string dir = base + "/qvoj";
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    // Settings and reports are confidential: their folder is its owner's only when we make it.
    ::mkdir(dir.c_str(), 0700);
    return dir;
}

// Program files read from `programDir`, settings and reports written to the user's data
// folder; to `programDir` as well when there is no such folder.
ProgramPaths writingToUserData(const std::string& programDir) {
    const std::string writable = userDataDir();
    return writable.empty() ? ProgramPaths(programDir) : ProgramPaths(programDir, writable);
}

} // namespace

std::string executableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return ".";
    return exe.parent_path().string();
}

ProgramPaths ProgramPaths::forExecutableDir(const std::string& exeDir) {
    if (!holdsProgramFiles(exeDir)) {
        const auto installed =
            (std::filesystem::path(exeDir) / kInstalledProgramDir).lexically_normal();
        if (holdsProgramFiles(installed))
            return writingToUserData(installed.string());
    }
    if (::access(exeDir.c_str(), W_OK) == 0)
        return ProgramPaths(exeDir);
    return writingToUserData(exeDir);
}

} // namespace qvoj
