// qvoj-report as staff and scripts use it: exit codes, messages, reports and JSON scores.
#include "core/scoring/ReportWriter.h"
#include "core/shell/Version.h"
#include "support/ReadOnlyMount.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qvoj {
namespace {

// Fixture folder of the worked example.
const std::string kCase = std::string(QVOJ_FIXTURE_DIR) + "/report-case";
// The built command-line tool; each test is skipped when it is not there.
const std::string kTool = std::string(QVOJ_PROGRAM_DIR) + "/qvoj-report";

using test::readFile;

// An expected report of the worked example, with this program's own footer lines in place.
std::string expectedReport(int client) {
    // Each placeholder must appear in the file: find would return npos, and std::string::replace
    // throws std::out_of_range for a position past the end. Only the first occurrence of each
    // placeholder is replaced.
    std::string report = readFile(kCase + "/expected/REPORT_" + std::to_string(client) + ".PRN");
    for (const auto& [placeholder, ours] :
         {std::pair<std::string, std::string_view>{"[footer line 1: issuing organisation]",
                                                   kFooterLine1},
          {"[footer line 2: software notice]", kFooterLine2}})
        report.replace(report.find(placeholder), placeholder.size(), ours);
    return report;
}

struct ToolRun {
    int exitCode;
    std::string out, err;
};

class ReportCli : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kTool))
            GTEST_SKIP() << kTool << " is not built";
    }

    // Runs the tool through the shell with both output streams captured into files of `tmp`;
    // exitCode is -1 if it did not exit normally.
    ToolRun run(const std::string& args) {
        const std::string command =
            "'" + kTool + "' " + args + " >'" + tmp.file("out") + "' 2>'" + tmp.file("err") + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, tmp.read("out"), tmp.read("err")};
    }

    // The example's clients in a folder of the test's own: the tool records what it writes in
    // the data location's activity log, which must not land in the source tree.
    struct CaseData : test::TempDir {
        CaseData() { write("DATA401.QVJ", readFile(kCase + "/data/DATA401.QVJ")); }
    } caseData;
    // Declared after caseData, so the copy's folder exists when this is initialised.
    const std::string caseDir = caseData.path();
    // Tables and texts come from the source tree; the clients come from the test's own copy. The
    // trailing space lets options be appended directly.
    const std::string caseArgs = "--program-dir '" + kCase + "/program' --data '" + caseDir + "' ";
    test::TempDir tmp;
};

TEST_F(ReportCli, BadUsageExitsWithTwo) {
    // Every one exits 2 with the help hint on standard error and nothing on standard output. A
    // client number must be plain positive digits: 0, -1, a sign, spaces or trailing letters are
    // refused, as are --client with --all, a missing --data or --client, an unknown option and an
    // option without its value.
    for (const char* args :
         {"", "--all", "--data x", "--data x --client 1 --all", "--data x --client abc",
          "--data x --client 0", "--data x --client +3", "--data x --client ' 3'",
          "--data x --client '3 '", "--data x --client 3x", "--data x --client -1",
          "--data x --all --frob", "--data"}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("Try 'qvoj-report --help'"), std::string::npos) << args;
        EXPECT_EQ(r.out, "");
    }
    // Help exits 0 and names every option and the exit statuses.
    const ToolRun help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--program-dir", "--data", "--client", "--all", "--summary",
                               "--output", "--scores", "Exit status"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(ReportCli, DataErrorsExitWithOneAndNameTheFile) {
    struct Case {
        std::string args, message;
    };
    // A missing client file, a client number beyond the six held, and a program folder without
    // QVOJB.TXT. The third is compared as a prefix because the system's reason follows it.
    const Case cases[] = {
        {"--program-dir '" + kCase + "/program' --data '" + tmp.path() + "' --all",
         "qvoj-report: " + tmp.path() + "/DATA401.QVJ: no client file there\n"},
        {caseArgs + "--client 9",
         "qvoj-report: " + caseDir + "/DATA401.QVJ holds 6 clients; there is no client 9\n"},
        {"--program-dir '" + tmp.path() + "' --data '" + caseDir + "' --client 1",
         "qvoj-report: QVOJB.TXT cannot be read: "},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
        // Every data error is a single line on standard error.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(ReportCli, ControlBytesInMessagesAreShownAsQuestionMarks) {
    // ESC and BEL in an unknown argument are shown as '?' in the message, and the argument is
    // quoted.
    const ToolRun usage = run("--data x --all '\x1b]0;owned\a'");
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.err, "qvoj-report: unknown argument \"?]0;owned?\"\n"
                         "Try 'qvoj-report --help'.\n");
    const ToolRun data =
        run("--program-dir '" + kCase + "/program' --data '" + tmp.path() + "/\x1b[31m' --all");
    EXPECT_EQ(data.exitCode, 1);
    EXPECT_NE(data.err.find(tmp.path() + "/?[31m"), std::string::npos) << data.err;
    // Control bytes in a folder name also come out as '?', and no raw ESC reaches the terminal.
    EXPECT_EQ(data.err.find('\x1b'), std::string::npos) << data.err;
}

TEST_F(ReportCli, AllReportsToStandardOutputEachOnANewPage) {
    const ToolRun r = run(caseArgs + "--all --output -");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string expected;
    // Reports are joined by "\f\r\n", with nothing before the first or after the last.
    for (int client = 1; client <= 6; ++client)
        expected += (client > 1 ? "\f\r\n" : "") + expectedReport(client);
    EXPECT_TRUE(r.out == expected);
}

TEST_F(ReportCli, ReportGoesToTheProgramFolderByDefault) {
    // The program folder is copied so the default REPORT.PRN lands in `tmp`, not in the source
    // tree.
    for (const auto& f : std::filesystem::directory_iterator(kCase + "/program"))
        std::filesystem::copy_file(f.path(), tmp.file(f.path().filename().string()));
    const ToolRun r =
        run("--program-dir '" + tmp.path() + "' --data '" + caseDir + "' --client 5 --summary");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Client 5 is an invalid test: one page, and no summary even when asked for.
    EXPECT_TRUE(tmp.read("REPORT.PRN") == expectedReport(5));
}

TEST_F(ReportCli, OutputThroughALinkReachesWhatTheLinkNames) {
    // A link to this run's standard output, as /dev/stdout is, and one to a file elsewhere.
    test::TempDir elsewhere;
    elsewhere.write("report.prn", "an older report");
    // Inside the tool this link resolves to the tool's own standard output, which the shell
    // redirected to the `out` file.
    std::filesystem::create_symlink("/proc/self/fd/1", tmp.file("to-stdout"));
    std::filesystem::create_symlink(elsewhere.file("report.prn"), tmp.file("to-file"));
    const ToolRun toStdout = run(caseArgs + "--client 5 --output '" + tmp.file("to-stdout") + "'");
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_TRUE(toStdout.out == expectedReport(5));
    const ToolRun toFile = run(caseArgs + "--client 5 --output '" + tmp.file("to-file") + "'");
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_TRUE(elsewhere.read("report.prn") == expectedReport(5));
    // The tool writes through both links, and both stay links.
    EXPECT_TRUE(std::filesystem::is_symlink(tmp.file("to-stdout")));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp.file("to-file")));
}

// What the user names with --output or --pdf gets the bytes, or a message, and never loses
// what it held: a pipe or a device is written to, never replaced by a file; a pipe nobody
// reads is refused after a few seconds rather than waited on for ever; a link's file is replaced
// only once the new one is complete, so a full disk leaves its old content whole; a new file is
// readable by its owner only.
TEST_F(ReportCli, SpecialTargetsAreWrittenToNeverReplacedNorWaitedOn) {
    // Without the PDF helper program next to the tool, the --pdf cases are skipped.
    const bool pdfHelper =
        std::filesystem::exists(std::string(QVOJ_PROGRAM_DIR) + "/qvoj-report-pdf");
    test::SmallDisk disk(256);
    // Old content of 100 KiB plus a 150 KiB filler leave the small disk too full for a complete
    // new report, so writing must fail with no space left.
    const std::string oldContent(100 * 1024, 'o');
    enum Target { NewFile, FifoWithoutReader, FifoWithReader, LinkToDevNull, LinkOnFullDisk };
    struct Case {
        const char* option;
        Target target;
    };
    const Case cases[] = {
        {"--output", NewFile},           {"--pdf", NewFile},
        {"--output", FifoWithoutReader}, // --pdf goes the same way, after a few seconds
        {"--output", FifoWithReader},    {"--pdf", FifoWithReader},
        {"--output", LinkToDevNull},     {"--pdf", LinkToDevNull},
        {"--output", LinkOnFullDisk},    {"--pdf", LinkOnFullDisk},
    };
    for (const Case& c : cases) {
        const bool pdf = std::string(c.option) == "--pdf";
        SCOPED_TRACE(std::string(c.option) + " target " + std::to_string(c.target));
        if (pdf && !pdfHelper)
            continue; // a build without the desktop program makes no PDF
        test::TempDir dir;
        std::string target = dir.file("target");
        std::string fullDiskFile;
        switch (c.target) {
        case NewFile:
            break;
        case FifoWithoutReader:
        case FifoWithReader:
            ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
            break;
        case LinkToDevNull:
            std::filesystem::create_symlink("/dev/null", target);
            break;
        case LinkOnFullDisk:
            if (!disk.mounted())
                continue; // no privilege to mount a small disk here
            fullDiskFile = disk.file("report");
            test::TempDir::writeFile(fullDiskFile, oldContent);
            test::TempDir::writeFile(disk.file("filler"), std::string(150 * 1024, 'f'));
            std::filesystem::create_symlink(fullDiskFile, target);
            break;
        }
        // A reader for the pipe, as a shell's process substitution would be: open before the
        // tool starts, reading until the tool closes it.
        std::string fromPipe;
        std::thread reader;
        int heldOpen =
            -1; // a writer of the test's own, so the reader sees no end before the tool's
        if (c.target == FifoWithReader) {
            // A blocking open of a FIFO for reading waits for a writer, so the read end is opened
            // non-blocking, the test's own writer is added, and then blocking is restored for the
            // reader thread. O_CLOEXEC keeps both descriptors out of the tool started through
            // std::system.
            const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            heldOpen = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(heldOpen, 0);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            reader = std::thread([fd, &fromPipe] {
                char buffer[65536];
                // Reads until end of input, which comes only once every writer is closed; EINTR is
                // retried and any other error ends the loop.
                for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;)
                    if (n > 0)
                        fromPipe.append(buffer, std::size_t(n));
                    else if (errno != EINTR)
                        break;
                ::close(fd);
            });
        }
        // With umask 022 a file created 0666 would get 0644, so the expected 0600 of a new file
        // must come from the tool itself.
        const mode_t oldMask = ::umask(022);
        // timeout ends a run that waits on a reader for ever, with exit status 124.
        const std::string command = "timeout 60 '" + kTool + "' " + caseArgs + "--all " + c.option +
                                    " '" + target + "' 2>'" + tmp.file("err") + "'";
        const int status = std::system(command.c_str());
        ::umask(oldMask);
        // The test's writer is closed only after the tool has exited, so the reader sees end of
        // input once the tool's output is all in.
        if (reader.joinable()) {
            ::close(heldOpen);
            reader.join();
        }
        const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const std::string err = tmp.read("err");
        struct stat st {};
        // lstat, so a link is inspected itself and not the file it names.
        ASSERT_EQ(::lstat(target.c_str(), &st), 0);
        switch (c.target) {
        case NewFile:
            EXPECT_EQ(exitCode, 0) << err;
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            // A text report begins with "\r\n", a PDF with "%PDF-".
            EXPECT_EQ(readFile(target).substr(0, pdf ? 5 : 2), pdf ? "%PDF-" : "\r\n");
            break;
        case FifoWithoutReader:
            EXPECT_EQ(exitCode, 1) << "it waited for a reader (124: stopped after a minute)";
            EXPECT_NE(err.find("no program is reading from it"), std::string::npos) << err;
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            break;
        case FifoWithReader:
            EXPECT_EQ(exitCode, 0) << err;
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            EXPECT_EQ(fromPipe.substr(0, pdf ? 5 : 2), pdf ? "%PDF-" : "\r\n");
            break;
        case LinkToDevNull: {
            EXPECT_EQ(exitCode, 0) << err;
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            struct stat devNull {};
            ASSERT_EQ(::stat("/dev/null", &devNull), 0);
            EXPECT_TRUE(S_ISCHR(devNull.st_mode)) << "/dev/null was replaced";
            break;
        }
        case LinkOnFullDisk:
            EXPECT_EQ(exitCode, 1) << err;
            EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            // The old report is whole, and only the report and the filler are left on the disk: no
            // partly written new file remains.
            EXPECT_TRUE(readFile(fullDiskFile) == oldContent) << "the old report was cut";
            EXPECT_EQ(std::filesystem::directory_iterator(disk.path()) ==
                          std::filesystem::directory_iterator(),
                      false);
            for (const auto& e : std::filesystem::directory_iterator(disk.path()))
                EXPECT_TRUE(e.path().filename() == "report" || e.path().filename() == "filler")
                    << e.path() << " left behind";
            // The filler goes, so the next full-disk case can write its own.
            std::filesystem::remove(disk.file("filler"));
            break;
        }
    }
    // Marked as skipped at the end, after every other case has run, so the missing full-disk cases
    // still show in the results.
    if (!disk.mounted())
        GTEST_SKIP() << "no privilege to mount a small disk here: the full-disk cases were "
                        "not run";
}

TEST_F(ReportCli, AClientFileOnAReadOnlyDiskIsReportedOn) {
    // A read-only mount holding only the client file.
    const test::ReadOnlyMount disk({{"DATA401.QVJ", readFile(kCase + "/data/DATA401.QVJ")}});
    if (!disk.mounted())
        GTEST_SKIP() << "no privilege to mount a read-only disk here";
    const ToolRun r = run("--program-dir '" + kCase + "/program' --data '" + disk.path() +
                          "' --client 5 --output -");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out == expectedReport(5));
    EXPECT_EQ(r.err, ""); // nor is the activity log the disk cannot take
}

TEST_F(ReportCli, ScoresArePrintedAsOneJsonObjectPerClient) {
    const ToolRun r = run(caseArgs + "--all --scores");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One line per client, six in all.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6);
    // The first line in full: the name, the valid flag, and each of the six scales with its raw
    // score, omitted and deviant counts, percentile, risk range and court floor flag.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "{\"client\": 1, \"name\": \"Xfjmvfk Rfupl Vfoquekb Tt\", \"valid\": true, "
              "\"scales\": ["
              "{\"scale\": \"TRUTHFULNESS\", \"RawScore\": 35, \"OmittedCount\": 0, "
              "\"DeviantCount\": 22, \"Percentile\": 88, \"RiskRange\": \"PROBLEM\", "
              "\"CourtFloorFlag\": 0}, "
              "{\"scale\": \"ALCOHOL\", \"RawScore\": 31, \"OmittedCount\": 0, "
              "\"DeviantCount\": 18, \"Percentile\": 99, \"RiskRange\": \"MAXIMUM\", "
              "\"CourtFloorFlag\": 0}, "
              "{\"scale\": \"CONTROL\", \"RawScore\": 24, \"OmittedCount\": 0, "
              "\"DeviantCount\": 11, \"Percentile\": 99, \"RiskRange\": \"MAXIMUM\", "
              "\"CourtFloorFlag\": 0}, "
              "{\"scale\": \"DRUGS\", \"RawScore\": 38, \"OmittedCount\": 1, "
              "\"DeviantCount\": 19, \"Percentile\": 92, \"RiskRange\": \"MAXIMUM\", "
              "\"CourtFloorFlag\": 0}, "
              "{\"scale\": \"VIOLENCE\", \"RawScore\": 60, \"OmittedCount\": 4, "
              "\"DeviantCount\": 23, \"Percentile\": 99, \"RiskRange\": \"MAXIMUM\", "
              "\"CourtFloorFlag\": 0}, "
              "{\"scale\": \"STRESS COPING\", \"RawScore\": 67, \"OmittedCount\": 1, "
              "\"DeviantCount\": 0, \"Percentile\": 59, \"RiskRange\": \"MEDIUM\", "
              "\"CourtFloorFlag\": 0}]}");
    // Client 5 is the invalid test of the worked example.
    EXPECT_NE(r.out.find("{\"client\": 5, \"name\": \"Yujd Odr Ephn Hbvlalm\", \"valid\": false"),
              std::string::npos);
}

TEST_F(ReportCli, NamesInJsonAreUtf8AndEscaped) {
    // The first 233 bytes, one client's record, become a client file of one client.
    std::string record = readFile(kCase + "/data/DATA401.QVJ").substr(0, 233);
    const std::string name = "Ann \"Jo\" \\ Caf\xe9";
    // The name fills the first 25 bytes of the record, padded with spaces; it holds a double
    // quote, a backslash and the single byte 0xE9.
    record.replace(0, 25, name + std::string(25 - name.size(), ' '));
    tmp.write("DATA401.QVJ", record);
    const ToolRun r = run("--program-dir '" + kCase + "/program' --data '" + tmp.path() +
                          "' --client 1 --scores --output '" + tmp.file("scores.json") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Quotes and backslashes are escaped in JSON, and byte 0xE9 comes out as the two UTF-8 bytes
    // of é.
    const std::string expected = "{\"client\": 1, \"name\": \"Ann \\\"Jo\\\" \\\\ Caf\xc3\xa9\", ";
    EXPECT_EQ(tmp.read("scores.json").substr(0, expected.size()), expected);
}

TEST_F(ReportCli, CsvGoesToStandardOutputWithNamesOnlyWhenAskedFor) {
    const ToolRun plain = run(caseArgs + "--all --csv");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // A UTF-8 byte order mark, then the header; the literal is split so 'C' is not read as a hex
    // digit of the \xBF escape.
    EXPECT_EQ(plain.out.substr(0, 10), "\xEF\xBB\xBF"
                                       "Client,");
    // The header plus one row per client.
    EXPECT_EQ(std::count(plain.out.begin(), plain.out.end(), '\n'), 7);
    EXPECT_EQ(plain.out.find("Xfjmvfk"), std::string::npos);

    const ToolRun named = run(caseArgs + "--client 1 --csv --with-names");
    ASSERT_EQ(named.exitCode, 0) << named.err;
    // With names, a row holds the client number, then the quoted name and ID.
    EXPECT_NE(named.out.find("\r\n1,\"Xfjmvfk Rfupl Vfoquekb Tt\",\"212-56-9378\","),
              std::string::npos);

    // --with-names needs --csv, and --csv and --scores cannot be combined; both are bad usage.
    for (const char* args : {"--all --with-names", "--all --csv --scores"}) {
        const ToolRun r = run(caseArgs + args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(r.out, "") << args;
    }
}

// With a checks table in the program folder, each score line and spreadsheet row ends with the
// check that marked the answers and the count of each check, and a marked client is not valid;
// everything before stays where it was.
TEST_F(ReportCli, ResponseChecksEndEachScoreLineAndSpreadsheetRow) {
    // The program folder is copied so the checks table can be added without touching the fixture;
    // `before` and `csvBefore` are taken first, without it.
    const std::string program = tmp.file("program");
    std::filesystem::copy(kCase + "/program", program);
    const std::string args = "--program-dir '" + program + "' --data '" + caseDir + "' ";
    const ToolRun before = run(args + "--all --scores");
    const ToolRun csvBefore = run(args + "--all --csv");
    // Client 2 answers items 1 and 2 False and True, and items 3 and 5 True; client 1 does not.
    test::TempDir::writeFile(program + "/QVORV.TXT",
                             "MARK INCONSISTENT 1\r\nPAIR 1=F 2=T\r\nPAIR 3=T 5=T\r\n"
                             "TEXT INCONSISTENT\r\nContradictions.\r\nEND\r\n");
    const ToolRun after = run(args + "--all --scores");
    ASSERT_EQ(after.exitCode, 0) << after.err;
    // The nth line, counting from 1, without its '\n'; CSV lines keep their '\r'.
    const auto line = [](const std::string& out, int n) {
        std::size_t at = 0;
        for (int i = 1; i < n; ++i)
            at = out.find('\n', at) + 1;
        return out.substr(at, out.find('\n', at) - at);
    };
    for (int client = 1; client <= 6; ++client) {
        std::string was = line(before.out, client);
        const std::string is = line(after.out, client);
        const bool marked = is.find("\"marked\": null") == std::string::npos;
        // 13 is the length of `"valid": true`, which turns false on a marked client.
        if (marked && was.find("\"valid\": true") != std::string::npos)
            was.replace(was.find("\"valid\": true"), 13, "\"valid\": false");
        // Dropping each line's closing '}', everything before it must be unchanged.
        EXPECT_EQ(is.substr(0, was.size() - 1), was.substr(0, was.size() - 1)) << client;
        // The 20 characters of `, "responseCheck": {` begin where the old closing '}' stood.
        EXPECT_EQ(is.substr(was.size() - 1, 20), ", \"responseCheck\": {") << client;
    }
    // Client 2 is marked INCONSISTENT, with two inconsistent pairs and one yea-saying pair.
    EXPECT_TRUE(
        line(after.out, 2)
            .ends_with("}], \"responseCheck\": {\"marked\": \"INCONSISTENT\", \"INCONSISTENT\": 2, "
                       "\"YEA-SAYING\": 1, \"NAY-SAYING\": 0}}"))
        << line(after.out, 2);
    EXPECT_NE(line(after.out, 2).find("\"valid\": false"), std::string::npos);
    // Client 1 is not marked, and every count is 0.
    EXPECT_TRUE(
        line(after.out, 1)
            .ends_with(
                "}], \"responseCheck\": {\"marked\": null, \"INCONSISTENT\": 0, \"YEA-SAYING\": 0, "
                "\"NAY-SAYING\": 0}}"))
        << line(after.out, 1);

    const ToolRun csv = run(args + "--all --csv");
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const std::string header = line(csvBefore.out, 1);
    // The header gains four columns just before its '\r'.
    EXPECT_EQ(line(csv.out, 1),
              header.substr(0, header.size() - 1) +
                  ",Response check,INCONSISTENT pairs,YEA-SAYING pairs,NAY-SAYING pairs\r");
    // Rows 2 to 7 hold clients 1 to 6.
    for (int row = 2; row <= 7; ++row) {
        const std::string is = line(csv.out, row);
        std::string was = line(csvBefore.out, row);
        was.pop_back(); // the CR
        // Steps back over four commas, starting from the last character, to land on the comma
        // before the check column: in a row ending `,"INCONSISTENT",2,1,0\r` it stops before
        // "INCONSISTENT". An empty column means not marked.
        std::size_t check = is.size();
        for (int commas = 0; commas < 4; ++commas)
            check = is.rfind(',', check - 1);
        const bool marked = is[check + 1] != ',';
        // 7 is the length of `,"yes",`; a marked client's valid column reads "no" instead.
        if (marked && was.find(",\"yes\",") != std::string::npos)
            was.replace(was.find(",\"yes\","), 7, ",\"no\",");
        EXPECT_TRUE(is.starts_with(was + ",")) << is;
    }
    EXPECT_TRUE(line(csv.out, 2).ends_with(",\"MEDIUM\",,0,0,0\r")) << line(csv.out, 2);
    EXPECT_TRUE(line(csv.out, 3).ends_with(",\"INCONSISTENT\",2,1,0\r")) << line(csv.out, 3);
}

TEST_F(ReportCli, VersionIsTheProjects) {
    const ToolRun r = run("--version");
    EXPECT_EQ(r.exitCode, 0);
    // The version printed is the program's own kProgramVersion.
    EXPECT_EQ(r.out, "qvoj-report " + std::string(kProgramVersion) + "\n");
}

} // namespace
} // namespace qvoj
