// What the core's own operations leave in the activity log: each stored, edited or deleted
// thing once, as it came (how the answers were given, which fields and items changed), only
// when it was stored, and a refused save only in the log of the disk it was refused on.
#include "core/audit/ActivityLog.h"
#include "core/audit/LogView.h"
#include "core/clients/ClientFile.h"
#include "core/clients/ClientInfo.h"
#include "core/clients/CourtHistory.h"
#include "core/clients/NameDeletion.h"
#include "core/testing/ClientSession.h"
#include "core/testing/RecoverySeal.h"
#include "support/ClientsOnFile.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qvoj {
namespace {

using test::ClientsOnFile;
using test::sampleClient;

// Two clients on file, the log pointed at their location as the program points it.
struct Location : ClientsOnFile {
    // New clients made in the cases take slot 3, after the two on file.
    Location() : ClientsOnFile({sampleClient("Ann Smith"), sampleClient("Bob Jones")}) {
        // Every case then records into DATA401.LOG in dir.
        state.log().useDataLocation(dir.path());
    }
    // "event slot ID: details" for each line after the log's first.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        // A location where nothing was recorded may have no log file. That counts as no lines.
        if (!std::filesystem::exists(dir.file("DATA401.LOG")))
            return out;
        const ActivityLogContents c = ReadActivityLog(dir.read("DATA401.LOG"));
        // Every case's log must also be intact; the problem text shows on failure.
        EXPECT_EQ(c.check.state, LogCheck::State::Intact) << c.check.problem;
        for (std::size_t i = 1; i < c.records.size(); ++i) {
            const LogRecord& r = c.records[i];
            std::string line = r.event;
            if (r.slot != 0)
                line += " " + std::to_string(r.slot) + (r.id.empty() ? "" : " " + r.id);
            const std::string details = DetailsText(r);
            // The details follow a colon only when there are any.
            out.push_back(details.empty() ? line : line + ": " + details);
        }
        return out;
    }
};

std::string answersWith(int item, char code) {
    std::string a(kItemCount, '1');
    // item counts from 1, so answersWith(12, '2') sets index 11 and leaves the other answers '1'.
    a[std::size_t(item - 1)] = code;
    return a;
}

TEST(RecordedEvents, EachOperationLeavesItsLinesAsItCame) {
    struct Case {
        const char* what;
        std::function<void(Location&)> run;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a new client keyed from the answer sheet",
         [](Location& l) {
             ClientSession s(l.state, ClientSession::Kind::NewClient);
             StartNewClient(l.state, "12/12/2026");
             l.state.current().set(Field::ID, "555-01");
             s.storeAnswers(s.answerTarget(), answersWith(1, '2'));
         },
         {"client added 3 555-01: entry=answer sheet", "answers stored 3 555-01: entry=keyed"}},
        {"a new client's test on screen",
         [](Location& l) {
             ClientSession s(l.state, ClientSession::Kind::NewClient);
             StartNewClient(l.state, "12/12/2026");
             // The language shows on the "client added" line, not on the "answers stored" line.
             s.setLanguage("Spanish");
             s.beginTest();
             ItemAnswerArray answers{};
             answers.fill(1);
             s.finishTest(answers);
         },
         {"client added 3: entry=on screen; language=Spanish",
          "answers stored 3: entry=on screen"}},
        {"a test resumed after an interruption",
         [](Location& l) {
             InterruptedTest t;
             t.record = sampleClient("Cy Young");
             t.language = "English";
             t.item = kItems + 1;
             t.itemAnswer.fill(2);
             const std::string file = l.dir.file("DATA401.R01");
             // The interrupted test is saved to DATA401.R01 with a seal made from the state, then
             // resumed from that file. The answers line names the file but not its folder.
             SaveInterruptedTest(l.fs, file, t, MakeRecoverySeal(l.state));
             ClientSession s(l.state, t, file);
             s.finishTest(t.itemAnswer);
         },
         {"client added 3 123-45-6789: entry=on screen; language=English",
          "answers stored 3 123-45-6789: entry=resumed; recovery file=DATA401.R01"}},
        {"answers of a client on file changed on the sheet",
         [](Location& l) {
             // Slot 2 is chosen here. The other Edit cases leave the current client as it is, and
             // their lines show slot 1.
             l.state.CurrentClient = 2;
             ClientSession s(l.state, ClientSession::Kind::Edit);
             // Only item 12 differs from the stored answers, which are all '1'. So exactly one
             // item is logged, with its old and new value.
             s.storeAnswers(s.answerTarget(), answersWith(12, '2'));
         },
         {"answers stored 2 123-45-6789: entry=keyed; items changed=1; item 12=\"1\" -> \"2\""}},
        {"the sheet saved as it was",
         [](Location& l) {
             ClientSession s(l.state, ClientSession::Kind::Edit);
             // Answers equal to the stored ones leave no line at all.
             s.storeAnswers(s.answerTarget(), std::string(kItemCount, '1'));
         },
         {}},
        {"a verification that needed no correction",
         [](Location& l) {
             ClientSession s(l.state, ClientSession::Kind::Edit);
             // The verification is recorded with zero corrections, but no answers line follows
             // because nothing changed.
             s.markVerification();
             s.storeAnswers(s.answerTarget(), std::string(kItemCount, '1'));
         },
         {"verification done 1 123-45-6789: items corrected=0"}},
        {"client information edited, the name among it",
         [](Location& l) {
             ClientInfoSession s(l.state, 1, true);
             InfoValues v = s.loaded();
             v[std::size_t(InfoField::Name)] = "Ann Smyth";
             v[std::size_t(InfoField::Age)] = "16";
             s.countEdit(InfoField::Name, "Ann Smyth");
             s.countEdit(InfoField::Age, "16");
             // accept returns nullopt on success. The Name change is logged only as "changed",
             // while Age shows old and new values.
             ASSERT_EQ(s.accept(v, "12/12/2026"), std::nullopt);
         },
         {"client information edited 1 123-45-6789: Name=changed; Age=\"15\" -> \"16\""}},
        {"court history edited, then accepted unchanged",
         [](Location& l) {
             CourtValues v = GetCourtData(l.state, 2);
             // v[3] is the field logged as JuvHearings. The second accept, with the same values,
             // records nothing.
             v[3] = "5";
             ASSERT_EQ(AcceptCourtHistory(l.state, 2, true, v), std::nullopt);
             ASSERT_EQ(AcceptCourtHistory(l.state, 2, true, v), std::nullopt);
         },
         {"court history edited 2 123-45-6789: JuvHearings=\"2\" -> \"5\""}},
        {"names deleted, one of them already",
         [](Location& l) {
             ClientRecord gone = l.state.ClientRecords[1];
             gone.set(Field::NameDeleted, "1");
             // Slot 1 is stored already marked deleted, so DeleteClientNames deletes only slot 2:
             // count=1, slots=2.
             StoreClientRecord(l.state, 1, gone);
             DeleteClientNames(l.state);
             DeleteClientNames(l.state); // nothing left to delete: nothing recorded
         },
         {"names deleted: count=1; slots=2"}},
        {"the maintenance client",
         [](Location& l) { AddNonDeviantClient(l.state, "12/12/2026"); },
         {"maintenance client added 3 000-00-0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Location l;
        c.run(l);
        EXPECT_EQ(l.lines(), c.expected);
        const std::string log = l.dir.read("DATA401.LOG");
        // No client name, before or after an edit, may appear anywhere in the log text.
        for (const char* name : {"Ann", "Bob", "Cy Young", "Smyth"})
            EXPECT_EQ(log.find(name), std::string::npos) << name;
    }
}

// A save that fails records nothing; one the disk did not confirm is stored, and recorded.
TEST(RecordedEvents, OnlyWhatIsStoredIsRecorded) {
    Location l;
    l.fs.fail(test::FakeFileSystem::Op::Rename, EIO, 1);
    ClientInfoSession s(l.state, 1, true);
    InfoValues v = s.loaded();
    v[std::size_t(InfoField::Age)] = "16";
    // The save throws FileError when the rename fails, and the log gains no line.
    EXPECT_THROW(s.accept(v, "12/12/2026"), FileError);
    EXPECT_EQ(l.lines(), std::vector<std::string>{});

    l.fs.fail(test::FakeFileSystem::Op::SyncFolder, EIO, 1);
    EXPECT_THROW(AddNonDeviantClient(l.state, "12/12/2026"), FileNotDurable);
    // A failed folder sync throws FileNotDurable after the client was stored, so its line is kept.
    EXPECT_EQ(l.lines(), std::vector<std::string>{"maintenance client added 3 000-00-0000"});
}

// The same disk whose client file another copy changed: the refusal is recorded there. Another
// disk in its place (its own log under the same name): that disk's log is left alone.
TEST(RecordedEvents, ASaveRefusedOnAChangedDiskIsRecordedOnlyInTheLogItWasWriting) {
    {
        Location l;
        // A line recorded before the disk changes shows that the refusal is appended to the same
        // log.
        l.state.log().record(ReportViewed{ClientRef(1, l.state.ClientRecords[1])});
        // One record's width of spaces appended to the client file makes it differ from what the
        // state holds, so the next store throws DataDiskChanged.
        l.dir.write(kClientFileName, l.file() + std::string(kRecordLength, ' '));
        EXPECT_THROW(StoreClientRecord(l.state, 2, l.state.ClientRecords[2]), DataDiskChanged);
        EXPECT_EQ(
            l.lines(),
            (std::vector<std::string>{
                "report viewed 1 123-45-6789",
                "save refused 2 123-45-6789: file=DATA401.QVJ; reason=the disk was changed"}));
    }
    {
        Location l;
        l.state.log().record(ReportViewed{ClientRef(1, l.state.ClientRecords[1])});
        // The other disk, made alike: a client file and a log of its own.
        test::TempDir other;
        // otherRun writes the other disk's own log, which then replaces this location's log and
        // client file under the same names.
        ActivityLog otherRun(systemFileSystem());
        otherRun.useDataLocation(other.path());
        otherRun.record(DataLocationOpened{1});
        const std::string otherLog = other.read("DATA401.LOG");
        std::filesystem::remove(l.dir.file("DATA401.LOG"));
        std::filesystem::remove(l.dir.file(kClientFileName));
        l.dir.write("DATA401.LOG", otherLog);
        l.dir.write(kClientFileName, test::fileHolding({sampleClient("Other Disk")}));
        EXPECT_THROW(StoreClientRecord(l.state, 2, l.state.ClientRecords[2]), DataDiskChanged);
        // The refusal is not appended, and that log's bytes stay exactly as copied.
        EXPECT_EQ(l.dir.read("DATA401.LOG"), otherLog);
    }
}

} // namespace
} // namespace qvoj
