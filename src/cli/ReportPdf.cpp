/*
 * Finds the PDF helper program and runs it as a filter: the report goes to the helper's standard
 * input through one pipe, and the PDF comes back from its standard output through another.
 * MakeReportPdf starts the helper with posix_spawn and closes this side's copies of the helper's
 * pipe ends. It then writes the whole report, closes the write end so the helper sees end of
 * input, reads until end of file and waits for the helper to exit. Every failure is thrown as a
 * runtime_error built by failed.
 */
#include "cli/ReportPdf.h"

#include "core/base/ProgramPaths.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qvoj {

namespace {

constexpr const char* kHelperName = "qvoj-report-pdf";

// True only for a regular file that this process may execute.
bool isProgram(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::runtime_error failed(const std::string& why) {
    return std::runtime_error("the PDF cannot be made: " + why);
}

// Closes the descriptor once, whichever way the function is left.
struct Fd {
    int fd = -1;
    ~Fd() { close(); }
    // Setting fd to -1 after closing keeps the destructor from closing the same number again.
    void close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

} // namespace

std::string ReportPdfHelper() {
    const std::string here = executableDir();
    // The first candidate that is an executable regular file is used; the folder beside this
    // program is tried before libexec.
    for (const std::string& candidate :
         {here + "/" + kHelperName, here + "/../libexec/qvoj/" + kHelperName})
        if (isProgram(candidate))
            return candidate;
    return {};
}

std::string MakeReportPdf(const std::string& report, const std::string& title) {
    const std::string helper = ReportPdfHelper();
    if (helper.empty())
        throw failed(std::string(kHelperName) + " is not installed beside qvoj-report");

    int in[2], out[2];
    // Both pipes are close-on-exec. dup2 clears that flag on the copies it makes, so the helper
    // keeps only its stdin and stdout and not this side's write end, which would stop it from ever
    // seeing end of input.
    if (::pipe2(in, O_CLOEXEC) != 0)
        throw failed(std::strerror(errno));
    // Wrapped at once, so a later throw closes both ends.
    Fd inRead{in[0]}, inWrite{in[1]};
    if (::pipe2(out, O_CLOEXEC) != 0)
        throw failed(std::strerror(errno));
    Fd outRead{out[0]}, outWrite{out[1]};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inRead.fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outWrite.fd, STDOUT_FILENO);
    // argv needs mutable char pointers, so the helper path and the title are copied into strings
    // that live until spawn returns.
    std::string program = helper, titleArg = title;
    char* argv[] = {program.data(), titleArg.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw failed(helper + ": " + std::strerror(spawned));
    // This side's copies of the helper's ends must go. With outWrite still open here, the read
    // loop below would never see end of file.
    inRead.close();
    outWrite.close();

    // The helper reads the whole report before it writes anything, so the report can be
    // written whole first without either side waiting for the other. A helper that ends
    // early must not end this program with SIGPIPE: its exit status says what went wrong.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    std::string_view rest = report;
    // A short write loops on the rest. A failed write, for example EPIPE from a helper that has
    // exited, stops the loop and leaves rest non-empty.
    while (!rest.empty()) {
        const ssize_t n = ::write(inWrite.fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        rest.remove_prefix(std::size_t(n));
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
    inWrite.close();

    std::string pdf;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(outRead.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pdf.append(buffer, std::size_t(n));
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The helper's exit status is checked before the document, so a failing helper is reported as
    // failed rather than as giving no document.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw failed(std::string(kHelperName) + " failed (see its message above)");
    if (!rest.empty() || pdf.empty())
        throw failed(std::string(kHelperName) + " gave no document");
    return pdf;
}

} // namespace qvoj
