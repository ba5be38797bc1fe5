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

// $XDG_DATA_HOME/qvoj or ~/.local/share/qvoj; empty when neither can be told.
std::string userDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/qvoj";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/qvoj";
    return {};
}

// The user's data folder, created; empty when it cannot be told.
std::string userDataDir() {
    const std::string dir = userDataPath();
    if (dir.empty())
        return {};
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(dir).parent_path(), ec);
    // Settings and reports are confidential: their folder is its owner's only when we make it.
    ::mkdir(dir.c_str(), 0700);
    return dir;
}

// The program's files read from `programDir`, the written ones to `writableDir`, and the
// private ones to the user's data folder (or `writableDir` when there is none).
ProgramPaths withPrivateFolder(const std::string& programDir, const std::string& writableDir) {
    const std::string own = userDataPath();
    return ProgramPaths(programDir, writableDir, own.empty() ? writableDir : own);
}

// Program files read from `programDir`, settings and reports written to the user's data
// folder; to `programDir` as well when there is no such folder.
ProgramPaths writingToUserData(const std::string& programDir) {
    const std::string writable = userDataDir();
    return withPrivateFolder(programDir, writable.empty() ? programDir : writable);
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
        return withPrivateFolder(exeDir, exeDir);
    return writingToUserData(exeDir);
}

} // namespace qvoj
