#pragma once
// Encrypted data locations for the tests: a client file sealed with the least key derivation
// (a test unlocks many times; the program's own limits are the benchmark's), a scripted
// passphrase dialogue, and a private runtime folder in memory for the reports.
#include "core/shell/DataLocation.h"
#include "core/vault/LocationKey.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace qvoj::test {

inline constexpr KeyDerivation kQuickKeyDerivation{1, 8};
inline const std::string kTestPassphrase = "purple hills at noon";

// `folder`'s encrypted client file (DATA401.QVE) holding `records`; its key and recovery key.
inline LocationKey::NewLocation
makeEncryptedLocation(const std::string& folder, const std::string& records,
                      const std::string& passphrase = kTestPassphrase) {
    LocationKey::NewLocation made = LocationKey::create(passphrase, kQuickKeyDerivation);
    TempDir::writeFile(folder + "/" + kEncryptedClientFileName, made.key.sealClientFile(records));
    return made;
}

// Answers the data-location dialogue from a script: each passphrase prompt takes the next
// answer (a passphrase, "recovery", or nothing: the prompt left), each recovery-key prompt the
// next key. Records every prompt with the problem it showed.
class ScriptedUnlockUi : public DataLocationUi {
public:
    std::deque<std::optional<std::string>> passphrases; // "recovery": Use Recovery Key...
    std::deque<std::optional<std::string>> recoveryKeys;
    std::optional<std::string> newPassphrase;
    std::deque<std::string> drives;
    std::deque<bool> answers;
    std::vector<std::string> log;
    int slowWork = 0;

    std::string askForDrive() override {
        log.push_back("drive?");
        if (drives.empty())
            return {};
        std::string d = drives.front();
        drives.pop_front();
        return d;
    }
    bool askYesNo(const std::string& text) override {
        log.push_back("yesno:" + text);
        return next();
    }
    bool askOkCancel(const std::string& title, const std::string&) override {
        log.push_back("okcancel:" + title);
        return next();
    }
    void showMessage(const std::string& text) override { log.push_back("message:" + text); }
    UnlockAnswer askPassphrase(const std::string& folder, const std::string& problem) override {
        log.push_back("passphrase?" + folder + (problem.empty() ? "" : "|" + problem));
        UnlockAnswer a;
        if (passphrases.empty() || !passphrases.front())
            a.kind = UnlockAnswer::Kind::Cancel;
        else if (*passphrases.front() == "recovery")
            a.kind = UnlockAnswer::Kind::RecoveryKey;
        else {
            a.kind = UnlockAnswer::Kind::Passphrase;
            a.text = *passphrases.front();
        }
        if (!passphrases.empty())
            passphrases.pop_front();
        return a;
    }
    std::optional<std::string> askRecoveryKey(const std::string&,
                                              const std::string& problem) override {
        log.push_back("recovery key?" + (problem.empty() ? "" : "|" + problem));
        if (recoveryKeys.empty())
            return std::nullopt;
        std::optional<std::string> k = recoveryKeys.front();
        recoveryKeys.pop_front();
        return k;
    }
    std::optional<std::string> askNewPassphrase(const std::string&) override {
        log.push_back("new passphrase?");
        return newPassphrase;
    }
    void runSlowWork(const std::function<void()>& work) override {
        ++slowWork;
        work();
    }

private:
    bool next() {
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A private runtime folder in memory (under /dev/shm) as XDG_RUNTIME_DIR while it lives; the
// variable is put back as it was afterwards. `available()` is false where the machine has no
// memory file system there.
class PrivateRuntime {
public:
    PrivateRuntime() {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            old_ = old;
        struct statfs fs {};
        if (::statfs("/dev/shm", &fs) != 0)
            return;
        std::string tmpl = "/dev/shm/qvoj-runtime-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            return;
        path_ = tmpl;
        ::chmod(path_.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
    ~PrivateRuntime() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
        if (old_)
            ::setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    PrivateRuntime(const PrivateRuntime&) = delete;
    PrivateRuntime& operator=(const PrivateRuntime&) = delete;

    bool available() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // The program's folder in it, where the reports go.
    std::string folder() const { return path_ + "/qvoj"; }

private:
    std::string path_;
    std::optional<std::string> old_;
};

} // namespace qvoj::test
