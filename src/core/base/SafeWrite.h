#pragma once
// Saving a whole file so that a failure or a power cut at any moment leaves either the old
// file or the new one, never a mixture: the new bytes go to a uniquely named temporary file
// beside the old one, are synced to the medium, and the temporary file is renamed over the
// old one; the folder is then synced so the rename itself lasts.
//
// The files hold clients' names, and a file that is replaced or removed gives its blocks back
// to the disk as they are, where a raw read of the disk finds them. So the old version of a
// synced save, a temporary file given up, and a file removed here are first overwritten with
// zeros (when no other process is reading them), and only then let go.
#include "core/base/FileSystem.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// its permissions and owner. Whatever else is under the name (a link, a pipe, a device) is
// replaced too, never written through. `check`, when given, is run before the temporary file
// is made and again just before the rename. A synced save erases the old version once the new
// one is in place on the medium. Returns what the new file is.
// Throws FileError naming `path` and the cause, after removing the temporary file: the old
// file is then as it was. Throws FileNotDurable when only the final folder sync failed.
FileInfo ReplaceFile(FileSystem& fs, const std::string& path, std::string_view bytes,
                     const TargetCheck& check = {}, Durability durability = Durability::Synced);

// Makes a new file of exactly this name holding `bytes`, synced with its folder; fails
// (FileError, EEXIST) when the name is taken, a link included.
FileInfo CreateNewFile(FileSystem& fs, const std::string& path, std::string_view bytes);

// Writes `bytes` to a target the user named: a plain file (or a name not yet taken) is
// replaced as ReplaceFile does; a link that leads to a plain file keeps leading there, and
// that file is replaced as ReplaceFile does (so a full disk never leaves it cut short); a
// pipe or a device such as /dev/stdout, named or led to by a link, is written to directly,
// since replacing it by a plain file would not deliver the bytes where they were sent, and a
// pipe nobody reads is refused after a few seconds rather than waited on for ever. A link
// that leads nowhere is refused (ENOENT), never made to lead somewhere; a folder or a disk
// device is refused. Throws FileError naming `path`, or the file a link leads to when that is
// what failed. (The file is replaced by a new one of the same permissions: another hard link
// to it keeps the old bytes, and where no temporary file can be made beside it the write is
// refused.)
void WriteToTarget(FileSystem& fs, const std::string& path, std::string_view bytes);

// Removes the plain file `path`, first overwriting its bytes with zeros when no other name
// and no other process has it (ReplaceFile's erasing). Anything else under the name (a link,
// a pipe) is only removed. Throws FileError when the name cannot be removed; a failure to
// erase is not one (the file is gone all the same).
void EraseFile(FileSystem& fs, const std::string& path);

// Erases (EraseFile) what saves in `folder` that were stopped before finishing left: a name
// made of one of `savedNames` (as ReplaceFile or createUnique were given it, such as
// "DATA401.QVJ"), a dot and the six letters or digits of a unique name, and nothing else;
// only plain files of the running user's. A file that has another name besides (in use) only
// loses this one. Failures are passed over (the next time tries again). Returns how many
// names were removed.
int RemoveLeftoverTemporaries(FileSystem& fs, const std::string& folder,
                              const std::vector<std::string>& savedNames);

} // namespace qvoj
