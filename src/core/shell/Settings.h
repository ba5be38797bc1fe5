#pragma once
// The settings file qvoj.ini: sections in brackets, one key=value per line. Read with the
// reading rules the program has always had: a missing file or key gives the default, a key
// present with an empty value reads as empty, text values are trimmed, a boolean is true
// exactly when its text starts with "Tru" (case counts). Lines may end in LF, CR LF or CR,
// and a UTF-8 byte-order mark at the start is passed over, as editors on any platform leave
// them. Every write replaces the whole file safely (SafeWrite.h) under a lock, keeping the
// file's permissions, line ends and byte-order mark; a write that would change nothing is not
// made.
#include "core/base/FileSystem.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace qvoj {

// How long a write waits for another writer (a second copy of the program, --set-secret-code)
// to give up the settings lock before it asks what to do.
inline constexpr std::chrono::milliseconds kSettingsLockPatience{3000};

class SettingsFile {
public:
    explicit SettingsFile(std::string path, FileSystem& fs = systemFileSystem())
        : path_(std::move(path)), fs_(&fs) {}

    const std::string& path() const { return path_; }
    FileSystem& fileSystem() const { return *fs_; }

    // Asked when another process has held the settings lock for kSettingsLockPatience: true
    // waits as long again, false gives up (the write then throws LockBusy). Without one, the
    // write gives up at once.
    using BusyHandler = std::function<bool(const LockBusy&)>;
    void onBusy(BusyHandler handler) { busy_ = std::move(handler); }

    // The value of a key (the rest of its line after "=", without the blanks around it), or
    // nothing when the file or key is missing or the file cannot be read. Section and key
    // names compare without regard to case; the first of duplicates counts.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;

    // Sets one key, creating the file, section or key as needed; every other line of the file
    // stays as it was. Nothing is written (and no lock taken) when the key already holds the
    // value. Writers in this and other processes take turns through the lock file
    // path() + ".lock". Throws FileError (the file is then as it was; FileNotDurable when it
    // holds the new key but the disk did not confirm it; LockBusy when another process held
    // the lock and waiting was given up), and std::invalid_argument for a value holding a
    // line break.
    void write(const std::string& section, const std::string& key, const std::string& value);
    // The same, only when the settings file does not exist yet (decided under the lock);
    // true when it wrote.
    bool createWith(const std::string& section, const std::string& key, const std::string& value);

    bool exists() const;

    // Text keys: the whole value, leading and trailing blanks removed.
    std::string readText(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
    // Boolean keys: at most 9 characters used; true when they begin with "Tru".
    bool readBool(const std::string& section, const std::string& key, bool fallback) const;
    void writeBool(const std::string& section, const std::string& key, bool flag); // "True"/"False"

private:
    bool update(const std::string& section, const std::string& key, const std::string& value,
                bool onlyIntoNewFile);

    OpenFile takeLock();

    std::string path_;
    FileSystem* fs_;
    BusyHandler busy_;
};

// The keys in use.
std::string GetINIFilePath(const SettingsFile& s); // [Path] FilePath, "a:"
void WriteINIFilePath(SettingsFile& s, const std::string& location);
std::string GetINISndPath(const SettingsFile& s); // [Path] SndPath, "c:"
bool ReadNumLock(const SettingsFile& s);          // [Settings] NumLock, true
void SaveNumLock(SettingsFile& s, bool on);
bool ReadPrintDOS(const SettingsFile& s); // [Settings] PrintDOS, true
void SavePrintDOS(SettingsFile& s, bool on);
void WriteSystemDB(SettingsFile& s, const std::string& path); // [Options] SystemDB

} // namespace qvoj
