#include "app/shell/SetSecretCode.h"

#include "core/base/TerminalInput.h"
#include "core/audit/ActivityLog.h"
#include "core/base/Text.h"
#include "core/shell/SecretCode.h"
#include "core/shell/SecretCodeChange.h"
#include "core/vault/LocationKind.h"

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace qvoj {
namespace {

std::optional<std::string> ask(int in, std::ostream& out, const char* prompt) {
    out << prompt << std::flush;
    std::optional<std::string> line;
    if (::isatty(in)) {
        NoEcho quiet(in);
        line = ReadLine(in);
    } else {
        line = ReadLine(in);
        out << '\n';
    }
    // The screens hand the core single-byte text; typed here it must compare the same.
    if (line)
        line = toSingleByte(*line);
    return line;
}

// The change goes into the activity log of the data location the program last opened, when
// that location is there: a remembered disk that is not plugged in holds no client file, and
// is given no log.
void recordChange(const SettingsFile& settings, std::ostream& err) {
    FileSystem& files = settings.fileSystem();
    const std::string location = GetINIFilePath(settings);
    try {
        if (ClassifyLocation(files, location).kind == LocationKind::NoClientFile)
            return;
    } catch (const std::exception&) {
        return; // no data location to be found there
    }
    ActivityLog log(files);
    log.useDataLocation(location);
    if (const LogResult r = log.record(SecretCodeChanged{}); r.notice)
        err << *r.notice << '\n';
}

} // namespace

int runSetSecretCode(SettingsFile& settings, int in) {
    return runSetSecretCode(settings, in, std::cout, std::cerr);
}

int runSetSecretCode(SettingsFile& settings, int in, std::ostream& out, std::ostream& err) {
    const std::optional<std::string> first =
        ask(in, out, "New Secret Code (1 to 8 characters, not shown): ");
    if (!first) {
        err << "No Secret Code entered; it is unchanged.\n";
        return 1;
    }
    if (const std::optional<std::string> refusal = NewSecretCodeRefusal(*first)) {
        err << *refusal << '\n';
        return 1;
    }
    const std::optional<std::string> second = ask(in, out, "Type it again: ");
    if (const std::optional<std::string> refusal =
            NewSecretCodeRefusal(*first, second.value_or(std::string()))) {
        err << *refusal << '\n';
        return 1;
    }
    try {
        StoreSecretCode(settings, *first);
    } catch (const std::exception& e) {
        err << "The Secret Code could not be stored in " << settings.path() << ": " << e.what()
            << '\n';
        return 2;
    }
    recordChange(settings, err);
    out << "The Secret Code has been changed in " << settings.path() << ".\n";
    return 0;
}

} // namespace qvoj
