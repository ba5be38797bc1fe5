/*
 * Works out what kind of client file a folder holds by looking for the plain file and for any
 * spelling of the encrypted file's name, and builds the message shown when both are there.
 * ClassifyLocation only reads the folder. The caller's BothClientFiles choice decides whether
 * finding both throws ClientFileRefused or is reported, with the plain path in plainBeside.
 */
#include "core/vault/LocationKind.h"

#include "core/clients/ClientFile.h"
#include "core/vault/LocationKey.h"


namespace qvoj {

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
    // The plain path is kept even when no such file exists, so a NoClientFile result still names
    // where a plain client file would go.
    const bool hasPlain = files.exists(plain);
    const std::optional<std::string> encrypted =
        FindFileAnyCase(files, folder, kEncryptedClientFileName, "encrypted client files");
    if (hasPlain && encrypted) {
        if (both == BothClientFiles::Refuse)
            throw ClientFileRefused(BothClientFilesMessage(folder, plain, *encrypted));
        // Report: the encrypted file is taken as the client file, and the plain one is handed back
        // so the opening can test whether it is a conversion's leftover.
        return {LocationKind::Encrypted, *encrypted, plain};
    }
    if (encrypted)
        return {LocationKind::Encrypted, *encrypted, {}};
    return {hasPlain ? LocationKind::Plain : LocationKind::NoClientFile, plain, {}};
}

} // namespace qvoj
