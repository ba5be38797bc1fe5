#include "core/vault/LocationKind.h"

#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/vault/LocationKey.h"

#include <algorithm>
#include <vector>

namespace qvoj {
namespace {

// The one file of `folder` called `name` in any letter case, or nothing.
std::optional<std::string> findAnyCase(const FileSystem& files, const std::string& folder,
                                       const std::string& name) {
    const std::string exact = folder + "/" + name;
    if (files.exists(exact))
        return exact;
    std::vector<std::string> matches;
    for (const std::string& n : files.listFolder(folder))
        if (upperAscii(n) == name)
            matches.push_back(n);
    if (matches.size() > 1) {
        std::sort(matches.begin(), matches.end());
        std::string names;
        for (const std::string& m : matches)
            names += (names.empty() ? "" : ", ") + m;
        throw ClientFileRefused("The folder " + folder + " holds " +
                                std::to_string(matches.size()) +
                                " encrypted client files whose names differ only in case (" +
                                names + "). Keep one of them and open the folder again.");
    }
    if (matches.empty())
        return std::nullopt;
    return folder + "/" + matches.front();
}

} // namespace

std::string BothClientFilesMessage(const std::string& folder, const std::string& plain,
                                   const std::string& encrypted) {
    return "The folder " + folder + " holds both a plain client file (" + nameOf(plain) +
           ") and an encrypted one (" + nameOf(encrypted) +
           "), so it is not clear which holds the clients. Nothing was opened. Move the one "
           "that is not in use out of the folder (an empty " +
           nameOf(plain) +
           " may have been made there by an older version of the program), then open the "
           "folder again.";
}

LocationFiles ClassifyLocation(const FileSystem& files, const std::string& folder,
                               BothClientFiles both) {
    const std::string plain = FindClientFile(files, folder);
    const bool hasPlain = files.exists(plain);
    const std::optional<std::string> encrypted =
        findAnyCase(files, folder, kEncryptedClientFileName);
    if (hasPlain && encrypted) {
        if (both == BothClientFiles::Refuse)
            throw ClientFileRefused(BothClientFilesMessage(folder, plain, *encrypted));
        return {LocationKind::Encrypted, *encrypted, plain};
    }
    if (encrypted)
        return {LocationKind::Encrypted, *encrypted, {}};
    return {hasPlain ? LocationKind::Plain : LocationKind::NoClientFile, plain, {}};
}

} // namespace qvoj
