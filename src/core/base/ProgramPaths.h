#pragma once
// Where the program's files are. Two roots are kept apart: the program's own files (tables,
// texts, question bank, sounds), which may be read-only, and the files it writes (qvoj.ini,
// REPORT.PRN, the temp copies of a print selection). In a portable copy (the build folder,
// a folder copied anywhere) both are the program folder; in an installed copy (bin/qvoj
// with its files in share/qvoj/ beside bin/) the program's own files are found from the
// executable and the written ones go to the user's data folder. Only this class has to know.
//
// A third folder holds what must stay on this computer and with this user: the key the
// recovery files of interrupted tests are sealed with. It is the user's data folder in every
// copy (a portable program folder may travel on the same stick as the data); a program state
// made for a test or a bench keeps it in its writable folder.
#include <string>

namespace qvoj {

class ProgramPaths {
public:
    ProgramPaths() = default;
    // Both roots in one folder: the usual, portable layout.
    explicit ProgramPaths(std::string programDir)
        : programDir_(programDir), writableDir_(programDir), privateDir_(std::move(programDir)) {}
    ProgramPaths(std::string programDir, std::string writableDir)
        : programDir_(std::move(programDir)), writableDir_(writableDir),
          privateDir_(std::move(writableDir)) {}
    ProgramPaths(std::string programDir, std::string writableDir, std::string privateDir)
        : programDir_(std::move(programDir)), writableDir_(std::move(writableDir)),
          privateDir_(std::move(privateDir)) {}

    // The usual choice for an executable. A folder holding the scoring tables (QVOJB.TXT) is
    // a portable program folder, written to unless it cannot be written. Otherwise, when
    // ../share/qvoj beside the folder holds them, the copy is installed: the program's files
    // are there, and the written ones always go to the user's data folder ($XDG_DATA_HOME/qvoj
    // or ~/.local/share/qvoj, created on demand), even for a user who could write there.
    // Neither: the folder itself, so that a missing file is reported where it was looked for.
    // The private folder is the user's data folder in each case (not created here), or the
    // writable folder when there is none.
    static ProgramPaths forExecutableDir(const std::string& exeDir);

    const std::string& programDir() const { return programDir_; }
    const std::string& writableDir() const { return writableDir_; }
    // Made, owner-only, by whoever first writes there.
    const std::string& privateDir() const { return privateDir_; }

    // A file of the program's own: folder + "/" + name.
    std::string programFile(const std::string& name) const { return programDir_ + "/" + name; }
    // A file the program writes.
    std::string writableFile(const std::string& name) const { return writableDir_ + "/" + name; }

    std::string settingsFile() const { return writableFile("qvoj.ini"); }
    std::string reportFile() const { return writableFile("REPORT.PRN"); }
    std::string questionDbPath() const { return programFile("QVOJ.mdb"); }
    std::string systemDbPath() const { return programFile("vrnwkg.mda"); }

private:
    std::string programDir_ = ".";
    std::string writableDir_ = ".";
    std::string privateDir_ = ".";
};

// The folder of the running executable (from /proc/self/exe), or "." when it cannot be told.
std::string executableDir();

} // namespace qvoj
