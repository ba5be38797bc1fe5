/*
 * Chooses where the program keeps its own writable files: beside the executable when that folder
 * is writable, or else in a qvoj folder under the user's data directory.
 */
#include "core/shell/ProgramPaths.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qvoj {

std::string executableDir() {
    std::error_code ec;
    // On Linux, /proc/self/exe links to the running executable; if it cannot be read, "." is used.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return ".";
    return exe.parent_path().string();
}

ProgramPaths ProgramPaths::forExecutableDir(const std::string& exeDir) {
    if (::access(exeDir.c_str(), W_OK) == 0)
        return ProgramPaths(exeDir);
    std::string base;
    // An empty XDG_DATA_HOME counts as unset. With HOME=/home/u the folder becomes
    // /home/u/.local/share/qvoj.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return ProgramPaths(exeDir);
    const std::string writable = base + "/qvoj";
    std::error_code ec;
    // Errors are ignored; a folder that already exists is left as it is.
    std::filesystem::create_directories(base, ec);
    // Settings and reports are confidential: their folder is its owner's only when we make it.
    ::mkdir(writable.c_str(), 0700);
    return ProgramPaths(exeDir, writable);
}

} // namespace qvoj
