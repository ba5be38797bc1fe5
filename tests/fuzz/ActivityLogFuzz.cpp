// The activity log's reader. The input is the bytes of DATA401.LOG. Whatever they are, the
// reader gives one verdict (intact, a torn tail, broken at a line, or not this program's) that
// names a line of the file when it is not intact, and the writer agrees with it: a log that
// reads as usable is appended to and then reads intact; any other is left as it was and a new
// log started beside it. What the reader gives back prints without a control byte.
#include "FuzzSupport.h"
#include "core/audit/ActivityLog.h"
#include "core/audit/LogView.h"

#include <filesystem>

using namespace qvoj;

namespace {

// The writer's file system, without the syncs: the disk is not what is tried here.
class NoSyncFileSystem final : public test::ForwardingFileSystem {
public:
    void sync(OpenFile&) override {}
    void syncData(OpenFile&) override {}
    void syncFolder(const std::string&) override {}
};

bool printable(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::asString(data, size);
    const ActivityLogContents read = ReadActivityLog(bytes);
    const LogCheck& c = read.check;
    const LogCheck checked = CheckActivityLog(bytes);
    fuzz::require(checked.state == c.state && checked.badLine == c.badLine &&
                      checked.lastLine == c.lastLine && checked.chainEnd == c.chainEnd,
                  "checking alone and reading give different verdicts");

    const std::string line = "line " + std::to_string(c.badLine);
    switch (c.state) {
    case LogCheck::State::Intact:
        // Every byte is in the chain (the bytes of a torn line too, once a line vouches for
        // them).
        fuzz::require(c.chainEnd == bytes.size(), "an intact log holds bytes past its chain");
        break;
    case LogCheck::State::TornTail:
        fuzz::require(!bytes.empty() && bytes.back() != '\n',
                      "a torn tail that ends in a line feed");
        [[fallthrough]];
    case LogCheck::State::Broken:
    case LogCheck::State::Foreign:
        fuzz::require(c.badLine >= 1 && c.badLine <= c.lines, "the verdict names no line of it");
        fuzz::require(c.problem.find(line) != std::string::npos,
                      "the verdict does not say which line: " + c.problem);
        break;
    }
    const std::string listing = LogListing({LogFile{"DATA401.LOG", read}});
    fuzz::require(printable(listing), "the listing holds a control byte");
    fuzz::require(VerifyActivityLogs({LogFile{"DATA401.LOG", read}}).holds == c.usable(),
                  "the verdict on the location differs from the file's");

    // The writer, on the same bytes.
    const std::string folder = fuzz::scratchDir() + "/log";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    fuzz::putFile(folder + "/DATA401.LOG", bytes);
    NoSyncFileSystem files;
    ActivityLogOptions options;
    options.now = [] { return std::string("2026-12-12T14:03:07+01:00"); };
    options.user = "fuzz";
    options.version = "4.1";
    ActivityLog log(files, options);
    log.useDataLocation(folder);
    const LogResult r = log.record(SecretCodeChanged{});
    fuzz::require(r.written, "the writer wrote nothing: " + r.notice.value_or(""));
    const std::string after = files.readAll(folder + "/DATA401.LOG");
    const bool started = std::filesystem::exists(folder + "/DATA401.L02");
    fuzz::require(started == !c.usable(), "the writer and the reader disagree on the log");
    if (c.usable()) {
        const LogCheck now = CheckActivityLog(after);
        fuzz::require(now.state == LogCheck::State::Intact,
                      "appended to, the log does not hold: " + now.problem);
        fuzz::require(after.compare(0, bytes.size(), bytes) == 0,
                      "the writer changed what was there");
    } else {
        fuzz::require(after == bytes, "the writer changed a log it set aside");
        fuzz::require(CheckActivityLog(files.readAll(folder + "/DATA401.L02")).state ==
                          LogCheck::State::Intact,
                      "the log started beside it does not hold");
    }
    return 0;
}
