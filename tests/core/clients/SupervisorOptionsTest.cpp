// The supervisor utilities' rules: entry, the tabs, and the operation behind each choice.
#include "core/clients/SupervisorOptions.h"

#include <gtest/gtest.h>

namespace qvoj {
namespace {

// Verify Data and Delete Names give one operation whatever option is chosen, while the Reports tab
// picks its operation from the option; every pairing, of either kind, must require the secret
// code.
TEST(SupervisorOptions, EveryOperationIsChosenByTabAndOptionAndNeedsTheSecretCode) {
    using Op = SupervisorOperation;
    struct Case {
        SupervisorTab tab;
        PrintOption option;
        Op operation;
    } cases[] = {
        {SupervisorTab::Reports, PrintOption::CurrentClient, Op::ViewReport},
        {SupervisorTab::Reports, PrintOption::SelectedClients, Op::PrintSelected},
        {SupervisorTab::Reports, PrintOption::AllClients, Op::PrintAll},
        {SupervisorTab::VerifyData, PrintOption::AllClients, Op::VerifyData},
        {SupervisorTab::VerifyData, PrintOption::CurrentClient, Op::VerifyData},
        {SupervisorTab::DeleteNames, PrintOption::SelectedClients, Op::DeleteNames},
        {SupervisorTab::DeleteNames, PrintOption::CurrentClient, Op::DeleteNames},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OperationFor(c.tab, c.option), c.operation);
        EXPECT_TRUE(NeedsSecretCode(c.operation));
    }
}

// An empty path gives NoDataLocation even with three clients, so the location is checked before
// the client count; only the Ready case has an empty title.
TEST(SupervisorOptions, TheScreenNeedsADataLocationWithClients) {
    struct Case {
        std::string clientFile;
        int clients;
        SupervisorEntry entry;
        std::string title;
    } cases[] = {
        {"", 0, SupervisorEntry::NoDataLocation, "No Data Disk"},
        {"", 3, SupervisorEntry::NoDataLocation, "No Data Disk"},
        {"/d/DATA401.QVJ", 0, SupervisorEntry::EmptyDataDisk, "Empty Data Disk"},
        {"/d/DATA401.QVJ", 1, SupervisorEntry::Ready, ""},
    };
    // A fresh ProgramState per case keeps the fields of one case from leaking into the next.
    for (const Case& c : cases) {
        ProgramState state;
        state.ClientFilePath = c.clientFile;
        state.ClientCount = c.clients;
        EXPECT_EQ(CheckSupervisorEntry(state), c.entry);
        EXPECT_EQ(EntryMessage(c.entry).title, c.title);
    }
    EXPECT_EQ(EntryMessage(SupervisorEntry::EmptyDataDisk).text,
              "There are no clients on this data disk.\nReturning to main menu.");
}

TEST(SupervisorOptions, TabsShowTheirHelpAndClientAndTheReportsTabGetsItsOptionBack) {
    ProgramState state;
    state.ClientCount = 2;
    state.CurrentClient = 2;
    state.ClientRecords[2].set(Field::Name, "Ann Lee");
    // "Ann Lee" is 7 characters, so the 18 spaces pad the client text to 25 characters, the width
    // the tabs show it in.
    const std::string name = "Ann Lee" + std::string(18, ' ');

    // New tabs start on Reports with ViewReport, the operation of the CurrentClient option.
    SupervisorTabs tabs;
    EXPECT_EQ(tabs.operation(), SupervisorOperation::ViewReport);
    // show returns an empty result when the tab is already on screen.
    EXPECT_FALSE(tabs.show(SupervisorTab::Reports)) << "the tab already shown changes nothing";
    // Choosing AllClients here is what the Reports step must bring back after two other tabs are
    // shown.
    tabs.optionClicked(PrintOption::AllClients);

    struct Step {
        SupervisorTab tab;
        std::string help;
        std::string client;
        bool reselect, focusToExecute;
        SupervisorOperation operation;
    } steps[] = {
        {SupervisorTab::DeleteNames, "Click Execute to perform delete names operation.",
         "All Clients", false, true, SupervisorOperation::DeleteNames},
        {SupervisorTab::VerifyData, "Click Execute to perform data verification.", name, false,
         true, SupervisorOperation::VerifyData},
        {SupervisorTab::Reports, "", name, true, false, SupervisorOperation::PrintAll},
    };
    // The steps run in order and each one moves to a tab not yet on screen, so every show returns
    // a view; only Delete Names shows "All Clients" instead of the padded name.
    for (const Step& s : steps) {
        const auto view = tabs.show(s.tab);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->help, s.help);
        EXPECT_EQ(CurrentClientText(state, s.tab), s.client);
        EXPECT_EQ(view->reselectOption, s.reselect);
        EXPECT_EQ(view->focusToExecute, s.focusToExecute);
        EXPECT_EQ(tabs.operation(), s.operation);
    }
}

} // namespace
} // namespace qvoj
