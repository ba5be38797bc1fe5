#pragma once
// A whole small file replaced in one step: a crash or a power cut at any moment leaves either
// the old content or the new one under the name, never a mixture or a torn file.
#include <string>

namespace qvoj {

// Writes `bytes` to a uniquely named temporary file in the folder of `path` (mode 0600: the
// files written this way hold client data), flushes it to the disk, renames it over `path`
// and flushes the folder, so the rename itself is on the disk when this returns. Throws
// FileError naming `path`; the old file is then as it was and no temporary file is left.
void replaceFileAtomically(const std::string& path, const std::string& bytes);

} // namespace qvoj
