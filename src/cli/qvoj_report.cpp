// qvoj-report: scores clients of a data location and writes their reports (or their scores)
// without a display, for staff and scripts. The scoring and the report are the program's
// own; this file only reads the command line and routes the output.
#include "cli/ReportPdf.h"
#include "core/audit/ActivityLog.h"
#include "core/audit/LogView.h"
#include "core/base/SafeWrite.h"
#include "core/base/TerminalInput.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/scoring/CsvExport.h"
#include "core/scoring/ReportFiles.h"
#include "core/scoring/ScoreAndReport.h"
#include "core/scoring/ScoringError.h"
#include "core/shell/Version.h"
#include "core/vault/LocationKey.h"
#include "core/vault/LocationKind.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qvoj;

// The exit statuses the help text lists.
constexpr int kExitOk = 0, kExitDataError = 1, kExitUsage = 2, kExitLocked = 3;

constexpr const char* kHelp = R"(Usage: qvoj-report --data DIR (--client N | --all) [options]
       qvoj-report --data DIR --log

Scores QVO-J clients and writes their reports, or their scores, without a display; or
prints the data location's activity log and checks it.

  --data DIR         the data location: the folder that holds DATA401.QVJ, or
                     DATA401.QVE for an encrypted one (required)
  --client N         score client N (its number in the client list, 1 to 51, in
                     digits)
  --all              score every client of the data location, in order
  --program-dir DIR  the folder of the scoring tables and report texts (QVOJB.TXT,
                     QVORPT2.TXT, the six paragraph files, INVAL.TXT, and the
                     optional FOOTER.TXT and QVORV.TXT); default: the folder of
                     this program
  --summary          add the one-page summary after each full report
  --output FILE      where to write; "-" for standard output. Default: REPORT.PRN in
                     the program folder, as the program does (standard output with
                     --scores). With --all the reports follow one another, each
                     starting on a new page. The report is single-byte text
                     (Windows-1252) with CR LF line ends and form-feed page breaks.
                     A plain file, or the file a link leads to, is replaced whole
                     only once the report is complete (new files are readable by
                     their owner only; a full disk leaves the old file whole); a
                     pipe or a device is written to directly, and a pipe that no
                     program reads within a few seconds is refused.
  --pdf FILE         write the report as a PDF, its pages as the program prints
                     them, instead of REPORT.PRN, to FILE as --output writes (no
                     display needed; made by the helper qvoj-report-pdf)
  --scores           instead of the report, one JSON object per client per line:
                     {"client": N, "name": "...", "valid": true|false,
                      "scales": [{"scale": "TRUTHFULNESS", "RawScore": 0,
                      "OmittedCount": 0, "DeviantCount": 0, "Percentile": 0,
                      "RiskRange": "LOW", "CourtFloorFlag": 0}, ...]}
                     with the six scales in scale order; RiskRange is LOW, MEDIUM,
                     PROBLEM or MAXIMUM; names are UTF-8. When the program folder
                     holds the response checks (QVORV.TXT), each object ends with
                      "responseCheck": {"marked": null|"INCONSISTENT"|"YEA-SAYING"|
                      "NAY-SAYING", "INCONSISTENT": n, "YEA-SAYING": n,
                      "NAY-SAYING": n}
                     (the pairs contradicted for each check), and "valid" is false
                     also when a check marked the answers
  --csv              instead of the report, the scores for a spreadsheet: a header
                     row, then one row per client (number, ID, test date, sex,
                     ethnicity, education, age, the ten court counts, valid, and
                     each scale's raw score, percentile and range; with the
                     response checks, then the check that marked the answers and
                     the pairs contradicted for each check); UTF-8 with a byte
                     order mark, CR LF line ends, standard output by default
  --with-names       with --csv: add the clients' names (a deleted name stays empty)
  --passphrase-fd N  an encrypted data location's passphrase: the first line read from
                     the open file descriptor N (a pipe, a file), never an argument
                     or the environment. Without it the passphrase is asked at the
                     terminal, not echoed. Not read for a plain data location.
                     An encrypted location's REPORT.PRN goes to the private runtime
                     folder ($XDG_RUNTIME_DIR/qvoj, in memory), never to a disk
  --log              instead of scoring: print every line of the data location's
                     activity log (DATA401.LOG, and DATA401.L02 ... when a damaged
                     log was set aside), oldest first, one line each: the file and
                     line ("DATA401.LOG:3"), then the line's fields, tab-separated
                     (time, user, version, event, client, ID, details), as the log
                     writes them; and check the chain of hashes that ties each line
                     to the one before it. Standard error says whether it holds, or
                     names the first line that breaks it; a line a crash cut short
                     at the end is told as a notice, not as a break
  --help             show this text
  --version          show the version

Every report, score line, spreadsheet or PDF written is recorded in the data location's
activity log (one line per client: which output, and whether names were in it), when the
data location can be written; a read-only data disk is left as it is.

Exit status: 0 success (--log: the log holds); 1 a data error (a missing or malformed
client file, table or text file; one line on standard error names the file and what is
wrong), or with --log: no log there, or a log whose chain is broken, that is not this
program's, or that was set aside (standard error names the file and the line); 2 bad
usage; 3 an encrypted data location that was not unlocked (no passphrase given, or a
wrong one).
)";

// One line on standard error. Paths, arguments and values quoted from files may hold control
// bytes; they are shown as "?" so that nothing is sent to the terminal as a command.
void complain(const std::string& message) {
    const std::string line = "qvoj-report: " + printableText(message) + "\n";
    std::fputs(line.c_str(), stderr);
}

// Each field is set only by its own flag; parseArguments checks how they combine.
struct Options {
    std::optional<std::string> programDir;
    std::optional<std::string> dataDir;
    std::optional<int> client;
    bool all = false;
    bool summary = false;
    bool scores = false;
    bool csv = false;
    bool withNames = false;
    std::optional<std::string> output;
    std::optional<std::string> pdf;
    std::optional<int> passphraseFd;
    bool log = false;
};

// Thrown only while parsing; main turns it into one line, a hint and exit status 2.
struct UsageError {
    std::string message;
};

Options parseArguments(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as this option's value, whatever it is, even when it starts with
        // "--"; an option at the end of the line is a usage error.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw UsageError{arg + " needs a value"};
            return argv[++i];
        };
        if (arg == "--program-dir") {
            o.programDir = value();
        } else if (arg == "--data") {
            o.dataDir = value();
        } else if (arg == "--client") {
            const std::string v = value();
            // Digits only: strtol alone would also take "+3", " 3" and "3 ".
            const bool digits = !v.empty() && v.size() <= 3 &&
                                v.find_first_not_of("0123456789") == std::string::npos;
            // A value that is not plain digits becomes 0 and fails the range check below.
            const long n = digits ? std::strtol(v.c_str(), nullptr, 10) : 0;
            if (n < 1 || n > kMaxClients)
                throw UsageError{"--client needs a client number from 1 to " +
                                 std::to_string(kMaxClients) + ", not \"" + v + "\""};
            o.client = static_cast<int>(n);
        } else if (arg == "--all") {
            o.all = true;
        } else if (arg == "--summary") {
            o.summary = true;
        } else if (arg == "--scores") {
            o.scores = true;
        } else if (arg == "--csv") {
            o.csv = true;
        } else if (arg == "--with-names") {
            o.withNames = true;
        } else if (arg == "--output") {
            o.output = value();
        } else if (arg == "--pdf") {
            o.pdf = value();
        } else if (arg == "--passphrase-fd") {
            const std::string v = value();
            // Six digits at most, so the number fits in an int. Whether the descriptor is open is
            // found out only when the passphrase is read.
            const bool digits = !v.empty() && v.size() <= 6 &&
                                v.find_first_not_of("0123456789") == std::string::npos;
            if (!digits)
                throw UsageError{"--passphrase-fd needs a file descriptor number, not \"" + v +
                                 "\""};
            o.passphraseFd = static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
        } else if (arg == "--log") {
            o.log = true;
        } else {
            throw UsageError{"unknown argument \"" + arg + "\""};
        }
    }
    if (o.csv && o.scores)
        throw UsageError{"give either --csv or --scores"};
    if (o.withNames && !o.csv)
        throw UsageError{"--with-names goes with --csv"};
    if (!o.dataDir)
        throw UsageError{"--data DIR is required"};
    // Checked after the CSV, scores, names and --data rules, so those errors are reported first
    // even with --log.
    if (o.log) {
        if (o.all || o.client || o.summary || o.scores || o.csv || o.output || o.pdf)
            throw UsageError{"--log goes with --data alone"};
        return o;
    }
    // Exactly one is needed: giving both, or neither, makes the two sides equal.
    if (o.all == o.client.has_value())
        throw UsageError{"give either --client N or --all"};
    if (o.pdf && (o.scores || o.csv || o.output))
        throw UsageError{"--pdf cannot go with --scores, --csv or --output"};
    return o;
}

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Indexed directly by what RiskRange returns; the entry at 0 is not a range name.
constexpr const char* kRiskRangeNames[] = {"", "LOW", "MEDIUM", "PROBLEM", "MAXIMUM"};

std::string scoresLine(const ScoredClient& c) {
    std::string name = c.input.name;
    // Trailing spaces of the stored name are cut before it is turned from single-byte text into
    // UTF-8.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    const ScoreResult& r = c.result;
    std::string out = "{\"client\": " + std::to_string(c.input.TestNumber) +
                      ", \"name\": " + jsonString(fromSingleByte(name)) +
                      ", \"valid\": " + (ReportIsInvalid(r) ? "false" : "true") + ", \"scales\": [";
    // Scales are numbered from 1, and the score arrays are indexed the same way.
    for (int s = 1; s <= kScaleCount; ++s) {
        if (s > 1)
            out += ", ";
        out += "{\"scale\": " + jsonString(kScales[s].name) +
               ", \"RawScore\": " + std::to_string(r.RawScore[s]) +
               ", \"OmittedCount\": " + std::to_string(r.OmittedCount[s]) +
               ", \"DeviantCount\": " + std::to_string(r.DeviantCount[s]) +
               ", \"Percentile\": " + std::to_string(r.Percentile[s]) + ", \"RiskRange\": \"" +
               kRiskRangeNames[RiskRange(r.Percentile[s])] +
               "\", \"CourtFloorFlag\": " + std::to_string(r.CourtFloorFlag[s]) + "}";
    }
    out += "]";
    // Only with the checks table in the program folder, so that the lines stay as they were
    // without it.
    if (r.Response.checked) {
        const ResponseCheck marked = r.Response.marked;
        out += ", \"responseCheck\": {\"marked\": " + (marked == ResponseCheck::None
                                                           ? std::string("null")
                                                           : jsonString(ResponseCheckName(marked)));
        // Response checks are also numbered from 1 to kResponseCheckCount; each one's count of
        // contradicted pairs follows the marked one.
        for (int k = 1; k <= kResponseCheckCount; ++k)
            out += ", " + jsonString(ResponseCheckName(static_cast<ResponseCheck>(k))) + ": " +
                   std::to_string(r.Response.count[static_cast<std::size_t>(k)]);
        out += "}";
    }
    return out + "}\n";
}

// The reports, the score lines or the spreadsheet of `clients`.
std::string composeOutput(const Options& o, const ProgramState& state,
                          const std::vector<int>& clients) {
    // The tables and texts are loaded once for all clients; a missing or malformed one throws, and
    // main ends the run with status 1.
    const ScoringData data = LoadScoringTables(state.paths, *state.files);
    if (o.csv)
        return ScoresCsv(state, clients, data.tables, CsvOptions{.withNames = o.withNames});
    std::string out;
    // A report is some ten to forty kilobytes: grown once or twice, not at every report.
    out.reserve(clients.size() * 16 * 1024);
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const ScoredClient c = ScoreSlot(state, clients[i], data.tables);
        if (o.scores) {
            out += scoresLine(c);
        } else {
            // Each report after the first starts with a form feed and CR LF, so it begins on a new
            // page.
            if (i > 0)
                out += "\f\r\n";
            out += ComposeReport(data, c.input, c.result, ReportOptions{.summaryPage = o.summary},
                                 *state.files);
        }
    }
    return out;
}

// An encrypted location the passphrase did not unlock.
struct Locked {
    std::string message;
};

// The key of the encrypted client file at `path`, from its passphrase. Throws Locked.
LocationKey unlockLocation(const Options& o, const FileSystem& files, const std::string& path) {
    // What cannot be an encrypted client file is told before a passphrase is asked for.
    if (const auto now = files.status(path);
        now &&
        now->size > std::uint64_t(kMaxClients + 1) * kRecordLength + kEncryptedClientFileOverhead)
        throw ClientFileRefused("The client file " + path + " is " + std::to_string(now->size) +
                                " bytes long, more than an encrypted client file of " +
                                std::to_string(kMaxClients) + " clients can be");
    const std::string bytes = files.readRegular(path).bytes;
    // From the given descriptor when there is one, otherwise from the terminal without echo; no
    // passphrase at all comes back as an empty optional.
    std::optional<std::string> passphrase =
        o.passphraseFd
            ? ReadLine(*o.passphraseFd)
            : AskTerminalSecret("Passphrase of the data location " + *o.dataDir + " (not shown): ");
    if (!passphrase)
        throw Locked{path + " is encrypted, and no passphrase was " +
                     (o.passphraseFd
                          ? "read from file descriptor " + std::to_string(*o.passphraseFd)
                          : std::string("typed (no terminal to ask at; give it with "
                                        "--passphrase-fd N)"))};
    try {
        LocationKey key = LocationKey::unlock(bytes, *passphrase, path);
        // The passphrase is wiped on both paths, success and refusal.
        wipe(*passphrase);
        return key;
    } catch (const VaultRefused& e) {
        wipe(*passphrase);
        // Only a wrong passphrase becomes Locked (status 3); any other refusal is rethrown to the
        // caller.
        if (e.reason() == VaultRefused::Reason::WrongPassphrase)
            throw Locked{e.what()};
        throw;
    }
}

// --log: the log's lines on standard output, its verdict on standard error.
int printLog(const std::string& dataDir) {
    const std::vector<LogFile> files = ReadActivityLogs(systemFileSystem(), dataDir);
    // No log file at all is a data error.
    if (files.empty()) {
        complain(ActivityLogPath(dataDir, 1) + ": no activity log there");
        return kExitDataError;
    }
    const std::string listing = LogListing(files);
    // The listing is written before the chain is checked, so a broken log is still printed in
    // full.
    if (std::fwrite(listing.data(), 1, listing.size(), stdout) != listing.size() ||
        std::fflush(stdout) != 0) {
        complain(std::string("cannot write to standard output: ") + std::strerror(errno));
        return kExitDataError;
    }
    const LogVerdict verdict = VerifyActivityLogs(files);
    // Notices are always printed. The summary appears only when the chain holds and there were no
    // notices.
    for (const std::string& notice : verdict.notices)
        complain(notice);
    if (!verdict.holds) {
        complain(verdict.problem);
        return kExitDataError;
    }
    if (verdict.notices.empty())
        complain(verdict.summary);
    return kExitOk;
}

// What was written, into the data location's activity log: a line for each client. A log the
// data disk will not take (a read-only disk) changes nothing here; a damaged log set aside is
// said.
void recordExport(ProgramState& state, const Options& o, const std::vector<int>& clients) {
    // parseArguments lets only one of --pdf, --csv and --scores through, so the order of these
    // tests picks nothing over another.
    const ExportOutput output = o.pdf      ? ExportOutput::Pdf
                                : o.csv    ? ExportOutput::Csv
                                : o.scores ? ExportOutput::Scores
                                           : ExportOutput::Report;
    // A report and a score line carry the name; the spreadsheet only when asked to.
    const bool names = !o.csv || o.withNames;
    std::vector<ActivityEvent> events;
    for (const int slot : clients)
        events.push_back(ReportExported{ClientRef(slot, state.ClientRecords.at(std::size_t(slot))),
                                        output, names});
    state.log().useDataLocation(state.DataPath);
    // The notice is shown only when the events were written; a log the disk refused is passed over
    // in silence.
    if (const LogResult r = state.log().recordAll(events); r.written && r.notice)
        complain(*r.notice);
}

int run(const Options& o) {
    // --log needs no program state or client file.
    if (o.log)
        return printLog(*o.dataDir);
    ProgramState state(o.programDir ? ProgramPaths(*o.programDir)
                                    : ProgramPaths::forExecutableDir(executableDir()));
    state.DataPath = *o.dataDir;
    const LocationFiles where = ClassifyLocation(*state.files, *o.dataDir);
    state.ClientFilePath = where.clientFile;
    // A report run only reads: a missing client file is an error here, not a new, empty file.
    if (where.kind == LocationKind::NoClientFile) {
        complain(state.ClientFilePath + ": no client file there");
        return kExitDataError;
    }
    // The key is set before LoadClientFile, which reads the client file.
    if (where.kind == LocationKind::Encrypted) {
        try {
            state.locationKey.reset(
                new LocationKey(unlockLocation(o, *state.files, state.ClientFilePath)));
        } catch (const Locked& e) {
            complain(e.message);
            return kExitLocked;
        }
    }
    // A notice from loading is shown, but the run goes on.
    if (const std::string notice = LoadClientFile(state); !notice.empty())
        complain(notice);

    std::vector<int> clients;
    if (o.all) {
        for (int n = 1; n <= state.ClientCount; ++n)
            clients.push_back(n);
        if (clients.empty()) {
            complain(state.ClientFilePath + " holds no clients");
            return kExitDataError;
        }
    } else {
        // For example, --client 7 with 5 clients gives "holds 5 clients; there is no client 7".
        if (*o.client > state.ClientCount) {
            complain(state.ClientFilePath + " holds " + std::to_string(state.ClientCount) +
                     (state.ClientCount == 1 ? " client" : " clients") + "; there is no client " +
                     std::to_string(*o.client));
            return kExitDataError;
        }
        clients.push_back(*o.client);
    }

    // The whole output is built in memory before anything is written, so a scoring error thrown
    // here leaves no output file.
    const std::string out = composeOutput(o, state, clients);

    if (o.pdf) {
        // The helper is given the whole composed report under a fixed title; a helper failure
        // throws before recordExport.
        WriteToTarget(*state.files, *o.pdf, MakeReportPdf(out, "QVO-J report"));
        recordExport(state, o, clients);
        return kExitOk;
    }
    const std::string target =
        o.output ? *o.output : (o.scores || o.csv ? std::string("-") : ReportFilePath(state));
    if (target == "-") {
        if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() ||
            std::fflush(stdout) != 0) {
            complain(std::string("cannot write to standard output: ") + std::strerror(errno));
            return kExitDataError;
        }
    } else if (o.output) {
        // The user named it: a pipe, a device or a link there gets the bytes, not a new file.
        WriteToTarget(*state.files, target, out);
    } else {
        // The default REPORT.PRN is replaced whole, only once the write is complete.
        WriteFileAtomically(*state.files, target, out);
    }
    // The log records the export only after the output was written; a throw from a write skips it.
    recordExport(state, o, clients);
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    // --help, -h and --version are looked for before parsing, so they work anywhere on the line,
    // even beside bad arguments. The first one found wins.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return kExitOk;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("qvoj-report %s\n", kProgramVersion);
            return kExitOk;
        }
    Options options;
    try {
        options = parseArguments(argc, argv);
    } catch (const UsageError& e) {
        complain(e.message);
        std::fputs("Try 'qvoj-report --help'.\n", stderr);
        return kExitUsage;
    }
    // Any std::exception from the run, such as a missing table or a helper failure, becomes one
    // line and status 1.
    try {
        return run(options);
    } catch (const std::exception& e) {
        complain(e.what());
        return kExitDataError;
    }
}
