// qvoj-report on an encrypted data location: the same output as on the plain one, the
// passphrase taken from a file descriptor (never the command line or the environment), its
// own exit status when the location stays locked, REPORT.PRN kept in memory.
#include "core/shell/ProgramState.h"
#include "core/vault/LocationSetUp.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/Vault.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvoj {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Fixture folder of the worked example, shared with the plain report tests.
const std::string kCase = std::string(QVOJ_FIXTURE_DIR) + "/report-case";
// The built command-line tool; each test is skipped when it is not there.
const std::string kTool = std::string(QVOJ_PROGRAM_DIR) + "/qvoj-report";
const std::string kPassphrase = "worked example, under lock";

// exitCode is -1 when the tool did not exit normally, for example when it was killed by a signal.
struct ToolRun {
    int exitCode;
    std::string out, err;
};

class ReportCliEncrypted : public ::testing::Test {
protected:
    // The program folder is copied because the tool writes REPORT.PRN there. The plain and the
    // encrypted locations start from the same client file, and the second is then encrypted with
    // quick key derivation, which leaves a DATA401.QVE. Each passphrase file ends in a newline, as
    // a typed line would.
    void SetUp() override {
        if (!fs::exists(kTool))
            GTEST_SKIP() << kTool << " is not built";
        for (const auto& f : fs::directory_iterator(kCase + "/program"))
            fs::copy_file(f.path(), program.file(f.path().filename().string()));
        plain.write("DATA401.QVJ", test::readFile(kCase + "/data/DATA401.QVJ"));
        encrypted.write("DATA401.QVJ", test::readFile(kCase + "/data/DATA401.QVJ"));
        ProgramState state{ProgramPaths(program.path())};
        EncryptDataLocation(state, encrypted.path(), kPassphrase, test::kQuickKeyDerivation);
        tmp.write("passphrase", kPassphrase + "\n");
        tmp.write("wrong", "not the passphrase at all\n");
    }

    // The tool with `args`, its passphrase (if any) read from `passphraseFile` on descriptor 3,
    // and no terminal to ask at.
    ToolRun run(const std::string& args, const std::string& passphraseFile = "") {
        // setsid runs the tool in a new session with no controlling terminal, so it cannot ask at
        // one; -w waits and passes on the tool's exit status. The shell's `3<` puts the passphrase
        // file on descriptor 3.
        std::string command = "setsid -w '" + kTool + "' --program-dir '" + program.path() + "' " +
                              args + " >'" + tmp.file("out") + "' 2>'" + tmp.file("err") + "'";
        if (!passphraseFile.empty())
            command += " 3<'" + passphraseFile + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, tmp.read("out"), tmp.read("err")};
    }
    // Ends in a space so further options can be appended directly.
    std::string data(const TempDir& location) const { return "--data '" + location.path() + "' "; }

    TempDir program, plain, encrypted, tmp;
};

TEST_F(ReportCliEncrypted, PrintsWhatThePlainLocationPrints) {
    ASSERT_TRUE(fs::exists(encrypted.file("DATA401.QVE")));
    // Each form of output: all reports to standard output, one client with summary, JSON scores,
    // and CSV with names.
    for (const char* what : {"--all --output -", "--client 3 --summary --output -",
                             "--all --scores", "--all --csv --with-names"}) {
        SCOPED_TRACE(what);
        const ToolRun fromPlain = run(data(plain) + what);
        const ToolRun fromEncrypted =
            run(data(encrypted) + what + " --passphrase-fd 3", tmp.file("passphrase"));
        ASSERT_EQ(fromPlain.exitCode, 0) << fromPlain.err;
        ASSERT_EQ(fromEncrypted.exitCode, 0) << fromEncrypted.err;
        EXPECT_FALSE(fromPlain.out.empty());
        // The encrypted location must give the same bytes as the plain one and print nothing on
        // standard error.
        EXPECT_TRUE(fromEncrypted.out == fromPlain.out);
        EXPECT_EQ(fromEncrypted.err, "");
    }
}

TEST_F(ReportCliEncrypted, AnEncryptedLocationsReportIsKeptInMemoryNeverOnDisk) {
    // A private memory-backed runtime folder for this test, skipped when /dev/shm is not there.
    test::PrivateRuntime runtime;
    if (!runtime.available())
        GTEST_SKIP() << "no memory file system at /dev/shm";
    // The plain run writes REPORT.PRN into the program folder as a reference; it is removed so
    // that its absence after the encrypted run means something.
    ASSERT_EQ(run(data(plain) + "--client 2").exitCode, 0);
    const std::string plainReport = program.read("REPORT.PRN");
    fs::remove(program.file("REPORT.PRN"));

    const ToolRun r = run(data(encrypted) + "--client 2 --passphrase-fd 3", tmp.file("passphrase"));

    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(program.file("REPORT.PRN")));
    // The encrypted location's report lands in the runtime folder instead, with the same bytes, in
    // a folder readable by its owner only.
    EXPECT_TRUE(test::readFile(runtime.folder() + "/REPORT.PRN") == plainReport);
    EXPECT_EQ(fs::status(runtime.folder()).permissions(), fs::perms::owner_all);

    // Without a private runtime folder the report is refused, and nothing written.
    fs::remove_all(runtime.folder());
    ::unsetenv("XDG_RUNTIME_DIR");
    const ToolRun none =
        run(data(encrypted) + "--client 2 --passphrase-fd 3", tmp.file("passphrase"));
    // Exit 1, with a message naming XDG_RUNTIME_DIR and no REPORT.PRN in the program folder.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("XDG_RUNTIME_DIR"), std::string::npos) << none.err;
    EXPECT_FALSE(fs::exists(program.file("REPORT.PRN")));
}

TEST_F(ReportCliEncrypted, ALocationLeftLockedExitsWithThree) {
    // An empty file gives end of input on descriptor 3 at once.
    tmp.write("empty", "");
    struct Case {
        const char* name;
        std::string args, passphraseFile, message;
    };
    // Every way of staying locked exits 3, writes nothing to standard output, and names the cause
    // on standard error.
    const Case cases[] = {
        {"a wrong passphrase", "--passphrase-fd 3", tmp.file("wrong"), "does not unlock"},
        {"nothing on the descriptor", "--passphrase-fd 3", tmp.file("empty"),
         "no passphrase was read from file descriptor 3"},
        {"no descriptor and no terminal", "", "", "--passphrase-fd N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = run(data(encrypted) + "--all --output - " + c.args, c.passphraseFile);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A plain location reads no descriptor; bad usage is still two.
    EXPECT_EQ(run(data(plain) + "--all --output - --passphrase-fd 3", tmp.file("wrong")).exitCode,
              0);
    // A descriptor that is not a number is bad usage, exit 2, even though no file is on it.
    EXPECT_EQ(run(data(encrypted) + "--all --passphrase-fd three").exitCode, 2);
    const ToolRun help = run("--help");
    EXPECT_NE(help.out.find("--passphrase-fd N"), std::string::npos);
    EXPECT_NE(help.out.find("3 an encrypted data location"), std::string::npos);
}

TEST_F(ReportCliEncrypted, ThePassphraseIsNeitherOnTheCommandLineNorInTheEnvironment) {
    // The passphrase goes through a pipe on descriptor 3, so the tool waits for it while the test
    // reads what /proc shows of the process.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const std::string out = tmp.file("out");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(pipeFds[0], 3);
        ::close(pipeFds[1]);
        const int sink = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(sink, 1);
        const std::string programDir = program.path(), dataDir = encrypted.path();
        ::execl(kTool.c_str(), kTool.c_str(), "--program-dir", programDir.c_str(), "--data",
                dataDir.c_str(), "--all", "--output", "-", "--passphrase-fd", "3", nullptr);
        ::_exit(127);
    }
    ::close(pipeFds[0]);
    // While it waits for the passphrase: what others may read of the process.
    std::string cmdline, environ;
    // Until exec has happened, cmdline is the test binary's; this polls every 10 ms, for at most
    // about 2 seconds, until the tool's own arguments appear.
    for (int tries = 0; tries < 200 && cmdline.find("--passphrase-fd") == std::string::npos;
         ++tries) {
        ::usleep(10000);
        cmdline = test::readFile("/proc/" + std::to_string(pid) + "/cmdline");
    }
    // Read once, while the tool is still waiting for the passphrase.
    environ = test::readFile("/proc/" + std::to_string(pid) + "/environ");
    const std::string line = kPassphrase + "\n";
    // The passphrase line is written, and the pipe closed, only after /proc has been read.
    ASSERT_EQ(::write(pipeFds[1], line.data(), line.size()), ssize_t(line.size()));
    ::close(pipeFds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);

    EXPECT_NE(cmdline.find("--passphrase-fd"), std::string::npos);
    EXPECT_EQ(cmdline.find(kPassphrase), std::string::npos);
    EXPECT_EQ(environ.find(kPassphrase), std::string::npos);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The report reached the output file, so the passphrase unlocked the location.
    EXPECT_NE(tmp.read("out").find("QVO-J"), std::string::npos);
}

} // namespace
} // namespace qvoj
