#pragma once
// Saving a whole file so that a failure or a power cut at any moment leaves either the old
// file or the new one, never a mixture: the new bytes go to a uniquely named temporary file
// beside the old one, are synced to the medium, and the temporary file is renamed over the
// old one; the folder is then synced so the rename itself lasts.
#include "core/base/FileSystem.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qvoj {

// The new file took the old one's place, but the folder could not be synced afterwards, so
// a power cut or a pulled disk might still bring the old file back. The file holds the new
// bytes now: whoever keeps a copy in memory treats the save as made, and the user is told.
class FileNotDurable : public FileError {
public:
    FileNotDurable(const FileError& cause, const std::string& path, FileInfo written);
    const FileInfo& written() const { return written_; }

private:
    FileInfo written_;
};

// Looks at what is now under the name (nothing when it is gone) and throws to stop the save.
using TargetCheck = std::function<void(const std::optional<FileInfo>& current)>;

// Whether a save waits for the medium.
enum class Durability {
    Synced,   // file and folder synced before the save returns: it survives a power cut
    Unsynced, // for a file the program makes again before every use (REPORT.PRN): a power
              // cut may leave the previous file or an empty one, never a mixture
};

// Replaces the file at `path` by `bytes` as described above. A new file is readable and
// writable by its owner only (less what the umask takes away); a file that is replaced keeps
// its permissions and owner. `check`, when given, is run before the temporary file is made
// and again just before the rename. Returns what the new file is.
// Throws FileError naming `path` and the cause, after removing the temporary file: the old
// file is then as it was. Throws FileNotDurable when only the final folder sync failed.
FileInfo ReplaceFile(FileSystem& fs, const std::string& path, std::string_view bytes,
                     const TargetCheck& check = {}, Durability durability = Durability::Synced);

// Makes a new file of exactly this name holding `bytes`, synced with its folder; fails
// (FileError, EEXIST) when the name is taken, a link included.
FileInfo CreateNewFile(FileSystem& fs, const std::string& path, std::string_view bytes);

// Writes `bytes` to a target the user named: a plain file (or a name not yet taken) is
// replaced as ReplaceFile does; a link's file is replaced the same way, the link kept (a
// link that leads nowhere is refused); a pipe or a character device (/dev/stdout) is
// written to directly, since replacing it by a plain file would not deliver the bytes where
// they were sent, and a pipe nobody reads is refused at once rather than waited on. A
// folder or a disk device is refused. Throws FileError naming `path`.
void WriteToTarget(FileSystem& fs, const std::string& path, std::string_view bytes);

} // namespace qvoj
