/*
 * Maps the supervisor screen's state to decisions. OperationFor turns the shown tab and the chosen
 * print option into an operation, and NeedsSecretCode looks that operation up in a fixed rule
 * table. CheckSupervisorEntry and EntryMessage decide whether the screen opens and what a refusal
 * says. ViewOfTab reads each tab's view from a table indexed by the tab's value. SupervisorTabs
 * keeps the last tab and option, so operation() follows the latest show and click.
 */
#include "core/clients/SupervisorOptions.h"

#include <array>

namespace qvoj {

namespace {

struct OperationRule {
    SupervisorOperation operation;
    bool needsSecretCode;
};

// An operation missing from this table still needs the code, through the fallback in
// NeedsSecretCode.
constexpr std::array<OperationRule, 5> kOperations = {{
    {SupervisorOperation::ViewReport, true},
    {SupervisorOperation::PrintSelected, true},
    {SupervisorOperation::PrintAll, true},
    {SupervisorOperation::VerifyData, true},
    {SupervisorOperation::DeleteNames, true},
}};

// Rows follow the enum's order (Reports, VerifyData, DeleteNames) because ViewOfTab indexes by the
// tab's integer value; the fields are help, allClients, reselectOption, focusToExecute.
const std::array<TabView, kSupervisorTabCount> kTabViews = {{
    {"", false, true, false},
    {"Click Execute to perform data verification.", false, false, true},
    {"Click Execute to perform delete names operation.", true, false, true},
}};

} // namespace

SupervisorOperation OperationFor(SupervisorTab tab, PrintOption option) {
    switch (tab) {
    case SupervisorTab::Reports:
        // Any option but the first two, AllClients included, prints all.
        return option == PrintOption::CurrentClient     ? SupervisorOperation::ViewReport
               : option == PrintOption::SelectedClients ? SupervisorOperation::PrintSelected
                                                        : SupervisorOperation::PrintAll;
    case SupervisorTab::VerifyData:
        return SupervisorOperation::VerifyData;
    case SupervisorTab::DeleteNames:
        break;
    }
    return SupervisorOperation::DeleteNames;
}

bool NeedsSecretCode(SupervisorOperation operation) {
    for (const OperationRule& rule : kOperations)
        if (rule.operation == operation)
            return rule.needsSecretCode;
    return true;
}

SupervisorEntry CheckSupervisorEntry(const ProgramState& state) {
    if (state.ClientFilePath.empty())
        return SupervisorEntry::NoDataLocation;
    // A missing data location is reported first, even when the disk would also be empty.
    if (state.ClientCount <= 0)
        return SupervisorEntry::EmptyDataDisk;
    return SupervisorEntry::Ready;
}

SupervisorEntryMessage EntryMessage(SupervisorEntry entry) {
    switch (entry) {
    case SupervisorEntry::NoDataLocation:
        return {"No Data Disk", "No data disk is open, so there are no clients to work on.\n"
                                "Choose one with Options, Select Data Drive, then try again."};
    case SupervisorEntry::EmptyDataDisk:
        return {"Empty Data Disk",
                "There are no clients on this data disk.\nReturning to main menu."};
    case SupervisorEntry::Ready:
        break;
    }
    // Ready has no message: both strings are empty.
    return {};
}

TabView ViewOfTab(SupervisorTab tab) {
    // at() throws std::out_of_range for a tab value past the table.
    return kTabViews.at(static_cast<std::size_t>(tab));
}

std::string CurrentClientText(const ProgramState& state, SupervisorTab tab) {
    if (ViewOfTab(tab).allClients)
        return "All Clients";
    if (state.CurrentClient < 1 || state.CurrentClient > kMaxClients)
        return "No Clients";
    return state.current().get(Field::Name);
}

std::optional<TabView> SupervisorTabs::show(SupervisorTab tab) {
    // The first show of Reports after construction also returns nothing, since tab_ starts there.
    if (tab == tab_)
        return std::nullopt;
    tab_ = tab;
    return ViewOfTab(tab);
}

} // namespace qvoj
