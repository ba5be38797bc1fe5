#pragma once
// Shared pieces of the fuzz targets: the worked example's program folder and clients, loaded
// once; a file system that serves chosen program files from memory; and the checks a report
// must pass whatever the input. A failed check aborts, which the fuzzer reports as a crash
// and keeps the input.
#include "core/clients/ClientFile.h"
#include "core/scoring/ScoreAndReport.h"
#include "core/scoring/ScoringError.h"
#include "support/ForwardingFileSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>

namespace qvoj::fuzz {

// The worked example's tables and texts with short paragraph files: a report takes a fraction
// of the time, so the fuzzer tries many more inputs.
inline const std::string kProgramDir = std::string(QVOJ_FIXTURE_DIR) + "/scoring-cases/program";
inline const std::string kClientFile =
    std::string(QVOJ_FIXTURE_DIR) + "/report-case/data/DATA401.QVJ";

[[noreturn]] inline void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline void require(bool ok, const std::string& what) {
    if (!ok)
        fault(what);
}

inline std::string asString(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Replaces the file at `path` by `bytes`, as a user's editor or copy would.
inline void putFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    require(bool(out.flush()), "cannot write " + path);
}

// The operating system's files, except that chosen paths are plain files of chosen bytes.
class OverlayFileSystem final : public test::ForwardingFileSystem {
public:
    std::map<std::string, std::string> contents;

    std::optional<FileInfo> status(const std::string& path) const override {
        const auto it = contents.find(path);
        if (it == contents.end())
            return real().status(path);
        FileInfo info;
        info.size = it->second.size();
        return info;
    }
    std::string readAll(const std::string& path) const override {
        const auto it = contents.find(path);
        return it != contents.end() ? it->second : real().readAll(path);
    }
    FileContents readRegular(const std::string& path) const override {
        const auto it = contents.find(path);
        if (it == contents.end())
            return real().readRegular(path);
        return {it->second, *status(path)};
    }
};

// The worked example's six clients and its program files, held in memory (the paragraph files
// are read at every report).
struct Example {
    Example() : state(ProgramPaths(kProgramDir, "/nonexistent")) {
        for (const auto& f : std::filesystem::directory_iterator(kProgramDir))
            files.contents[f.path().string()] = systemFileSystem().readAll(f.path().string());
        state.files = &files;
        state.ClientFilePath = kClientFile;
        LoadClientFile(state);
        data = LoadScoringTables(state.paths, files);
    }
    OverlayFileSystem files;
    ProgramState state;
    ScoringData data;
};

inline Example& example() {
    static Example e;
    return e;
}

// Whatever the input, a report's only control bytes are its CR LF line ends and its
// form-feed lines, and its last line is ended.
inline void checkReport(const std::string& report) {
    require(report.size() >= 2 && report.compare(report.size() - 2, 2, "\r\n") == 0,
            "the report does not end with CR LF");
    for (std::size_t i = 0; i < report.size(); ++i) {
        const auto b = static_cast<unsigned char>(report[i]);
        if (b == '\r')
            require(i + 1 < report.size() && report[i + 1] == '\n', "a lone CR in the report");
        else if (b == '\n')
            require(i > 0 && report[i - 1] == '\r', "a lone LF in the report");
        else if (b == '\f')
            require((i == 0 || report[i - 1] == '\n') && report.compare(i, 3, "\f\r\n") == 0,
                    "a form feed inside a report line");
        else
            require(b >= 0x20 && b != 0x7f, "a control byte in the report");
    }
}

inline void checkScores(const ScoreResult& r) {
    for (int s = 1; s <= kScaleCount; ++s)
        require(r.Percentile[s] >= 0 && r.Percentile[s] <= 99, "a percentile outside 0..99");
}

// Scores every client of `state` with `data` and writes the reports of the first
// `reported` (the writer's paths are the same for every slot; each report costs far more than
// a score). With `summaries`, every second report has the summary page. A ScoringError must
// name one of `blamable`.
inline void reportAll(const ProgramState& state, const ScoringData& data, const FileSystem& files,
                      std::initializer_list<std::string_view> blamable, int reported = kMaxClients,
                      bool summaries = false) {
    for (int slot = 1; slot <= state.ClientCount; ++slot) {
        const ScoredClient c = ScoreSlot(state, slot, data.tables);
        checkScores(c.result);
        if (slot > reported)
            continue;
        try {
            checkReport(ComposeReport(data, c.input, c.result,
                                      ReportOptions{.summaryPage = summaries && slot % 2 == 0},
                                      files));
        } catch (const ScoringError& e) {
            const std::string message = e.what();
            bool named = false;
            for (std::string_view file : blamable)
                named = named || message.rfind(file, 0) == 0;
            require(named, "an error that names no file it may blame: " + message);
        }
    }
}

// A private folder for the files a target writes, removed when the process ends. It is in
// memory (/dev/shm) where the machine has that: on a disk, replacing a file by a rename makes
// the file system write it out, and the fuzzer would wait on the disk most of the time. (The
// name is never freed: the removal runs after static objects are gone.)
inline const std::string& scratchDir() {
    static const std::string* dir = [] {
        for (const std::filesystem::path& base :
             {std::filesystem::path("/dev/shm"), std::filesystem::temp_directory_path()}) {
            std::string tmpl = (base / "qvoj-fuzz-XXXXXX").string();
            if (!::mkdtemp(tmpl.data()))
                continue;
            auto* made = new std::string(tmpl);
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(*dir, ec);
            });
            return made;
        }
        fault("cannot create a scratch folder");
    }();
    return *dir;
}

} // namespace qvoj::fuzz
