#pragma once
// What an input file must be before it is read. A FIFO in place of a file would block the read
// for ever, and a device (a link to /dev/zero) or a huge sparse file would be read whole into
// memory before any check of its contents; both are refused by name instead.
#include <cstdint>
#include <optional>
#include <string>

namespace qvoj {

// Far more than any table, text or settings file of the program needs (the largest shipped
// file is 12 KB), and small enough to read at once.
inline constexpr std::uint64_t kMaxTextFileBytes = 1024 * 1024;
// A report read back for the viewer or the printer: it copies six paragraphs of at most that
// size, with room to spare.
inline constexpr std::uint64_t kMaxReportFileBytes = 16 * kMaxTextFileBytes;

// The size of the regular file at `path` (a link is followed), or nothing when no file can be
// examined there: the read that follows reports why in its own words. Throws FileError naming
// the file when something else is there: a folder, a FIFO, a socket or a device.
std::optional<std::uint64_t> InputFileSize(const std::string& path);

// As InputFileSize, and FileError (EFBIG) naming the file when it is larger than `maxBytes`.
void CheckInputFile(const std::string& path, std::uint64_t maxBytes);

} // namespace qvoj
