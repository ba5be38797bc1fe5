#pragma once
// Which kind of data location a folder is: plain (DATA401.QVJ), encrypted (DATA401.QVE) or
// one without a client file yet. A folder never holds both: an older version of the program,
// which knows only DATA401.QVJ, may have made an empty one beside the encrypted file, and
// which of the two holds the clients is not for the program to guess.
#include "core/base/FileSystem.h"

#include <string>

namespace qvoj {

enum class LocationKind {
    NoClientFile, // neither file: a new location, plain or encrypted as the supervisor chooses
    Plain,
    Encrypted,
};

struct LocationFiles {
    LocationKind kind = LocationKind::NoClientFile;
    // The client file: DATA401.QVJ or DATA401.QVE as the folder spells it (letter case may
    // differ on a disk written elsewhere); for NoClientFile the plain file's path.
    std::string clientFile;
    // Only when both files were allowed (BothClientFiles::Report) and are there: the plain
    // one, beside the encrypted clientFile.
    std::string plainBeside;
};

// What a folder holding both client files is to its caller.
enum class BothClientFiles {
    Refuse, // ClientFileRefused with BothClientFilesMessage
    // Encrypted, the plain file named in plainBeside: for the opening of a location, which
    // may find the plain file left by a conversion that was stopped (LocationSetUp.h), and
    // refuses with BothClientFilesMessage otherwise.
    Report,
};

// Throws ClientFileRefused (with a message naming both files) when `folder` holds both a plain
// and an encrypted client file (unless `both` says otherwise), or several names of one that
// differ only in case; FileError when the folder cannot be listed. Looks only: nothing is
// changed.
LocationFiles ClassifyLocation(const FileSystem& files, const std::string& folder,
                               BothClientFiles both = BothClientFiles::Refuse);

// The refusal of a folder that holds both client files.
std::string BothClientFilesMessage(const std::string& folder, const std::string& plain,
                                   const std::string& encrypted);

} // namespace qvoj
