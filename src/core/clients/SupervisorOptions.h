#pragma once
// The rules of the supervisor utilities screen: whether it can open at all, what each of its
// three tabs shows, which operation "Execute Selection" runs, and that every one of them is
// behind the Secret Code. Printing reports, changing keyed answers and deleting every name
// are all supervisor work; none of them is left to whoever happens to be at the keyboard.
#include "core/shell/ProgramState.h"

#include <optional>
#include <string>

namespace qvoj {

enum class SupervisorTab { Reports = 0, VerifyData = 1, DeleteNames = 2 };
inline constexpr int kSupervisorTabCount = 3;

// The print options of the reports tab, top to bottom.
enum class PrintOption { CurrentClient = 0, SelectedClients = 1, AllClients = 2 };

enum class SupervisorOperation { ViewReport, PrintSelected, PrintAll, VerifyData, DeleteNames };

// What "Execute Selection" runs on this tab (the print option counts on the reports tab only).
SupervisorOperation OperationFor(SupervisorTab tab, PrintOption option);
bool NeedsSecretCode(SupervisorOperation operation);

// Whether the screen can be used: it needs a data location and at least one client on it.
enum class SupervisorEntry { Ready, NoDataLocation, EmptyDataDisk };
SupervisorEntry CheckSupervisorEntry(const ProgramState& state);

// The message a refused entry gives (information icon, OK), its lines joined by a line end.
struct SupervisorEntryMessage {
    std::string title;
    std::string text;
};
SupervisorEntryMessage EntryMessage(SupervisorEntry entry);

// What the screen shows for a tab.
struct TabView {
    std::string help;            // the help line's text
    bool allClients = false;     // the "Current Client" frame shows "All Clients", not the name
    bool reselectOption = false; // the print option last clicked is chosen again
    bool focusToExecute = false; // the tab control passes the focus on to "Execute Selection"
};
TabView ViewOfTab(SupervisorTab tab);

// The text of the "Current Client" frame on this tab: the current client's 25-character name,
// or "All Clients" on the tab that acts on every client.
std::string CurrentClientText(const ProgramState& state, SupervisorTab tab);

// The screen's memory of tabs and options: every opening starts on the reports tab with the
// first print option.
class SupervisorTabs {
public:
    // A tab is shown; the view to apply when it differs from the last tab shown.
    std::optional<TabView> show(SupervisorTab tab);
    void optionClicked(PrintOption option) { option_ = option; }

    SupervisorTab tab() const { return tab_; }
    PrintOption printOption() const { return option_; }
    SupervisorOperation operation() const { return OperationFor(tab_, option_); }

private:
    SupervisorTab tab_ = SupervisorTab::Reports;
    PrintOption option_ = PrintOption::CurrentClient;
};

} // namespace qvoj
