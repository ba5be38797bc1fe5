// Every save the program makes, under every fault a disk can bring: the save either fails,
// saying which file and why, with memory and the files on disk exactly as they were; or it
// is made, with memory and the disk agreeing. Nothing that failed reports success.
#include "core/base/SafeWrite.h"
#include "core/clients/AnswerSave.h"
#include "core/clients/ClientFile.h"
#include "core/clients/ClientInfo.h"
#include "core/clients/CourtHistory.h"
#include "core/clients/NameDeletion.h"
#include "core/scoring/ScoreAndReport.h"
#include "core/shell/SecretCode.h"
#include "core/shell/Settings.h"
#include "core/testing/InterruptedTest.h"
#include "core/vault/LocationSetUp.h"
#include "support/ClientsOnFile.h"
#include "support/FakeFileSystem.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "support/Vault.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qvoj {
namespace {

using test::FakeFileSystem;
using test::TempDir;
using Op = FakeFileSystem::Op;
namespace fs = std::filesystem;

const std::string kCase = std::string(QVOJ_FIXTURE_DIR) + "/report-case";

// A program folder and a data disk as the program has them: six clients loaded, settings
// and an earlier report written; the location encrypted when asked for.
struct World {
    TempDir program, data;
    FakeFileSystem files;
    ProgramState state{ProgramPaths(kCase + "/program", program.path()), files};
    SettingsFile settings{program.file("qvoj.ini"), files};

    explicit World(bool encrypted = false) {
        data.write(kClientFileName, test::readFile(kCase + "/data/DATA401.QVJ"));
        state.DataPath = data.path();
        state.ClientFilePath = data.file(kClientFileName);
        LoadClientFile(state);
        if (encrypted)
            ConvertOpenLocation(
                state,
                std::move(
                    LocationKey::create(test::kTestPassphrase, test::kQuickKeyDerivation).key));
        WriteINIFilePath(settings, data.path());
        program.write("REPORT.PRN", "an earlier report\r\n");
        data.write("out.prn", "an earlier copy\r\n");
        fs::create_symlink(data.file("out.prn"), program.file("out-link.prn"));
        fs::create_directories(data.file("new")); // a folder just chosen, without a client file
        recoverySeal = MakeRecoverySeal(state);
        files.clearLog();
    }
    // What the recovery files are sealed with, made before any fault is played.
    RecoverySeal recoverySeal;
    const RecoverySeal& seal() const { return recoverySeal; }
    std::optional<std::string> onDisk(const std::string& path) const {
        if (!fs::exists(path))
            return std::nullopt;
        return test::readFile(path);
    }
    // The client file on disk holds exactly the table in memory.
    bool fileHoldsTable() const { return records() == test::tableBytes(state); }
    // The records the client file on disk holds: an encrypted one opened with a key of its
    // own, unlocked by the passphrase.
    std::optional<std::string> records() const {
        const std::optional<std::string> bytes = onDisk(state.ClientFilePath);
        if (!bytes || !state.encrypted())
            return bytes;
        return LocationKey::unlock(*bytes, test::kTestPassphrase, "f", {})
            .openClientFile(*bytes, "f");
    }
};

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Client 1's report as a run that meets no fault writes it.
std::string reportWithoutFaults() {
    static const std::string report = [] {
        World w;
        w.state.CurrentClient = 1;
        ScoreAndReport(w.state);
        return test::readFile(w.state.paths.reportFile());
    }();
    return report;
}

struct WritePath {
    const char* name;
    std::function<std::string(World&)> target; // the file the save is of
    std::function<void(World&)> save;
    std::function<bool(World&)> committed; // memory and disk hold the change
    bool clientFile;                       // a file changed under it refuses the save
    bool synced = true;                    // waits for the disk (not REPORT.PRN)
    bool inPlace = false;     // writes names over in the file itself before it saves (deletion)
    bool throughLink = false; // the target is what a link the user named leads to
};

const WritePath kPaths[] = {
    {"record write", [](World& w) { return w.state.ClientFilePath; },
     [](World& w) {
         ClientRecord r = w.state.ClientRecords[2];
         r.set(Field::Age, "15");
         StoreClientRecord(w.state, 2, r);
     },
     [](World& w) {
         return w.state.ClientRecords[2].get(Field::Age) == "15 " && w.fileHoldsTable();
     },
     true},
    {"new client", [](World& w) { return w.state.ClientFilePath; },
     [](World& w) {
         StartNewClient(w.state, "03/04/2026");
         w.state.current().set(Field::Name, "New Client");
         CommitNewClient(w.state);
     },
     [](World& w) { return w.state.ClientCount == 7 && w.fileHoldsTable(); }, true},
    {"non-deviant client", [](World& w) { return w.state.ClientFilePath; },
     [](World& w) { AddNonDeviantClient(w.state, "03/04/2026"); },
     [](World& w) { return w.state.ClientCount == 7 && w.fileHoldsTable(); }, true},
    {"name deletion", [](World& w) { return w.state.ClientFilePath; },
     [](World& w) { DeleteClientNames(w.state); },
     [](World& w) {
         return w.state.ClientRecords[1].get(Field::NameDeleted) == "1" && w.fileHoldsTable();
     },
     true, true, true},
    {"settings", [](World& w) { return w.settings.path(); },
     [](World& w) { SavePrintDOS(w.settings, false); },
     [](World& w) {
         return !ReadPrintDOS(w.settings) && GetINIFilePath(w.settings) == w.data.path();
     },
     false},
    {"Secret Code", [](World& w) { return w.settings.path(); },
     [](World& w) { StoreSecretCode(w.settings, "OWL"); },
     [](World& w) { return SecretCodeMatches(w.settings, "OWL"); }, false},
    {"report", [](World& w) { return w.state.paths.reportFile(); },
     [](World& w) {
         w.state.CurrentClient = 1;
         ScoreAndReport(w.state);
     },
     [](World& w) { return w.onDisk(w.state.paths.reportFile()) == reportWithoutFaults(); }, false,
     false},
    {"report to a named file", [](World& w) { return w.data.file("out.prn"); },
     [](World& w) { WriteToTarget(w.files, w.data.file("out.prn"), "report\r\n"); },
     [](World& w) { return w.onDisk(w.data.file("out.prn")) == "report\r\n"; }, false},
    // The faults strike the file the link leads to, which is replaced whole or not at all.
    {"report to a link the user named", [](World& w) { return w.data.file("out.prn"); },
     [](World& w) { WriteToTarget(w.files, w.program.file("out-link.prn"), "report\r\n"); },
     [](World& w) {
         return fs::is_symlink(w.program.file("out-link.prn")) &&
                w.onDisk(w.data.file("out.prn")) == "report\r\n";
     },
     false, true, false, true},
    // The screens' own saves: each goes through its model, which must keep memory as it was
    // when the write fails.
    {"client information edit", [](World& w) { return w.state.ClientFilePath; },
     [](World& w) {
         ClientInfoSession session(w.state, 2, true);
         InfoValues values = session.loaded();
         session.countEdit(InfoField::Name, "Renamed Client");
         values[static_cast<std::size_t>(InfoField::Name)] = "Renamed Client";
         if (session.accept(values, "03/04/2026"))
             throw std::logic_error("the client's information was refused");
     },
     [](World& w) {
         return w.state.ClientRecords[2].get(Field::Name).starts_with("Renamed Client ") &&
                w.fileHoldsTable();
     },
     true},
    {"court history edit", [](World& w) { return w.state.ClientFilePath; },
     [](World& w) {
         CourtValues values = GetCourtData(w.state, 2);
         values = {"12", "N", "0", "05", "99", "3", "N", "1", "2", "4"};
         if (AcceptCourtHistory(w.state, 2, true, values))
             throw std::logic_error("the court history was refused");
     },
     [](World& w) {
         return w.state.ClientRecords[2].get(Field::Probation) == "N " && w.fileHoldsTable();
     },
     true},
    {"keyed answers", [](World& w) { return w.state.ClientFilePath; },
     [](World& w) { SaveAnswers(w.state, AnswerTarget(w.state, 2, false), std::string(149, '2')); },
     [](World& w) {
         return w.state.ClientRecords[2].get(Field::Answers) == std::string(149, '2') &&
                w.fileHoldsTable();
     },
     true},
    {"recovery file", [](World& w) { return RecoveryFilePath(w.state, 1); },
     [](World& w) {
         InterruptedTest test;
         test.record = w.state.ClientRecords[1];
         test.language = "English";
         test.item = 5;
         test.itemAnswer = {0, 1, 2, 1, 2};
         SaveInterruptedTest(w.files, RecoveryFilePath(w.state, 1), test, w.seal());
     },
     [](World& w) {
         return LoadInterruptedTest(w.state, RecoveryFilePath(w.state, 1), w.seal()).item == 5;
     },
     false},
    {"new client file", [](World& w) { return w.data.file("new/" + std::string(kClientFileName)); },
     [](World& w) {
         CreateClientFile(w.files, w.data.file("new/" + std::string(kClientFileName)));
     },
     [](World& w) { return w.onDisk(w.data.file("new/" + std::string(kClientFileName))) == ""; },
     false},
};

enum class Kind { Fails, Sync, FolderSync, Removed, Replaced };

struct Fault {
    const char* name;
    Kind kind;
    int err;
    std::function<void(World&, const std::string& target)> apply;
    bool failsOpening = false; // no file on the disk can be opened for writing
};

// Another disk's file put in place of `target`, under a new inode.
void replaceWithOther(const std::string& target) {
    TempDir::writeFile(target + ".other", "another disk's file");
    fs::rename(target + ".other", target);
}

const Fault kFaults[] = {
    {"no space", Kind::Fails, ENOSPC, [](World& w, auto&) { w.files.fail(Op::Write, ENOSPC); }},
    {"I/O error at close", Kind::Fails, EIO, [](World& w, auto&) { w.files.fail(Op::Close, EIO); }},
    {"read-only disk", Kind::Fails, EROFS,
     [](World& w, auto&) {
         w.files.fail(Op::CreateUnique, EROFS);
         w.files.fail(Op::CreateNew, EROFS);
         w.files.fail(Op::OpenInPlace, EROFS);
     },
     true},
    {"permission denied", Kind::Fails, EACCES,
     [](World& w, auto&) {
         w.files.fail(Op::CreateUnique, EACCES);
         w.files.fail(Op::CreateNew, EACCES);
         w.files.fail(Op::OpenInPlace, EACCES);
     },
     true},
    {"sync fails", Kind::Sync, EIO, [](World& w, auto&) { w.files.fail(Op::Sync, EIO); }},
    {"folder sync fails", Kind::FolderSync, EIO,
     [](World& w, auto&) { w.files.fail(Op::SyncFolder, EIO); }},
    {"file removed", Kind::Removed, 0,
     [](World& w, const std::string& target) {
         w.files.before(Op::Close, [target] { fs::remove(target); });
     }},
    {"file replaced by another", Kind::Replaced, 0,
     [](World& w, const std::string& target) {
         w.files.before(Op::Close, [target] { replaceWithOther(target); });
     }},
};

enum class Outcome {
    Kept,    // the save failed: memory and disk as they were
    Told,    // in place but not confirmed by the disk: memory follows the disk, user told
    Refused, // the client file under the name is not the one loaded: nothing written
    Made,    // not a fault of this save (the program's own files): the new file is in place
    Erased,  // names written over in place stay so, the rest as it was; memory follows the disk
};

Outcome expectedOutcome(const WritePath& path, const Fault& fault) {
    switch (fault.kind) {
    case Kind::Fails:
        return path.inPlace && !fault.failsOpening ? Outcome::Erased : Outcome::Kept;
    case Kind::Sync:
        if (path.inPlace)
            return Outcome::Erased;
        return path.synced ? Outcome::Kept : Outcome::Made; // never synced, so never failing to
    case Kind::FolderSync:
        return path.synced ? Outcome::Told : Outcome::Made;
    case Kind::Removed:
    case Kind::Replaced:
        return path.clientFile ? Outcome::Refused : Outcome::Made;
    }
    return Outcome::Kept;
}

// Every save of `paths` under every fault; how many cases ran. An encrypted location's client
// file holds no name as it reads, so its deletion of names is a save like any other.
int runFaultTable(bool encrypted) {
    int cases = 0;
    for (WritePath path : kPaths) {
        // The program's own files and the user's are as in a plain location, but for the
        // recovery file, which is encrypted there.
        if (encrypted && !path.clientFile && std::string_view(path.name) != "recovery file")
            continue;
        path.inPlace = path.inPlace && !encrypted;
        for (const Fault& fault : kFaults) {
            World w(encrypted);
            const std::string target = path.target(w);
            const bool creates = !fs::exists(target);
            if (creates && (fault.kind == Kind::Removed || fault.kind == Kind::Replaced))
                continue; // nothing is there yet to remove or replace
            SCOPED_TRACE(std::string(path.name) + ", " + fault.name);
            ++cases;
            const Outcome outcome = expectedOutcome(path, fault);
            const int count = w.state.ClientCount;
            // The records on file (the slot of a client being entered is the screen's).
            const auto onFile = [&w, count] {
                return std::vector<ClientRecord>(w.state.ClientRecords.begin() + 1,
                                                 w.state.ClientRecords.begin() + 1 + count);
            };
            const std::vector<ClientRecord> table = onFile();
            const std::optional<std::string> before = w.onDisk(target);
            const std::optional<std::string> recordsBefore = w.records();
            std::set<std::string> names = namesIn(folderOf(target));
            const std::set<std::string> programNames = namesIn(w.program.path());
            fault.apply(w, target);

            std::string message;
            try {
                path.save(w);
            } catch (const std::exception& e) {
                message = e.what();
            }
            w.files.clearFailures();

            if (outcome == Outcome::Made) {
                EXPECT_EQ(message, "");
            } else {
                EXPECT_NE(message, "") << "reported as saved";
                if (message.empty())
                    continue;
                EXPECT_NE(message.find(target), std::string::npos) << message;
                const std::string cause =
                    outcome == Outcome::Refused ? "changed or removed" : std::strerror(fault.err);
                EXPECT_NE(message.find(cause), std::string::npos) << message;
            }
            switch (outcome) {
            case Outcome::Kept:
                EXPECT_TRUE(onFile() == table);
                EXPECT_EQ(w.state.ClientCount, count);
                EXPECT_EQ(w.onDisk(target), before);
                if (path.clientFile) {
                    EXPECT_EQ(w.records(), recordsBefore); // and still opens
                }
                break;
            case Outcome::Refused:
                EXPECT_TRUE(onFile() == table);
                EXPECT_EQ(w.state.ClientCount, count);
                if (fault.kind == Kind::Removed) {
                    EXPECT_FALSE(fs::exists(target)); // not made again
                    names.erase(nameOf(target));
                } else {
                    EXPECT_EQ(w.onDisk(target), "another disk's file");
                }
                break;
            case Outcome::Told:
            case Outcome::Made:
                EXPECT_TRUE(path.committed(w));
                names.insert(nameOf(target));
                break;
            case Outcome::Erased: {
                EXPECT_TRUE(w.fileHoldsTable());
                EXPECT_EQ(w.state.ClientCount, count);
                const std::vector<ClientRecord> now = onFile();
                for (std::size_t i = 0; i < now.size(); ++i) {
                    ClientRecord rest = now[i];
                    rest.set(Field::Name, table[i].view(Field::Name));
                    EXPECT_EQ(rest, table[i]) << "client " << i + 1;
                }
                EXPECT_NE(now[0].get(Field::Name), table[0].get(Field::Name));
                break;
            }
            }
            // Nothing of a save is left behind beside the files.
            EXPECT_EQ(namesIn(folderOf(target)), names);
            if (folderOf(target) != w.program.path()) {
                EXPECT_EQ(namesIn(w.program.path()), programNames);
            }
            // Once the disk is well again, the same save goes through.
            if (outcome == Outcome::Kept || outcome == Outcome::Erased) {
                EXPECT_NO_THROW(path.save(w));
                EXPECT_TRUE(path.committed(w));
            }
        }
    }
    return cases;
}

TEST(WriteFaults, EverySaveFailsWholeOrSucceedsWhole) {
    EXPECT_EQ(runFaultTable(false), 108);
}

// The same saves in an encrypted location: each leaves a client file that opens to the old
// table or the new one, and a recovery file that opens to the old test or the new one.
TEST(WriteFaults, EverySaveOfAnEncryptedLocationLeavesTheOldOrTheNew) {
    EXPECT_EQ(runFaultTable(true), 62);
}

// Files a save makes are readable by their owner only, as the client file, the settings and
// the reports are confidential.
TEST(WriteFaults, EveryNewFileIsTheOwnersOnly) {
    const mode_t old = ::umask(022);
    for (const WritePath& path : kPaths) {
        World w;
        const std::string target = path.target(w);
        fs::remove(target);
        if (path.clientFile || path.throughLink)
            continue; // never made by a save (covered by the new client file), or never made
                      // through a link that leads nowhere
        path.save(w);
        EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600)) << path.name;
    }
    ::umask(old);
}

// What each writer does when something other than a plain file is under its name: the
// program's own files are replaced (never written through, never waited on; the settings,
// which are read first, refuse what cannot be read as a file); the client file and a new
// client file are refused; a target the user named gets the bytes where it leads, a link
// only once they are complete (the full disk is in the table above).
enum class Rule { OwnFile, OwnFileReadFirst, ClientFile, NewFile, UserNamed };
enum class Special { Link, Dangling, Pipe, Device, Folder };
enum class Meets { Replaced, WrittenThrough, Refused };

Meets expected(Rule rule, Special special) {
    switch (rule) {
    case Rule::OwnFile:
        return special == Special::Folder ? Meets::Refused : Meets::Replaced;
    case Rule::OwnFileReadFirst:
        return special == Special::Link || special == Special::Dangling ? Meets::Replaced
                                                                        : Meets::Refused;
    case Rule::ClientFile:
    case Rule::NewFile:
        return Meets::Refused;
    case Rule::UserNamed:
        return special == Special::Dangling || special == Special::Folder ? Meets::Refused
                                                                          : Meets::WrittenThrough;
    }
    return Meets::Refused;
}

TEST(WriteTargets, EveryWriterMeetsLinksPipesDevicesAndFoldersByItsRule) {
    struct Writer {
        const char* name;
        Rule rule;
        std::function<std::string(World&)> target;
        std::function<void(World&, const std::string&)> save;
    };
    const Writer writers[] = {
        {"client file", Rule::ClientFile, [](World& w) { return w.state.ClientFilePath; },
         [](World& w, auto&) { StoreClientRecord(w.state, 2, w.state.ClientRecords[2]); }},
        {"new client file", Rule::NewFile,
         [](World& w) { return w.data.file("new/" + std::string(kClientFileName)); },
         [](World& w, const std::string& path) { CreateClientFile(w.files, path); }},
        {"settings", Rule::OwnFileReadFirst, [](World& w) { return w.settings.path(); },
         [](World& w, auto&) { SavePrintDOS(w.settings, false); }},
        {"recovery file", Rule::OwnFile, [](World& w) { return RecoveryFilePath(w.state, 1); },
         [](World& w, const std::string& path) {
             InterruptedTest test;
             test.record = w.state.ClientRecords[1];
             test.language = "English";
             SaveInterruptedTest(w.files, path, test, w.seal());
         }},
        {"REPORT.PRN", Rule::OwnFile, [](World& w) { return w.state.paths.reportFile(); },
         [](World& w, auto&) {
             w.state.CurrentClient = 1;
             ScoreAndReport(w.state);
         }},
        {"--output, --csv", Rule::UserNamed, [](World& w) { return w.data.file("chosen.csv"); },
         [](World& w, const std::string& path) { WriteToTarget(w.files, path, "bytes\r\n"); }},
    };
    const Special specials[] = {Special::Link, Special::Dangling, Special::Pipe, Special::Device,
                                Special::Folder};
    const char* specialNames[] = {"link", "dangling link", "pipe", "device", "folder"};

    int cases = 0, devicesLeftOut = 0;
    for (const Writer& writer : writers) {
        for (const Special special : specials) {
            SCOPED_TRACE(std::string(writer.name) + " on a " +
                         specialNames[static_cast<int>(special)]);
            World w;
            TempDir elsewhere;
            elsewhere.write("kept", "someone else's file");
            const std::string path = writer.target(w);
            fs::remove_all(path);
            switch (special) {
            case Special::Link:
                fs::create_symlink(elsewhere.file("kept"), path);
                break;
            case Special::Dangling:
                fs::create_symlink(elsewhere.file("not-there"), path);
                break;
            case Special::Pipe:
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                break;
            case Special::Device: // the null device's numbers, in a folder of the test's
                if (::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) != 0) {
                    ++devicesLeftOut;
                    continue;
                }
                break;
            case Special::Folder:
                fs::create_directory(path);
                break;
            }
            ++cases;
            const Meets meets = expected(writer.rule, special);

            // The reader at a pipe's other end, for a writer that is to write into it; a
            // writer that must not is never waited for (the test would hang).
            std::string piped;
            std::thread reader;
            if (special == Special::Pipe && meets == Meets::WrittenThrough)
                reader = std::thread([&] {
                    const int fd = ::open(path.c_str(), O_RDONLY);
                    char buf[64];
                    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
                        piped.append(buf, std::size_t(n));
                    ::close(fd);
                });
            std::string message;
            try {
                writer.save(w, path);
            } catch (const std::exception& e) {
                message = e.what();
            }
            if (reader.joinable())
                reader.join();

            EXPECT_EQ(elsewhere.read("kept"),
                      meets == Meets::WrittenThrough && special == Special::Link
                          ? "bytes\r\n"
                          : "someone else's file");
            EXPECT_FALSE(fs::exists(elsewhere.file("not-there")));
            const fs::file_status now = fs::symlink_status(path);
            if (meets == Meets::Replaced) {
                EXPECT_EQ(message, "");
                EXPECT_TRUE(fs::is_regular_file(now));
                continue;
            }
            if (meets == Meets::Refused) {
                EXPECT_NE(message.find(path), std::string::npos) << message;
            } else {
                EXPECT_EQ(message, "");
            }
            switch (special) { // still what it was
            case Special::Link:
            case Special::Dangling:
                EXPECT_TRUE(fs::is_symlink(now));
                break;
            case Special::Pipe:
                EXPECT_TRUE(fs::is_fifo(now));
                if (meets == Meets::WrittenThrough) {
                    EXPECT_EQ(piped, "bytes\r\n");
                }
                break;
            case Special::Device:
                EXPECT_TRUE(fs::is_character_file(now));
                break;
            case Special::Folder:
                EXPECT_TRUE(fs::is_directory(now));
                break;
            }
        }
    }
    if (devicesLeftOut > 0)
        std::cout << "note: no device node could be made here; " << devicesLeftOut
                  << " cases left out\n";
    EXPECT_EQ(cases + devicesLeftOut, 30);
}

} // namespace
} // namespace qvoj
