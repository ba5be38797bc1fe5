#pragma once
// The settings file qvoj.ini: sections in brackets, one key=value per line. Read and written
// with the reading rules the program has always had: a missing file or key gives the default,
// a key present with an empty value reads as empty, text values are cut to 49 characters and
// trimmed, a boolean is true exactly when its text starts with "Tru" (case counts).
#include "core/shell/FileSystem.h"

#include <optional>
#include <string>

namespace qvoj {

class SettingsFile {
public:
    explicit SettingsFile(std::string path, FileSystem& fs = systemFileSystem())
        : path_(std::move(path)), fs_(&fs) {}

    const std::string& path() const { return path_; }

    // The value of a key (the rest of its line after "=", without the blanks around it), or
    // nothing when the file or key is missing or the file cannot be read. Section and key
    // names compare without regard to case; the first of duplicates counts.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;

    // Sets one key, creating the file, section or key as needed; every other line of the file
    // stays as it was. Throws FileError, and std::invalid_argument for a value holding a
    // line break.
    void write(const std::string& section, const std::string& key, const std::string& value);

    // Text keys: at most 49 characters used, leading and trailing blanks removed.
    std::string readText(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
    // Boolean keys: at most 9 characters used; true when they begin with "Tru".
    bool readBool(const std::string& section, const std::string& key, bool fallback) const;
    void writeBool(const std::string& section, const std::string& key, bool flag); // "True"/"False"

private:
    std::string path_;
    FileSystem* fs_;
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
