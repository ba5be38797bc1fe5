// The client information screen's rules: what each field accepts, where Enter leads, what a key
// in a choice list does, which message each state gives, the counting of changes across visits,
// and what "Information OK" reports first, creates and writes.
#include "core/clients/ClientInfo.h"

#include "core/base/FileSystem.h"
#include "core/base/Text.h"
#include "core/clients/EditFlow.h"
#include "core/clients/EntryValues.h"
#include "support/ClientsOnFile.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace qvoj {
namespace {

using test::ClientsOnFile;
using test::FakeFileSystem;
using test::sampleClient;

// The date must be two-digit month and day joined by slashes with a four-digit year: "1/2/1990"
// and "01-02-1990" are refused. February 29 passes only in a leap year (2000 but not 1999), and a
// year of 0000 is refused.
TEST(GoodDate, TakesRealCalendarDatesWrittenMmDdYyyy) {
    const struct {
        const char* text;
        bool good;
    } cases[] = {
        {"01/02/1990", true},  {"12/31/1999", true},  {"02/29/2000", true},  {"02/29/1999", false},
        {"02/30/1990", false}, {"13/01/1990", false}, {"04/31/1990", false}, {"00/10/1990", false},
        {"01/00/1990", false}, {"1/2/1990", false},   {"01/02/199_", false}, {"01-02-1990", false},
        {"01/02/0000", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GoodDate(c.text), c.good) << c.text;
}

// A refused age empties its field, but a refused name, list entry or date keeps what was typed. A
// leading "n" in the date mask turns the whole field into "N", even with digits after it
// ("N1/02/1990" gives "N"). The bare mask "__/__/____" counts as empty and is refused.
TEST(CheckInfoField, AcceptsWhatEnterAcceptsAndShowsWhatItLeaves) {
    const struct {
        InfoField field;
        const char* typed;
        bool accepted;
        const char* shown;
    } cases[] = {
        {InfoField::Name, "Ann Smith", true, "Ann Smith"},
        {InfoField::Name, "", false, ""},
        {InfoField::Name, "   ", false, "   "},
        {InfoField::Age, "11", true, "11"},
        {InfoField::Age, "99", true, "99"},
        {InfoField::Age, " 12", true, "12"},
        {InfoField::Age, "n", true, "N"},
        // A refused age empties the field.
        {InfoField::Age, "10", false, ""},
        {InfoField::Age, "5", false, ""},
        {InfoField::Age, "ab", false, ""},
        {InfoField::Age, "", false, ""},
        {InfoField::Gender, "2", true, "2"},
        {InfoField::Gender, "", false, ""},
        {InfoField::Gender, "3", false, "3"},
        {InfoField::Race, "6", true, "6"},
        {InfoField::Education, "8", true, "8"},
        {InfoField::Education, "9", false, "9"},
        {InfoField::ID, "n", true, "N"},
        {InfoField::ID, "000-00-0000", true, "000-00-0000"},
        {InfoField::ID, "", false, ""},
        {InfoField::DOB, "02/29/2000", true, "02/29/2000"},
        {InfoField::DOB, "n_/__/____", true, "N"},
        {InfoField::DOB, "N1/02/1990", true, "N"},
        {InfoField::DOB, "02/29/1999", false, "02/29/1999"},
        {InfoField::DOB, "__/__/____", false, "__/__/____"},
    };
    // Each failure names the control and the typed text, so a broken case can be found in the
    // table.
    for (const auto& c : cases) {
        const EntryCheck check = CheckInfoField(c.field, c.typed);
        EXPECT_EQ(check.accepted, c.accepted) << infoField(c.field).control << " " << c.typed;
        EXPECT_EQ(check.value, c.shown) << infoField(c.field).control << " " << c.typed;
    }
}

// ID maps to nullopt, meaning Enter there goes on to "Information OK" rather than to another
// field. DOB is last in the form, yet Enter on it leads back to the Gender list.
TEST(NextOnEnter, RunsDownTheFormToInformationOkAndFromTheDateBackToSex) {
    const std::pair<InfoField, std::optional<InfoField>> chain[] = {
        {InfoField::Name, InfoField::Age},     {InfoField::Age, InfoField::Gender},
        {InfoField::Gender, InfoField::Race},  {InfoField::Race, InfoField::Education},
        {InfoField::Education, InfoField::ID}, {InfoField::ID, std::nullopt},
        {InfoField::DOB, InfoField::Gender},
    };
    for (const auto& [from, to] : chain)
        EXPECT_EQ(NextOnEnter(from), to) << infoField(from).control;
}

// A digit is taken only if its entry exists: Gender takes 0 to 2, Race up to 6, Education up to 8.
// In Gender, n or N chooses entry 0. In Race and Education, N chooses nothing (select -1) and
// opens the list instead. Any other key is not taken.
TEST(ListFieldKey, DigitsChooseTheirEntryAndNChoosesOnlyInTheSexList) {
    const struct {
        InfoField list;
        char typed;
        ListKey key;
    } cases[] = {
        {InfoField::Gender, '1', {true, 1, false}},
        {InfoField::Gender, '2', {true, 2, false}},
        {InfoField::Gender, '0', {true, 0, false}},
        {InfoField::Gender, 'n', {true, 0, false}},
        {InfoField::Gender, 'N', {true, 0, false}},
        {InfoField::Gender, '3', {false, -1, false}},
        {InfoField::Gender, 'M', {false, -1, false}},
        {InfoField::Race, '6', {true, 6, false}},
        {InfoField::Race, '7', {false, -1, false}},
        {InfoField::Race, 'N', {true, -1, true}},
        {InfoField::Education, '8', {true, 8, false}},
        {InfoField::Education, 'n', {true, -1, true}},
        {InfoField::Education, ' ', {false, -1, false}},
    };
    for (const auto& c : cases) {
        const ListKey k = ListFieldKey(c.list, c.typed);
        EXPECT_EQ(k.taken, c.key.taken) << infoField(c.list).control << " " << c.typed;
        EXPECT_EQ(k.select, c.key.select) << infoField(c.list).control << " " << c.typed;
        EXPECT_EQ(k.openList, c.key.openList) << infoField(c.list).control << " " << c.typed;
    }
}

// A deleted name locks the record whatever its edit count, and its message takes the place of the
// limit message (the "3"/"1" case). An edit count of 3 alone locks the record with the limit
// message and box. A new entry (editing false) is never locked.
TEST(ClientInfoSession, EachStateGivesItsMessagesAndLock) {
    const char* deleted =
        "Client name has been deleted. Editing is not permitted. Press Enter to continue.";
    const struct {
        bool editing;
        const char* editCount;
        const char* nameDeleted;
        bool locked;
        const char* loadMessage;
        const char* okHelp;
        const char* boxTitle; // "" for none
    } cases[] = {
        {false, "0", "0", false, "", kInfoOkHelp, ""},
        {true, "2", "0", false, "", kInfoOkHelp, ""},
        {true, "3", "0", true, "Exceeded limits of editing. Press Enter to continue.",
         "No further editing permitted. Press Enter to save and continue.", "Edit Limit Reached"},
        {true, "0", "1", true, deleted, deleted, "Name Deleted"},
        {true, "3", "1", true, deleted, deleted, "Name Deleted"},
    };
    for (const auto& c : cases) {
        ClientRecord r = sampleClient("Ann");
        r.set(Field::EditCount, c.editCount);
        r.set(Field::NameDeleted, c.nameDeleted);
        ClientsOnFile data({r});
        // Slot 1 edits the stored client; slot 2 is one past the single client on file, where a
        // new entry goes.
        const ClientInfoSession s(data.state, c.editing ? 1 : 2, c.editing);
        SCOPED_TRACE(std::string(c.editCount) + "/" + c.nameDeleted);
        EXPECT_EQ(s.locked(), c.locked);
        EXPECT_EQ(s.loadMessage(), c.loadMessage);
        EXPECT_EQ(s.okHelp(), c.okHelp);
        const auto box = s.activationBox();
        EXPECT_EQ(box ? box->title : "", c.boxTitle);
    }
}

// A stored date in any of these forms is shown in the field's mask: "3/4/2009" is padded to
// "03/04/2009", "N" becomes "N_/__/____", and text that is not a date shows an empty mask. A
// gender code with no list entry shows as "".
TEST(ClientInfoSession, ShowsTheStoredValuesTrimmedWithDatesInTheFieldsForm) {
    const struct {
        const char* storedDob;
        const char* shownDob;
    } cases[] = {
        {"03/04/2009", "03/04/2009"}, {"3/4/2009", "03/04/2009"}, {"N", "N_/__/____"},
        {"n_/__/____", "N_/__/____"}, {"", "__/__/____"},         {"garbage", "__/__/____"},
    };
    for (const auto& c : cases) {
        ClientRecord r = sampleClient("  Ann  ");
        r.set(Field::DOB, c.storedDob);
        r.set(Field::Gender, "7"); // no such entry: no entry chosen
        ClientsOnFile data({r});
        const ClientInfoSession s(data.state, 1, true);
        EXPECT_EQ(s.loaded()[static_cast<int>(InfoField::DOB)], c.shownDob) << c.storedDob;
        EXPECT_EQ(s.loaded()[static_cast<int>(InfoField::Name)], "Ann");
        EXPECT_EQ(s.loaded()[static_cast<int>(InfoField::Gender)], "");
        EXPECT_EQ(s.loaded()[static_cast<int>(InfoField::Race)], "2");
        // The trimmed name is what the slot holds from now on; the file is not touched.
        EXPECT_EQ(data.state.current().get(Field::Name), padRight("Ann", 25));
        EXPECT_EQ(data.onFile(1).get(Field::Name), padRight("  Ann", 25));
    }
}

// The edit count comes from the stored EditCount and goes up by one for each distinct new value.
// Typing back the loaded value, or the value just counted, adds nothing.
TEST(ClientInfoSession, CountsEachChangeOnceAcrossVisitsAndLocksAtTheThird) {
    ClientsOnFile data({sampleClient("Ann"), sampleClient("Bob")});
    const auto at = [](InfoField f) { return static_cast<std::size_t>(f); };
    using Count = ClientInfoSession::Count;

    // First visit of client 2: a field left unchanged, a change, the same value left again,
    // another change of the same field.
    {
        ClientInfoSession s(data.state, 2, true);
        InfoValues v = s.loaded();
        // "15" is the age sampleClient stores, so leaving it as it was is not a change.
        EXPECT_EQ(s.countEdit(InfoField::Age, "15"), Count::Unchanged);
        EXPECT_EQ(s.countEdit(InfoField::Name, "Robert"), Count::Counted);
        EXPECT_EQ(s.countEdit(InfoField::Name, "Robert"), Count::Unchanged);
        EXPECT_EQ(s.countEdit(InfoField::Name, "Rob"), Count::Counted);
        EXPECT_EQ(s.editCount(), 2);
        v[at(InfoField::Name)] = "Rob";
        // Accepting with the changed name returns no refused field and writes both the name and
        // the new count of 2 to the file.
        EXPECT_EQ(s.accept(v, "02/02/2024"), std::nullopt);
    }
    EXPECT_EQ(data.onFile(2).get(Field::EditCount), "2");
    EXPECT_EQ(data.onFile(2).get(Field::Name), padRight("Rob", 25));

    // Second visit: the third change uses up the allowance, and is saved.
    {
        ClientInfoSession s(data.state, 2, true);
        EXPECT_FALSE(s.locked());
        // The stored count of 2 plus this change reaches 3. countEdit reports LimitReached and
        // locks the session at once, yet the value is still accepted and saved below.
        EXPECT_EQ(s.countEdit(InfoField::DOB, "N_/__/____"), Count::LimitReached);
        EXPECT_TRUE(s.locked());
        EXPECT_EQ(s.okHelp(), "No further editing permitted. Press Enter to save and continue.");
        InfoValues v = s.loaded();
        v[at(InfoField::DOB)] = "N_/__/____";
        EXPECT_EQ(s.accept(v, "02/02/2024"), std::nullopt);
    }
    EXPECT_EQ(data.onFile(2).get(Field::EditCount), "3");
    // The date field is stored as "N" padded to 10, not in the mask form it was typed in.
    EXPECT_EQ(data.onFile(2).get(Field::DOB), padRight("N", 10));

    // Third visit: locked from the start; accepting writes nothing.
    const int writes = data.fs.calls(FakeFileSystem::Op::Write);
    {
        ClientInfoSession s(data.state, 2, true);
        EXPECT_TRUE(s.locked());
        InfoValues v = s.loaded();
        // A locked session's accept still returns no refusal, but the write counter below shows
        // nothing reaches the file.
        EXPECT_EQ(s.accept(v, "02/02/2024"), std::nullopt);
    }
    EXPECT_EQ(data.fs.calls(FakeFileSystem::Op::Write), writes);
    // Client 1 is untouched by any of client 2's visits.
    EXPECT_EQ(data.onFile(1), sampleClient("Ann"));
}

// The screen reports a change when its field is left. A change it never reported (a list turned
// by the mouse wheel while the focus was elsewhere) is counted when it is stored; a change it
// reported in the form it was typed is not counted again.
TEST(ClientInfoSession, NothingIsStoredUncounted) {
    const auto at = [](InfoField f) { return static_cast<std::size_t>(f); };
    ClientsOnFile data({sampleClient("Ann")});
    {
        // The age is reported as "n" and stored as "N"; that difference does not count it a second
        // time. The race change is never passed to countEdit, so accept counts it. The total is 2.
        ClientInfoSession s(data.state, 1, true);
        InfoValues v = s.loaded();
        ASSERT_EQ(s.countEdit(InfoField::Age, "n"), ClientInfoSession::Count::Counted);
        v[at(InfoField::Age)] = "n";
        v[at(InfoField::Race)] = "3"; // never left
        EXPECT_EQ(s.accept(v, "02/02/2024"), std::nullopt);
        EXPECT_EQ(s.editCount(), 2);
    }
    EXPECT_EQ(data.onFile(1).get(Field::Race), "3");
    EXPECT_EQ(data.onFile(1).get(Field::Age), padRight("N", 3));
    EXPECT_EQ(data.onFile(1).get(Field::EditCount), "2");
}

TEST(ClientInfoSession, NewEntryCountsNothing) {
    ClientsOnFile data({sampleClient("Ann")});
    // With editing false, countEdit reports every value as Unchanged and the count stays 0, since
    // a new record has no edits to limit.
    ClientInfoSession s(data.state, 2, false);
    EXPECT_EQ(s.countEdit(InfoField::Name, "Zed"), ClientInfoSession::Count::Unchanged);
    EXPECT_EQ(s.editCount(), 0);
}

// Values in InfoField index order (Name, Age, Gender, Race, Education, ID, DOB), each accepted by
// CheckInfoField, so a case can spoil just the fields it tests.
InfoValues goodValues() {
    return {"Cara", "14", "2", "3", "4", "987-65-4321", "07/08/2010"};
}

// accept checks fields in form order and reports the first one CheckInfoField refuses. This holds
// even for a field never checked by Enter. A refusal keeps CurrentClient at 1. Success moves it to
// 2 while ClientCount stays 1, so the new client is not yet counted as on file.
TEST(ClientInfoSession, InformationOkReportsTheFirstFieldItsEnterWouldRefuse) {
    const auto at = [](InfoField f) { return static_cast<std::size_t>(f); };
    const struct {
        const char* why;
        std::vector<std::pair<InfoField, const char*>> typed;
        std::optional<InfoField> refused;
    } cases[] = {
        {"everything empty",
         {{InfoField::Name, ""},
          {InfoField::Age, ""},
          {InfoField::Gender, ""},
          {InfoField::Race, ""},
          {InfoField::Education, ""},
          {InfoField::ID, ""},
          {InfoField::DOB, "__/__/____"}},
         InfoField::Name},
        // Left with Tab, never checked by Enter: still refused.
        {"age out of range", {{InfoField::Age, "5"}, {InfoField::ID, ""}}, InfoField::Age},
        {"no sex chosen",
         {{InfoField::Gender, ""}, {InfoField::DOB, "__/__/____"}},
         InfoField::Gender},
        {"no education", {{InfoField::Education, ""}}, InfoField::Education},
        {"empty ID", {{InfoField::ID, ""}, {InfoField::DOB, "02/30/1990"}}, InfoField::ID},
        {"date not a date", {{InfoField::DOB, "02/30/1990"}}, InfoField::DOB},
        {"empty date", {{InfoField::DOB, "__/__/____"}}, InfoField::DOB},
        {"all good", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Fresh data for each case, so one case's accepted client cannot affect the next.
        ClientsOnFile data({sampleClient("Ann")});
        ClientInfoSession s(data.state, 2, false);
        InfoValues v = goodValues();
        for (const auto& [f, text] : c.typed)
            v[at(f)] = text;
        EXPECT_EQ(s.accept(v, "02/02/2024"), c.refused) << c.why;
        EXPECT_EQ(data.state.ClientCount, 1) << c.why;
        EXPECT_EQ(data.state.CurrentClient, c.refused ? 1 : 2) << c.why;
    }
}

TEST(ClientInfoSession, ANewClientIsCreatedInMemoryOnly) {
    ClientsOnFile data({sampleClient("Ann")});
    const std::string before = data.file();
    ClientInfoSession s(data.state, 2, false);
    InfoValues v = goodValues();
    v[static_cast<std::size_t>(InfoField::Age)] = "n";
    v[static_cast<std::size_t>(InfoField::DOB)] = "n_/__/____";
    ASSERT_EQ(s.accept(v, "02/02/2024"), std::nullopt);
    // accept rewrites the caller's values in place to the form Enter would leave.
    EXPECT_EQ(v[static_cast<std::size_t>(InfoField::Age)], "N"); // shown as Enter leaves it

    EXPECT_EQ(data.state.CurrentClient, 2);
    EXPECT_EQ(data.state.ClientCount, 1);
    // The file is byte-for-byte unchanged; the record exists only in the current slot.
    EXPECT_EQ(data.file(), before);
    const ClientRecord& r = data.state.current();
    // A new record gets the given test date, kItemCount answers of '0', and zero edit and deletion
    // flags.
    const std::pair<Field, std::string> expected[] = {
        {Field::Name, "Cara"},
        {Field::Age, "N"},
        {Field::Gender, "2"},
        {Field::Race, "3"},
        {Field::Education, "4"},
        {Field::ID, "987-65-4321"},
        {Field::DOB, "N"},
        {Field::TestDate, "02/02/2024"},
        {Field::Answers, std::string(kItemCount, '0')},
        {Field::EditCount, "0"},
        {Field::NameDeleted, "0"},
    };
    // Stored fields are blank-padded to their width, so each is trimmed before comparing.
    for (const auto& [field, value] : expected)
        EXPECT_EQ(trimBlanks(r.view(field)), value) << static_cast<int>(field);
}

// The loaded form of each date differs from its stored text ("3/4/2009" loads as "03/04/2009").
// Accepting it unchanged must still not be taken as a change, or a write would follow.
TEST(ClientInfoSession, EditingWithoutAChangeWritesNothing) {
    // Dates of birth as older records and the report's rewrite hold them.
    for (const char* dob : {"03/04/2009", "3/4/2009", "N_/__/____", "N"}) {
        ClientRecord r = sampleClient("Ann");
        r.set(Field::DOB, dob);
        ClientsOnFile data({r});
        ClientInfoSession s(data.state, 1, true);
        InfoValues v = s.loaded();
        EXPECT_EQ(s.accept(v, "02/02/2024"), std::nullopt);
        EXPECT_EQ(data.fs.calls(FakeFileSystem::Op::Write), 0) << dob;
    }
}

// The write fails with ENOSPC, and accept throws FileError before memory is updated.
TEST(ClientInfoSession, AFailedWriteLeavesMemoryAndFileAsTheyWere) {
    ClientsOnFile data({sampleClient("Ann")});
    const std::string before = data.file();
    ClientInfoSession s(data.state, 1, true);
    const ClientRecord inMemory = data.state.current();
    ASSERT_EQ(s.countEdit(InfoField::Name, "Anna"), ClientInfoSession::Count::Counted);
    InfoValues v = s.loaded();
    v[static_cast<std::size_t>(InfoField::Name)] = "Anna";
    data.fs.fail(FakeFileSystem::Op::Write, ENOSPC, 1);
    EXPECT_THROW(s.accept(v, "02/02/2024"), FileError);
    EXPECT_EQ(data.state.current(), inMemory);
    EXPECT_EQ(data.file(), before);
    // Tried again once the disk has room: written.
    EXPECT_EQ(s.accept(v, "02/02/2024"), std::nullopt);
    EXPECT_EQ(data.onFile(1).get(Field::Name), padRight("Anna", 25));
    EXPECT_EQ(data.onFile(1).get(Field::EditCount), "1");
}

// With two clients on file, slot 2 may be edited. Slot 0 and slot 3 (past ClientCount) are
// refused. A default ProgramState with ClientCount 0 is refused with a message naming the missing
// data location.
TEST(EditRefusal, NeedsADataLocationAndAClientOnFile) {
    ClientsOnFile data({sampleClient("Ann"), sampleClient("Bob")});
    data.state.CurrentClient = 2;
    EXPECT_EQ(EditRefusal(data.state), std::nullopt);
    for (int slot : {0, 3}) {
        data.state.CurrentClient = slot;
        EXPECT_TRUE(EditRefusal(data.state)) << slot;
    }
    ProgramState noLocation;
    noLocation.ClientCount = 0;
    const auto refusal = EditRefusal(noLocation);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("No data location is open"), std::string::npos);
}

} // namespace
} // namespace qvoj
