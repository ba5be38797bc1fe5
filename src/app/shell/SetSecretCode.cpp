#include "app/shell/SetSecretCode.h"

#include "core/audit/ActivityLog.h"
#include "core/base/Text.h"
#include "core/shell/SecretCode.h"
#include "core/shell/SecretCodeChange.h"
#include "core/vault/LocationKind.h"

#include <cerrno>
#include <csignal>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <termios.h>

namespace qvoj {
namespace {

// What a signal handler needs to give the terminal its echo back: Ctrl+C at the prompt must
// not leave the user typing blind in their shell afterwards.
int gQuietFd = -1;
termios gSavedTerminal{};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreTerminalAndDie(int sig) {
    ::tcsetattr(gQuietFd, TCSANOW, &gSavedTerminal);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Echo off for as long as it lives; the terminal is put back as it was even when reading fails
// or the user breaks off.
class NoEcho {
public:
    explicit NoEcho(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0)
            return;
        gQuietFd = fd_;
        gSavedTerminal = saved_;
        struct sigaction restore {};
        restore.sa_handler = restoreTerminalAndDie;
        sigemptyset(&restore.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &restore, &previous_[i]);

        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        active_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~NoEcho() {
        if (active_)
            ::tcsetattr(fd_, TCSAFLUSH, &saved_);
        if (gQuietFd == fd_) {
            for (std::size_t i = 0; i < std::size(kSignals); ++i)
                ::sigaction(kSignals[i], &previous_[i], nullptr);
            gQuietFd = -1;
        }
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    int fd_;
    termios saved_{};
    struct sigaction previous_[std::size(kSignals)]{};
    bool active_ = false;
};

// One line from the descriptor, without its line end; nothing at end of input. Read a byte at
// a time so that nothing after the line is taken from a pipe shared with someone else.
std::optional<std::string> readLine(int fd) {
    std::string line;
    char c;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return line.empty() ? std::nullopt : std::optional(line);
        if (c == '\n')
            break;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<std::string> ask(int in, std::ostream& out, const char* prompt) {
    out << prompt << std::flush;
    std::optional<std::string> line;
    if (::isatty(in)) {
        NoEcho quiet(in);
        line = readLine(in);
    } else {
        line = readLine(in);
        out << '\n';
    }
    // The screens hand the core single-byte text; typed here it must compare the same.
    if (line)
        line = toSingleByte(*line);
    return line;
}

// The change goes into the activity log of the data location the program last opened, when
// that location is there: a remembered disk that is not plugged in holds no client file, and
// is given no log.
void recordChange(const SettingsFile& settings, std::ostream& err) {
    FileSystem& files = settings.fileSystem();
    const std::string location = GetINIFilePath(settings);
    try {
        if (ClassifyLocation(files, location).kind == LocationKind::NoClientFile)
            return;
    } catch (const std::exception&) {
        return; // no data location to be found there
    }
    ActivityLog log(files);
    log.useDataLocation(location);
    if (const LogResult r = log.record(SecretCodeChanged{}); r.notice)
        err << *r.notice << '\n';
}

} // namespace

int runSetSecretCode(SettingsFile& settings, int in) {
    return runSetSecretCode(settings, in, std::cout, std::cerr);
}

int runSetSecretCode(SettingsFile& settings, int in, std::ostream& out, std::ostream& err) {
    const std::optional<std::string> first =
        ask(in, out, "New Secret Code (1 to 8 characters, not shown): ");
    if (!first) {
        err << "No Secret Code entered; it is unchanged.\n";
        return 1;
    }
    if (const std::optional<std::string> refusal = NewSecretCodeRefusal(*first)) {
        err << *refusal << '\n';
        return 1;
    }
    const std::optional<std::string> second = ask(in, out, "Type it again: ");
    if (const std::optional<std::string> refusal =
            NewSecretCodeRefusal(*first, second.value_or(std::string()))) {
        err << *refusal << '\n';
        return 1;
    }
    try {
        StoreSecretCode(settings, *first);
    } catch (const std::exception& e) {
        err << "The Secret Code could not be stored in " << settings.path() << ": " << e.what()
            << '\n';
        return 2;
    }
    recordChange(settings, err);
    out << "The Secret Code has been changed in " << settings.path() << ".\n";
    return 0;
}

} // namespace qvoj
