#pragma once
// Secrets typed at a terminal or handed over on a file descriptor, for the commands that run
// without a window (`qvoj --set-secret-code`, `qvoj --encrypt-data-location`, `qvoj-report`):
// never on the command line or in the environment, where other users' `ps` would read them.
#include <optional>
#include <string>

namespace qvoj {

// Echo off on the terminal `fd` for as long as it lives; the terminal is put back as it was
// even when reading fails or the user breaks off (Ctrl+C at the prompt must not leave the user
// typing blind in their shell afterwards).
class NoEcho {
public:
    explicit NoEcho(int fd);
    ~NoEcho();
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    struct Saved;
    int fd_;
    Saved* saved_;
    bool active_ = false;
};

// One line from the descriptor, without its line end (LF or CR LF); nothing at the end of the
// input or when it cannot be read. Read a byte at a time, so that nothing after the line is
// taken from a pipe shared with someone else, into room made beforehand, so that a secret
// leaves no copies behind in memory given back.
std::optional<std::string> ReadLine(int fd);

// A secret typed at the process's terminal (/dev/tty, whatever standard input is), after
// `prompt` written there, not echoed. Nothing when there is no terminal or nothing was typed.
std::optional<std::string> AskTerminalSecret(const std::string& prompt);

} // namespace qvoj
