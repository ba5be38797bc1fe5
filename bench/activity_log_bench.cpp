// Recording one event in the activity log, as a screen does: the line appended under the
// log's lock and synced to the disk before the call returns. Target: under 5 ms an event, so
// no screen waits for it. The log lies in the system's temporary folder (TMPDIR): point that
// at the disk to measure. Run: build/bench/activity_log_bench
#include "core/audit/ActivityLog.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace qvoj;

class Folder {
public:
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvoj-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        path_ = tmpl;
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A typical event: an edit of two fields of client 7.
ClientInfoEdited anEdit() {
    ClientRecord before;
    before.set(Field::ID, "123-45-6789");
    before.set(Field::Age, "15");
    before.set(Field::DOB, "03/04/2011");
    ClientRecord after = before;
    after.set(Field::Age, "16");
    after.set(Field::DOB, "03/05/2011");
    return ClientInfoEdited{ClientRef(7, after), ClientInfoChanges(before, after)};
}

// One event after another in one run of the program: the log is not read again.
void BM_RecordEvent(benchmark::State& st) {
    Folder folder;
    ActivityLog log(systemFileSystem());
    log.useDataLocation(folder.path());
    const ActivityEvent event = anEdit();
    for (auto _ : st)
        if (!log.record(event).written)
            st.SkipWithError("the log could not be written");
}
BENCHMARK(BM_RecordEvent)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: a line of the same size appended to a file held open and synced the same way,
// the disk's own share of the work.
void BM_FloorAppendAndSync(benchmark::State& st) {
    Folder folder;
    const std::string line(240, 'x');
    const int fd =
        ::open((folder.path() + "/floor").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    for (auto _ : st)
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
            ::fdatasync(fd) != 0)
            st.SkipWithError("cannot write");
    ::close(fd);
}
BENCHMARK(BM_FloorAppendAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first event of a run, on a log of `lines` lines: the whole log read and checked first.
void BM_FirstEventOfARun(benchmark::State& st) {
    Folder folder;
    const ActivityEvent event = anEdit();
    {
        LogEntry e = DescribeEvent(event);
        e.time = LocalTimestamp(std::time(nullptr));
        e.user = "bench";
        e.version = "4.1";
        LogEntry start = e;
        start.event = std::string(kLogStartedEvent);
        start.slot = 0;
        start.id.clear();
        start.details = {{"format", std::string(kLogFormat)}};
        std::string previous = EncodeLogLine(start, "");
        std::string bytes = previous + "\n";
        for (int i = 1; i < st.range(0); ++i) {
            previous = EncodeLogLine(e, previous);
            bytes += previous + "\n";
        }
        std::ofstream(ActivityLogPath(folder.path(), 1), std::ios::binary) << bytes;
        st.counters["log_bytes"] = static_cast<double>(bytes.size());
    }
    for (auto _ : st) {
        ActivityLog log(systemFileSystem());
        log.useDataLocation(folder.path());
        if (!log.record(event).written)
            st.SkipWithError("the log could not be written");
    }
}
BENCHMARK(BM_FirstEventOfARun)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
