#include "core/shell/Settings.h"

#include "core/shell/InputFile.h"
#include "core/shell/Text.h"

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace qvoj {
namespace {

// The read buffers the settings have always had: 50 bytes for text (49 usable), 10 for a
// flag (9 usable).
constexpr std::size_t kTextLimit = 49;
constexpr std::size_t kFlagLimit = 9;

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

// Splits at "\n", dropping a "\r" before it, so files written on either platform read alike.
std::vector<Line> parse(std::string_view bytes) {
    std::vector<Line> lines;
    while (!bytes.empty()) {
        const auto nl = bytes.find('\n');
        std::string_view text = bytes.substr(0, nl);
        bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        lines.push_back(classify(text));
    }
    return lines;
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

void SettingsFile::write(const std::string& section, const std::string& key,
                         const std::string& value) {
    // A line break in a value would end the line early and plant whatever follows as a key
    // of its own.
    if (value.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("a setting cannot hold a line break");

    std::string old;
    try {
        CheckInputFile(path_, kMaxTextFileBytes);
        old = fs_->readAll(path_);
    } catch (const FileError& e) {
        if (e.code() != ENOENT)
            throw; // rewriting a file we could not read would lose its other keys
    }
    const std::string eol = old.find("\r\n") != std::string::npos ? "\r\n" : "\n";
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

    std::string text;
    for (const std::string& l : out)
        text += l + eol;

    // Written beside the file and renamed over it, so a write that fails half way (full disk)
    // leaves the old settings rather than a cut-off file.
    const std::string temp = path_ + ".new";
    try {
        fs_->writeFile(temp, text);
        fs_->renameFile(temp, path_);
    } catch (const FileError&) {
        try {
            if (fs_->exists(temp))
                fs_->removeFile(temp);
        } catch (const FileError&) {
            // The write's own error is the one to report.
        }
        throw;
    }
}

std::string SettingsFile::readText(const std::string& section, const std::string& key,
                                   const std::string& fallback) const {
    const std::string raw = value(section, key).value_or(fallback);
    return trimBlanks(std::string_view(raw).substr(0, kTextLimit));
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
