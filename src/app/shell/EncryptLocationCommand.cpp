/*
 * Runs the window-less form of encrypting a data location. The passphrase is read from a
 * descriptor or typed twice, handed with a fresh ProgramState to the core's EncryptDataLocation,
 * and the outcome is printed on `out`, followed by the recovery key. Refusals and errors go to
 * `err` and come back as non-zero exit codes.
 */
#include "app/shell/EncryptLocationCommand.h"

#include "core/base/TerminalInput.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "core/vault/LocationSetUp.h"

#include <ostream>

namespace qvoj {

namespace {

// The passphrase: from the descriptor, or typed twice at the terminal. Nothing (after saying
// why on `err`) when there is none to take.
std::optional<std::string> passphrase(std::optional<int> fd, std::ostream& err) {
    // A passphrase from a descriptor is returned as read. It is not checked by PassphraseProblem
    // or asked for a second time.
    if (fd) {
        std::optional<std::string> line = ReadLine(*fd);
        if (!line)
            err << "No passphrase was read from file descriptor " << *fd
                << ". Nothing was changed.\n";
        return line;
    }
    std::optional<std::string> first =
        AskTerminalSecret("Passphrase of the data location (at least " +
                          std::to_string(kMinimumPassphraseLength) + " characters, not shown): ");
    // Nothing typed, or no terminal to type at, ends here before anything is read from the
    // location.
    if (!first) {
        err << "No passphrase was typed (and there is no terminal to ask at; give it with "
               "--passphrase-fd N). Nothing was changed.\n";
        return std::nullopt;
    }
    // The first entry is judged before the second is asked for, so a passphrase that is too short
    // is not typed twice.
    if (const auto problem = PassphraseProblem(*first)) {
        wipe(*first);
        err << *problem << " Nothing was changed.\n";
        return std::nullopt;
    }
    std::optional<std::string> second = AskTerminalSecret("Type it again: ");
    // A missing second entry is compared as an empty string, so NewPassphraseRefusal judges it the
    // same as an empty line.
    const auto refusal = NewPassphraseRefusal(*first, second.value_or(std::string()));
    if (second)
        wipe(*second);
    if (refusal) {
        wipe(*first);
        err << *refusal << '\n';
        return std::nullopt;
    }
    return first;
}

} // namespace

int runEncryptDataLocation(const ProgramPaths& paths, const std::string& folder,
                           std::optional<int> passphraseFd, std::ostream& out, std::ostream& err) {
    std::optional<std::string> typed = passphrase(passphraseFd, err);
    if (!typed)
        return 1;
    ProgramState state(paths);
    EncryptedLocation made;
    // A FileError becomes exit code 2, and any other exception becomes 1. The passphrase is wiped
    // on each path.
    try {
        made = EncryptDataLocation(state, folder, *typed);
        wipe(*typed);
    } catch (const FileError& e) {
        wipe(*typed);
        err << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        wipe(*typed);
        err << e.what() << '\n';
        return 1;
    }
    // The number of clients picks the grammar: 1 gives "client is", and any other count gives
    // "clients are".
    if (made.converted)
        out << "The data location " << folder << " is encrypted: its " << made.clients
            << (made.clients == 1 ? " client is" : " clients are") << " in "
            << kEncryptedClientFileName << ", and " << kClientFileName
            << " was written over and removed. The disk may still keep copies of its old "
               "blocks; a freshly formatted stick is the safer home for the encrypted location.\n";
    else
        out << "A new, empty encrypted data location was made in " << folder << " ("
            << kEncryptedClientFileName << ").\n";
    out << "Its recovery key, shown this once (write it down and keep it apart from the "
           "passphrase; whoever loses both loses the clients of the location):\n"
        << made.recoveryKey << '\n';
    // Wiped only after it has been printed to `out`.
    wipe(made.recoveryKey);
    return 0;
}

} // namespace qvoj
