/*
 * Turns echo off on a terminal for as long as a NoEcho lives, and reads one line from a
 * descriptor. NoEcho saves the terminal settings and copies them into globals, so that a handler
 * for SIGINT, SIGTERM, SIGHUP and SIGQUIT can restore them before the signal takes its default
 * effect. The destructor restores both the settings and the earlier handlers. AskTerminalSecret
 * writes the prompt to /dev/tty and calls ReadLine while a NoEcho is alive; the inner block ends
 * that scope before the descriptor is closed.
 */
#include "core/base/TerminalInput.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace qvoj {
namespace {

// What a signal handler needs to give the terminal its echo back.
int gQuietFd = -1;
termios gSavedTerminal{};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The handler restores the terminal, resets the signal to its default action and raises it again,
// so the process still ends as that signal would end it.
extern "C" void restoreTerminalAndDie(int sig) {
    ::tcsetattr(gQuietFd, TCSANOW, &gSavedTerminal);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// A line longer than this is taken as it comes (the room grows), only no longer copy-free.
constexpr std::size_t kLineRoom = 1024;

} // namespace

struct NoEcho::Saved {
    termios terminal{};
    struct sigaction previous[std::size(kSignals)]{};
};

// When tcgetattr fails, for instance because fd is not a terminal, no handlers are installed and
// active_ stays false, so the destructor changes nothing.
NoEcho::NoEcho(int fd) : fd_(fd), saved_(new Saved) {
    if (::tcgetattr(fd_, &saved_->terminal) != 0)
        return;
    // The globals are filled before the handlers are installed, so a signal that arrives at once
    // still finds the settings to restore.
    gQuietFd = fd_;
    gSavedTerminal = saved_->terminal;
    struct sigaction restore {};
    restore.sa_handler = restoreTerminalAndDie;
    sigemptyset(&restore.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &restore, &saved_->previous[i]);

    termios quiet = saved_->terminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // With ECHO cleared and ECHONL set, typed characters stay hidden, but the Enter key still
    // moves the cursor to a new line.
    quiet.c_lflag |= ECHONL;
    // TCSAFLUSH throws away input typed before the prompt, so it cannot become part of the secret.
    active_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
}

NoEcho::~NoEcho() {
    if (active_)
        ::tcsetattr(fd_, TCSAFLUSH, &saved_->terminal);
    // Only the NoEcho whose descriptor the handler currently serves puts back the earlier
    // handlers.
    if (gQuietFd == fd_) {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &saved_->previous[i], nullptr);
        gQuietFd = -1;
    }
    delete saved_;
}

std::optional<std::string> ReadLine(int fd) {
    std::string line;
    line.reserve(kLineRoom);
    char c;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        // A read broken off by a signal is retried rather than taken as the end of the input.
        if (n < 0 && errno == EINTR)
            continue;
        // At the end of the input or on a read error, the text read so far is returned. Only an
        // empty buffer gives nothing, so a bare line end yields an empty string instead.
        if (n <= 0) {
            if (line.empty())
                return std::nullopt;
            break;
        }
        if (c == '\n')
            break;
        line.push_back(c);
    }
    // For a CR LF line end, "abc\r\n" first stops at the LF, and the CR is dropped here, giving
    // "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<std::string> AskTerminalSecret(const std::string& prompt) {
    // O_NOCTTY keeps the opened terminal from becoming the controlling one, and O_CLOEXEC keeps it
    // from programs started later.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return std::nullopt;
    std::optional<std::string> line;
    {
        // Written as it is: a failed write of the prompt still lets the user type.
        [[maybe_unused]] const ssize_t written = ::write(tty, prompt.data(), prompt.size());
        NoEcho quiet(tty);
        line = ReadLine(tty);
    }
    ::close(tty);
    return line;
}

} // namespace qvoj
