#include "core/shell/Settings.h"

#include "core/base/InputFile.h"
#include "core/base/SafeWrite.h"
#include "core/base/Text.h"

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace qvoj {
namespace {

// The read buffer flags have always had: 10 bytes (9 usable). Text values (paths) are read
// whole: their old 49-character limit belonged to a fixed buffer, and a cut path can name
// another folder.
constexpr std::size_t kFlagLimit = 9;

// A UTF-8 byte-order mark, as some editors put at the start of a file they save.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Blanks around a key, a value or a section name are not part of it; a hand-edited
// "PrintDOS = True" means what it says.
std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// One line of the file, seen through the format: a section header, a key line, or anything
// else (blank, comment, junk), which is kept but never matched.
struct Line {
    std::string_view text; // without its line end
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;  // section or key name
    std::string_view value; // key lines only
};

Line classify(std::string_view text) {
    Line line;
    line.text = text;
    const std::string_view t = trimmed(text);
    if (t.empty() || t.front() == ';')
        return line;
    if (t.front() == '[') {
        const auto close = t.find(']');
        if (close != std::string_view::npos) {
            line.kind = Line::Section;
            line.name = trimmed(t.substr(1, close - 1));
        }
        return line;
    }
    const auto eq = t.find('=');
    if (eq != std::string_view::npos) {
        line.kind = Line::Key;
        line.name = trimmed(t.substr(0, eq));
        line.value = trimmed(t.substr(eq + 1));
    }
    return line;
}

// The file without its byte-order mark, if it has one.
std::string_view body(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    return bytes;
}

// Lines end with LF, CR LF or a lone CR, so files written on any platform read alike.
std::vector<Line> parse(std::string_view bytes) {
    std::vector<Line> lines;
    bytes = body(bytes);
    while (!bytes.empty()) {
        const auto end = bytes.find_first_of("\r\n");
        lines.push_back(classify(bytes.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        bytes.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

// The line end the file already uses, so a rewrite keeps its style.
std::string lineEndOf(std::string_view bytes) {
    const auto end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos || bytes[end] == '\n')
        return "\n";
    return end + 1 < bytes.size() && bytes[end + 1] == '\n' ? "\r\n" : "\r";
}

// Index of the section header, or lines.size().
std::size_t findSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Line::Section && sameName(lines[i].name, section))
            return i;
    return lines.size();
}

// One past the last line of the section that starts at header `start`.
std::size_t sectionEnd(const std::vector<Line>& lines, std::size_t start) {
    std::size_t i = start + 1;
    while (i < lines.size() && lines[i].kind != Line::Section)
        ++i;
    return i;
}

} // namespace

std::optional<std::string> SettingsFile::value(const std::string& section,
                                               const std::string& key) const {
    std::string bytes;
    try {
        CheckInputFile(path_, kMaxTextFileBytes);
        bytes = fs_->readAll(path_);
    } catch (const FileError&) {
        // A missing or unreadable settings file reads as a file with no keys: every setting
        // takes its default and start-up goes on.
        return std::nullopt;
    }
    const std::vector<Line> lines = parse(bytes);
    const std::size_t start = findSection(lines, section);
    if (start == lines.size())
        return std::nullopt;
    const std::size_t end = sectionEnd(lines, start);
    for (std::size_t i = start + 1; i < end; ++i)
        if (lines[i].kind == Line::Key && sameName(lines[i].name, key))
            return std::string(lines[i].value);
    return std::nullopt;
}

bool SettingsFile::exists() const {
    return fs_->exists(path_);
}

void SettingsFile::write(const std::string& section, const std::string& key,
                         const std::string& value) {
    update(section, key, value, false);
}

bool SettingsFile::createWith(const std::string& section, const std::string& key,
                              const std::string& value) {
    return update(section, key, value, true);
}

bool SettingsFile::update(const std::string& section, const std::string& key,
                          const std::string& value, bool onlyIntoNewFile) {
    // A line break in a value would end the line early and plant whatever follows as a key
    // of its own.
    if (value.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("a setting cannot hold a line break");
    // Every start sets keys that rarely change (the data location, the bank's system
    // database): the file is only read then, so a slow disk costs no flush.
    if (!onlyIntoNewFile && this->value(section, key) == value)
        return false;

    // Writers take turns (the program, a second copy of it, --set-secret-code): each reads
    // the file under the lock, so no one's key is lost to a rewrite from an older copy. The
    // lock is a file of its own because the settings file is replaced at every write.
    OpenFile lock = takeLock();

    std::string old;
    bool existed = true;
    try {
        CheckInputFile(path_, kMaxTextFileBytes);
        old = fs_->readAll(path_);
    } catch (const FileError& e) {
        if (e.code() != ENOENT)
            throw; // rewriting a file we could not read would lose its other keys
        existed = false;
    }
    if (existed && onlyIntoNewFile)
        return false;
    const std::string eol = lineEndOf(body(old));
    const std::string keyLine = key + "=" + value;
    const std::vector<Line> lines = parse(old);

    std::vector<std::string> out;
    out.reserve(lines.size() + 2);
    for (const Line& l : lines)
        out.emplace_back(l.text);

    const std::size_t start = findSection(lines, section);
    if (start == lines.size()) {
        out.push_back("[" + section + "]");
        out.push_back(keyLine);
    } else {
        const std::size_t end = sectionEnd(lines, start);
        std::size_t found = end;
        for (std::size_t i = start + 1; i < end && found == end; ++i)
            if (lines[i].kind == Line::Key && sameName(lines[i].name, key))
                found = i;
        if (found != end) {
            out[found] = keyLine;
        } else {
            // After the section's last non-blank line, so the blank line that separates it
            // from the next section stays where it was.
            std::size_t at = end;
            while (at > start + 1 && trimmed(lines[at - 1].text).empty())
                --at;
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), keyLine);
        }
    }

    std::string text = old.substr(0, old.size() - body(old).size()); // a byte-order mark stays
    for (const std::string& l : out)
        text += l + eol;
    if (existed && text == old)
        return false; // another writer set the same value meanwhile
    ReplaceFile(*fs_, path_, text);
    return true;
}

OpenFile SettingsFile::takeLock() {
    for (;;) {
        try {
            return fs_->lock(path_ + ".lock", kSettingsLockPatience);
        } catch (const LockBusy& e) {
            if (!busy_ || !busy_(e))
                throw;
        }
    }
}

std::string SettingsFile::readText(const std::string& section, const std::string& key,
                                   const std::string& fallback) const {
    return trimBlanks(value(section, key).value_or(fallback));
}

bool SettingsFile::readBool(const std::string& section, const std::string& key,
                            bool fallback) const {
    const std::optional<std::string> raw = value(section, key);
    if (!raw)
        return fallback;
    return std::string_view(*raw).substr(0, kFlagLimit).starts_with("Tru");
}

void SettingsFile::writeBool(const std::string& section, const std::string& key, bool flag) {
    write(section, key, flag ? "True" : "False");
}

std::string GetINIFilePath(const SettingsFile& s) {
    return s.readText("Path", "FilePath", "a:");
}

void WriteINIFilePath(SettingsFile& s, const std::string& location) {
    s.write("Path", "FilePath", location);
}

std::string GetINISndPath(const SettingsFile& s) {
    return s.readText("Path", "SndPath", "c:");
}

bool ReadNumLock(const SettingsFile& s) {
    return s.readBool("Settings", "NumLock", true);
}

void SaveNumLock(SettingsFile& s, bool on) {
    s.writeBool("Settings", "NumLock", on);
}

bool ReadPrintDOS(const SettingsFile& s) {
    return s.readBool("Settings", "PrintDOS", true);
}

void SavePrintDOS(SettingsFile& s, bool on) {
    s.writeBool("Settings", "PrintDOS", on);
}

void WriteSystemDB(SettingsFile& s, const std::string& path) {
    s.write("Options", "SystemDB", path);
}

} // namespace qvoj
