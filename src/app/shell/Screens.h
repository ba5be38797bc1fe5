#pragma once
// How one screen opens another. Every screen opened from the main menu (and from the other
// hubs) is opened here by its ScreenId, modally, and returns how it ended: went on, cancelled
// or aborted, and whether it stored anything in the client file. A screen that works on a
// client is handed the client's session (core/testing/ClientSession.h). A screen that is not
// part of this version opens a plain notice instead and ends cancelled, so the flow that asked
// for it stops cleanly. registerProgramScreens (ProgramScreens.h) registers the real screens,
// for the program and for the whole-program tests alike; a test may replace any one of them
// with a scripted one.
#include "core/shell/DataLocation.h"
#include "core/shell/StepEnd.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class QWidget;

namespace qvoj {

class ClientSession;
class Prompts;

// The screens that are opened by name. A new screen gets its id here and its opener in
// registerProgramScreens; a misspelt screen cannot compile.
enum class ScreenId {
    About,
    ClientInfo,
    CourtHistory,
    NewEntry,
    SelectEntryMethod,
    SelectLanguage,
    PresentQA,
    Verify,
    SupervisorOptions,
    ViewReport,
    PrintSelected,
    ActivityLog,
};
inline constexpr int kScreenCount = int(ScreenId::ActivityLog) + 1;

// The screen's object name ("frmClientInfo").
QString screenName(ScreenId id);

// How a screen ended.
struct ScreenOutcome {
    StepEnd end = StepEnd::Cancel;
    bool stored = false; // the client's answers were stored (a new client is on file)

    bool proceeded() const { return end == StepEnd::Proceed; }
};

class Screens {
public:
    // Shows the screen modally over `parent` and returns when it has closed, with how it
    // ended. `client` is the client the screen works on, or null for a screen that works on
    // none.
    using Opener = std::function<ScreenOutcome(QWidget* parent, ClientSession* client)>;
    // The data-location dialogue's screens (drive dialog and its messages) over `parent`.
    using DataLocationUiFactory = std::function<std::unique_ptr<DataLocationUi>(QWidget* parent)>;

    explicit Screens(Prompts& prompts);

    void registerScreen(ScreenId id, Opener opener);
    bool has(ScreenId id) const { return bool(openers_.at(std::size_t(id))); }

    // Opens a registered screen, or the notice for one that is not in this version (which
    // ends cancelled).
    ScreenOutcome open(ScreenId id, QWidget* parent, ClientSession* client = nullptr);

    void setDataLocationUi(DataLocationUiFactory factory) { dataLocationUi_ = std::move(factory); }
    std::unique_ptr<DataLocationUi> dataLocationUi(QWidget* parent) const;

    // What follows start-up once the main menu is on screen (an interrupted test offered to
    // the supervisor); true when it changed what the menu shows. Nothing when none is set.
    using StartUpStep = std::function<bool(QWidget* menu)>;
    void setAfterStartUp(StartUpStep step) { afterStartUp_ = std::move(step); }
    bool afterStartUp(QWidget* menu) const { return afterStartUp_ && afterStartUp_(menu); }

    // The notice's texts.
    static QString notAvailableTitle();
    static QString notAvailableText();

private:
    Prompts& prompts_;
    std::array<Opener, kScreenCount> openers_;
    DataLocationUiFactory dataLocationUi_;
    StartUpStep afterStartUp_;
};

} // namespace qvoj
