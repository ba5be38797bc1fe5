// How each event is written: its name, the client (number and ID) and its details; and that no
// client's name reaches the log, even through an edit of the name.
#include "core/audit/ActivityEvents.h"

#include "core/audit/LogView.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qvoj {
namespace {

// Every field has a fixed value and every answer is '1', so each answer edit below shows as a
// change from "1".
ClientRecord client(const std::string& name, const std::string& id) {
    ClientRecord r;
    r.set(Field::Name, name);
    r.set(Field::ID, id);
    r.set(Field::Age, "15");
    r.set(Field::Gender, "1");
    r.set(Field::DOB, "03/04/2011");
    r.set(Field::Probation, "0");
    r.set(Field::Answers, std::string(kItemCount, '1'));
    return r;
}

TEST(ActivityEvents, EachEventIsWrittenWithItsClientAndDetails) {
    const ClientRecord before = client("Maria Lopez", "123-45-6789");
    ClientRecord edited = before;
    edited.set(Field::Name, "Maria Lopes");
    edited.set(Field::Age, "16");
    // The quote and the " -> " in this ID check escaping: the expected details double the quote.
    edited.set(Field::ID, "A\"1 -> 2");
    edited.set(Field::Gender, "2");
    edited.set(Field::Probation, "12");
    edited.setAnswer(12, '2');
    edited.setAnswer(149, '0');
    // Built from `before`, so its ID is "123-45-6789" in every case that uses it.
    const ClientRef seven(7, before);

    struct Case {
        ActivityEvent event;
        std::string name;
        int slot;
        std::string details;
    };
    // Cases with no client expect slot 0. A Name edit is written only as "changed", while other
    // fields show old and new values. File paths are cut down to their file names.
    const std::vector<Case> cases = {
        {DataLocationOpened{6}, "data location opened", 0, "clients=6"},
        {ClientFileCreated{}, "client file created", 0, ""},
        {ClientAdded{seven, ClientEntry::OnScreen, "Spanish"}, "client added", 7,
         "entry=on screen; language=Spanish"},
        {ClientAdded{seven, ClientEntry::AnswerSheet, ""}, "client added", 7, "entry=answer sheet"},
        {AnswersStored{seven, AnswerSource::OnScreen, "", {}}, "answers stored", 7,
         "entry=on screen"},
        {AnswersStored{seven, AnswerSource::Resumed, "/media/disk/DATA401.R03", {}},
         "answers stored", 7, "entry=resumed; recovery file=DATA401.R03"},
        {AnswersStored{seven, AnswerSource::Keyed, "", AnswerChanges(before, edited)},
         "answers stored", 7,
         "entry=keyed; items changed=2; item 12=\"1\" -> \"2\"; item 149=\"1\" -> \"0\""},
        {VerificationDone{seven, {{3, '1', '2'}}}, "verification done", 7,
         "items corrected=1; item 3=\"1\" -> \"2\""},
        {VerificationDone{seven, {}}, "verification done", 7, "items corrected=0"},
        {ClientInfoEdited{ClientRef(7, edited), ClientInfoChanges(before, edited)},
         "client information edited", 7,
         "Name=changed; Age=\"15\" -> \"16\"; Gender=\"1\" -> \"2\"; "
         "ID=\"123-45-6789\" -> \"A\"\"1 -> 2\""},
        {CourtHistoryEdited{seven, CourtHistoryChanges(before, edited)}, "court history edited", 7,
         "Probation=\"0\" -> \"12\""},
        {ReportViewed{seven}, "report viewed", 7, ""},
        {ReportPrinted{seven, "Office_Laser", 42, PrintMode::Raw}, "report printed", 7,
         "printer=Office_Laser; job=42; mode=raw"},
        {ReportPrinted{seven, "Office_Laser", 43, PrintMode::Rendered}, "report printed", 7,
         "printer=Office_Laser; job=43; mode=rendered"},
        {ReportSavedAsPdf{seven}, "report saved as PDF", 7, ""},
        {ReportExported{seven, ExportOutput::Csv, true}, "report exported", 7,
         "output=csv; names=included"},
        {ReportExported{seven, ExportOutput::Scores, false}, "report exported", 7,
         "output=scores; names=left out"},
        {NamesDeleted{{1, 2, 5}}, "names deleted", 0, "count=3; slots=1,2,5"},
        {SecretCodeChanged{}, "Secret Code changed", 0, ""},
        {WrongSecretCodes{3}, "wrong Secret Code", 0, "count=3"},
        {GuessDelayTriggered{5, 30}, "guess delay", 0, "wrong codes=5; seconds=30"},
        {MaintenanceClientAdded{seven}, "maintenance client added", 7, ""},
        {SaveRefused{"/media/disk/DATA401.QVJ", seven}, "save refused", 7,
         "file=DATA401.QVJ; reason=the disk was changed"},
        {SaveRefused{"/media/disk/DATA401.QVJ", std::nullopt}, "save refused", 0,
         "file=DATA401.QVJ; reason=the disk was changed"},
        {LocationEncrypted{5, true}, "data location encrypted", 0,
         "clients=5; from=plain client file"},
        {LocationEncrypted{0, false}, "data location encrypted", 0, "clients=0; from=new"},
        {DataPassphraseChanged{}, "data passphrase changed", 0, ""},
    };
    for (const Case& c : cases) {
        const LogEntry e = DescribeEvent(c.event);
        SCOPED_TRACE(c.name + ": " + c.details);
        EXPECT_EQ(e.event, c.name);
        EXPECT_EQ(e.slot, c.slot);
        // The expected ID is empty when there is no client. For the information edit it is the
        // edited ID, since that reference is built from `edited`; otherwise it is the ID from
        // `before`.
        EXPECT_EQ(e.id, c.slot == 0                             ? ""
                        : c.name == "client information edited" ? "A\"1 -> 2"
                                                                : "123-45-6789");
        EXPECT_EQ(DetailsText(e), c.details);
        // What is written is read back the same, and holds neither name.
        LogEntry dated = e;
        // The details are checked again after this encode-and-parse round trip.
        dated.time = "2026-12-12T14:03:07+01:00";
        const std::string line = EncodeLogLine(dated, "");
        // Neither the old nor the edited spelling of the name may appear in the line, even though
        // the Name field changed.
        EXPECT_EQ(line.find("Lopez"), std::string::npos);
        EXPECT_EQ(line.find("Lopes"), std::string::npos);
        const auto back = ParseLogLine(line);
        // A failed parse ends the whole test, so the cases after it go unchecked.
        ASSERT_TRUE(back);
        EXPECT_EQ(DetailsText(*back), c.details);
    }
}

// Beside an encrypted client file the log names a client by its number alone, and an edit's
// fields and answers without their values: nothing the encryption keeps from the disk's holder.
TEST(ActivityEvents, AnEncryptedLocationsLogWithholdsTheIdAndEveryValue) {
    // Name is left alone here, so ClientInfoChanges lists only ID and DOB.
    const ClientRecord before = client("Maria Lopez", "123-45-6789");
    ClientRecord edited = before;
    edited.set(Field::DOB, "05/06/2010");
    edited.set(Field::ID, "987-65-4321");
    edited.set(Field::Probation, "12");
    edited.setAnswer(12, '2');
    const ClientRef seven(7, edited);
    struct Case {
        ActivityEvent event;
        std::string details;
    };
    // Every changed field and item is written as "changed", with no values. Details that carry no
    // client values, such as the printer and job, stay as they are.
    const std::vector<Case> cases = {
        {ClientInfoEdited{seven, ClientInfoChanges(before, edited)}, "ID=changed; DOB=changed"},
        {CourtHistoryEdited{seven, CourtHistoryChanges(before, edited)}, "Probation=changed"},
        {AnswersStored{seven, AnswerSource::Keyed, "", AnswerChanges(before, edited)},
         "entry=keyed; items changed=1; item 12=changed"},
        {VerificationDone{seven, {{3, '1', '2'}}}, "items corrected=1; item 3=changed"},
        {ReportPrinted{seven, "Office_Laser", 42, PrintMode::Raw},
         "printer=Office_Laser; job=42; mode=raw"},
    };
    for (const Case& c : cases) {
        // With values withheld, the ID is empty even though the record has one, while the slot is
        // still written.
        const LogEntry e = DescribeEvent(c.event, Disclosure::Withheld);
        SCOPED_TRACE(e.event);
        EXPECT_EQ(e.slot, 7);
        EXPECT_EQ(e.id, "");
        EXPECT_EQ(DetailsText(e), c.details);
    }
}

// Comparing a record with itself yields empty change lists for all three kinds of change.
TEST(ActivityEvents, AnEditThatChangesNothingListsNoField) {
    const ClientRecord r = client("Maria Lopez", "1");
    EXPECT_TRUE(ClientInfoChanges(r, r).empty());
    EXPECT_TRUE(CourtHistoryChanges(r, r).empty());
    EXPECT_TRUE(AnswerChanges(r, r).empty());
}

TEST(ActivityEvents, StoredTextIsWrittenAsUtf8) {
    ClientRecord r = client("x", "N\xF1-1"); // Windows-1252 n with tilde, as the record holds it
    // id() turns the record's one-byte character into its two-byte UTF-8 form.
    EXPECT_EQ(ClientRef(3, r).id(), "N\xC3\xB1-1");
}

} // namespace
} // namespace qvoj
