/*
 * Builds the program's main window and runs its life: a menu bar, a client list and four choice
 * buttons, then start-up through load(). Each choice or menu command checks for a refusal, runs
 * its screens, and then calls activationStep, which refills the list, sets which choices are
 * enabled and hands the keyboard back. The window shares ProgramState (ClientCount, CurrentClient,
 * RefreshNames, PrintDOS) and SettingsFile with every screen it opens. It also holds one
 * DataLocationUi for the program's life. loaded_ and closeOthers_ only become true at the end of a
 * successful load(), and endProgram sets loaded_ back to false.
 */
#include "app/shell/frmMainMenu.h"

#include "app/shell/ChangeSecretCode.h"
#include "app/shell/ClientListFrame.h"
#include "app/shell/EncryptLocation.h"
#include "app/shell/FocusRules.h"
#include "app/shell/Module1.h"
#include "app/shell/NumLock.h"
#include "app/shell/Password.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/ScreenBody.h"
#include "app/shell/ScreenFit.h"
#include "app/shell/Screens.h"
#include "app/shell/TextBridge.h"
#include "app/shell/frmAbout.h"
#include "core/base/SafeWrite.h"
#include "core/clients/ClientFile.h"
#include "core/clients/EditFlow.h"
#include "core/shell/DataLocation.h"
#include "core/shell/ProgramState.h"
#include "core/shell/SecretCode.h"
#include "core/shell/Settings.h"
#include "core/shell/StartUp.h"
#include "core/testing/ClientSession.h"
#include "core/testing/EntrySequence.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace qvoj {

namespace {

// A choice button's caption and the help line that MenuChoices::add shows for it in the message
// panel.
struct ChoiceText {
    const char* caption;
    const char* help;
};

// buildFrame adds the buttons in this order, so a choice's position here is its button index and
// the index choiceAction receives.
constexpr std::array<ChoiceText, 4> kChoices = {{
    {"Edit Current Client", "Edit client's information."},
    {"Add New Client",
     "Enter a new client. Test client on computer or enter data from answer sheet."},
    {"Supervisor Options", "Print client report, verify data entry or delete client names."},
    {"Exit Application", "Quit the program."},
}};

constexpr const char* kListHelp = "Use up or down arrow keys or mouse to select client.";

// These must match the positions in kChoices; choice 2, "Supervisor Options", has no constant and
// appears as the literal case 2 in choiceAction.
constexpr int kEditChoice = 0;
constexpr int kAddChoice = 1;
constexpr int kExitChoice = 3;

// The frame sits 1000 twips higher than centred: half of that above the middle.
constexpr int kFrameLiftTwips = 1000;

} // namespace

// Start-up's screens: this window's splash and cursor, and the data-location dialogue.
class frmMainMenu::StartUpScreens : public StartUpUi {
public:
    // The splash lives as long as this object, and its closing tick takes its interval from
    // MainMenuOptions (1000 ms by default).
    explicit StartUpScreens(frmMainMenu& menu) : menu_(menu) {
        splash_.setClosingInterval(menu.options_.splashClosingInterval);
    }
    // With the splash turned off in the options this returns at once and counts no wait; otherwise
    // it blocks until the fade ends and adds the time to splashWaitMs_.
    void showSplash() override {
        if (!menu_.options_.showSplash)
            return;
        QElapsedTimer clock;
        clock.start();
        splash_.showSplash();
        splash_.waitForFadeDone();
        menu_.splashWaitMs_ += clock.elapsed();
    }
    // The close's wait is added to the same counter, so splashWaitMs() reports the sum of the fade
    // and the close.
    void closeSplash() override {
        if (!menu_.options_.showSplash)
            return;
        QElapsedTimer clock;
        clock.start();
        splash_.closeSplash();
        menu_.splashWaitMs_ += clock.elapsed();
    }
    void waitCursor() override { WaitCursor(); }
    void normalCursor() override { NormalCursor(); }
    // The menu's single DataLocationUi, so the drive dialog used during start-up is the same one
    // the Options commands reuse later.
    DataLocationUi& dataLocation() override { return menu_.dataLocationUi(); }

private:
    frmMainMenu& menu_;
    frmAbout splash_;
};

// The bar and the frame are built before the window is fitted, so the fit sees all of the content.
frmMainMenu::frmMainMenu(ProgramState& state, SettingsFile& settings, Prompts& prompts,
                         Screens& screens, MainMenuOptions options)
    : state_(state), settings_(settings), prompts_(prompts), screens_(screens), options_(options) {
    setObjectName(QStringLiteral("frmMainMenu"));
    setWindowTitle(kProgramTitle);
    buildMenuBar();
    buildFrame();
    fitOnScreen(this, QSize(800, 600));

    // The timer is only set up here; load() starts it once start-up has succeeded.
    timNumLock_.setObjectName(QStringLiteral("timNumLock"));
    timNumLock_.setInterval(1000);
    connect(&timNumLock_, &QTimer::timeout, this, &frmMainMenu::numLockTick);
}

frmMainMenu::~frmMainMenu() = default;

void frmMainMenu::buildMenuBar() {
    QMenuBar* bar = menuBar();
    // "Exit!" ends the program the same way as the "Exit Application" choice.
    mnuExit_ = bar->addAction(QStringLiteral("E&xit!"));
    mnuExit_->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit_, &QAction::triggered, this, [this] { choiceAction(kExitChoice); });

    // The Options menu; each of its commands calls activationStep when its dialogue returns,
    // because the menu is coming back from a screen.
    mnuAudio_ = bar->addMenu(QStringLiteral("&Options"));
    mnuAudio_->setObjectName(QStringLiteral("mnuAudio"));
    mnuDrive_ = mnuAudio_->addAction(QStringLiteral("Select Data Drive"));
    mnuDrive_->setObjectName(QStringLiteral("mnuDrive"));
    connect(mnuDrive_, &QAction::triggered, this, &frmMainMenu::selectDataDrive);
    // The item is checkable, but toggleNumLock works from numLockFlag_ and sets the tick from the
    // outcome of the save, not from Qt's automatic toggle.
    mnuOptionsNumLock_ = mnuAudio_->addAction(QStringLiteral("&Num Lock Always On"));
    mnuOptionsNumLock_->setObjectName(QStringLiteral("mnuOptionsNumLock"));
    mnuOptionsNumLock_->setCheckable(true);
    connect(mnuOptionsNumLock_, &QAction::triggered, this, &frmMainMenu::toggleNumLock);
    mnuOptionsPrintDOS_ = mnuAudio_->addAction(QStringLiteral("&Print to DOS port"));
    mnuOptionsPrintDOS_->setObjectName(QStringLiteral("mnuOptionsPrintDOS"));
    mnuOptionsPrintDOS_->setCheckable(true);
    connect(mnuOptionsPrintDOS_, &QAction::triggered, this, &frmMainMenu::togglePrintDOS);
    // The supervisor sets the Secret Code here, never needing a terminal.
    mnuSecretCode_ = mnuAudio_->addAction(QStringLiteral("Change &Secret Code..."));
    mnuSecretCode_->setObjectName(QStringLiteral("mnuSecretCode"));
    connect(mnuSecretCode_, &QAction::triggered, this, [this] {
        ChangeSecretCode(prompts_, settings_, this, &state_.log());
        activationStep();
    });
    mnuEncryptLocation_ = mnuAudio_->addAction(QStringLiteral("&Encrypt Data Location..."));
    mnuEncryptLocation_->setObjectName(QStringLiteral("mnuEncryptLocation"));
    connect(mnuEncryptLocation_, &QAction::triggered, this, &frmMainMenu::encryptDataLocation);
    mnuDataPassphrase_ = mnuAudio_->addAction(QStringLiteral("Change &Data Passphrase..."));
    mnuDataPassphrase_->setObjectName(QStringLiteral("mnuDataPassphrase"));
    connect(mnuDataPassphrase_, &QAction::triggered, this, [this] {
        ChangeDataPassphraseDialogue(prompts_, settings_, state_, this);
        activationStep();
    });
    // Supervisor work, behind the Secret Code as the supervisor screen's operations are.
    mnuActivityLog_ = mnuAudio_->addAction(QStringLiteral("&Activity Log..."));
    mnuActivityLog_->setObjectName(QStringLiteral("mnuActivityLog"));
    connect(mnuActivityLog_, &QAction::triggered, this, &frmMainMenu::showActivityLog);

    mnuHelpAbout_ = bar->addAction(QStringLiteral("&About..."));
    mnuHelpAbout_->setObjectName(QStringLiteral("mnuHelpAbout"));
    connect(mnuHelpAbout_, &QAction::triggered, this, [this] {
        screens_.open(ScreenId::About, this);
        activationStep();
    });
}

void frmMainMenu::buildFrame() {
    body_ = new ScreenBody(this, QStringLiteral("frMainMenu"));
    body_->setFrameLift(kFrameLiftTwips);
    setCentralWidget(body_);
    QFrame* frame = body_->frame();

    // The list writes its help line to the body's message panel.
    fraClient_ = new ClientListFrame(frame, body_->msgPanel(), QString::fromLatin1(kListHelp));
    // With no clients the list passes the focus on to "Add New Client".
    fraClient_->setFocusGate([this] {
        EnableEditChoice();
        if (state_.ClientCount >= 1)
            return true;
        choices_->button(kAddChoice)->setFocus(Qt::TabFocusReason);
        return false;
    });
    connect(fraClient_, &ClientListFrame::keyPressed, this, &frmMainMenu::EnableEditChoice);
    // A slot of 0 means nothing is selected; only a nonzero slot becomes CurrentClient, so
    // clearing the selection keeps the previous current client.
    connect(fraClient_, &ClientListFrame::selectionChanged, this, [this] {
        EnableEditChoice();
        if (const int slot = fraClient_->selectedSlot())
            state_.CurrentClient = slot;
    });

    imgVRNLogo_ = new QLabel(frame);
    imgVRNLogo_->setObjectName(QStringLiteral("imgVRNLogo"));
    imgVRNLogo_->setPixmap(drawLogo(QSize(96, 128)));
    imgVRNLogo_->setAlignment(Qt::AlignCenter);

    choices_ = &body_->choices();
    auto* right = new QVBoxLayout;
    right->addWidget(imgVRNLogo_);
    right->addStretch();
    for (const ChoiceText& c : kChoices) {
        HighlightPanel* panel =
            choices_->add(QString::fromLatin1(c.caption), QString::fromLatin1(c.help));
        // The button just added is the last one, count() - 1.
        choices_->button(choices_->count() - 1)->setMinimumWidth(190);
        right->addWidget(panel);
    }
    // Edit starts disabled; only a selection in the list enables it.
    choices_->button(kEditChoice)->setEnabled(false);
    connect(choices_, &MenuChoices::chosen, this, &frmMainMenu::choiceAction);

    // The maintenance command: no access key, and only there when asked for.
    cmdNonDeviant_ = new QPushButton(QStringLiteral("+ Non-Deviant"), frame);
    // Without maintenance the button is hidden and disabled, and addNonDeviantClient also checks
    // the option before doing anything.
    cmdNonDeviant_->setObjectName(QStringLiteral("cmdNonDeviant"));
    cmdNonDeviant_->setVisible(options_.maintenance);
    cmdNonDeviant_->setEnabled(options_.maintenance);
    connect(cmdNonDeviant_, &QPushButton::clicked, this, &frmMainMenu::addNonDeviantClient);
    bindEntryField(cmdNonDeviant_, nullptr, body_->msgPanel(),
                   QStringLiteral("Add the built-in non-deviant test client (maintenance)."));
    right->addWidget(cmdNonDeviant_);

    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(12, 12, 12, 12);
    frameLayout->setSpacing(16);
    frameLayout->addWidget(fraClient_, 1);
    frameLayout->addLayout(right);

    // Tab goes from the list to choices 0 through 3 in order.
    QWidget::setTabOrder(fraClient_->list(), choices_->button(0));
    for (int i = 1; i < choices_->count(); ++i)
        QWidget::setTabOrder(choices_->button(i - 1), choices_->button(i));
    body_->fitFrame();
}

// The window stays disabled throughout start-up so no choice can be used early. StartUpScreens and
// its splash live only on this stack frame.
bool frmMainMenu::load() {
    // Messages of start-up are centred over the window-to-be, so on the screen.
    CenterForm(this);
    setEnabled(false);
    StartUpScreens screens(*this);
    const StartUpResult started = StartUp(state_, settings_, screens);
    // On failure the window stays disabled, the timer never starts and loaded_ stays false.
    if (!started.proceed)
        return false;
    // The table the data location loaded, whatever the dialogue's outcome.
    showNewLocation();

    setWindowTitle(kProgramTitle);
    setEnabled(true);
    CenterForm(this);
    // closeOthers_ is still false here, so this first activation closes no other screens.
    activationStep();

    // The Num Lock tick and the print tick take the values that start-up and the state loaded.
    numLockFlag_ = started.numLock;
    mnuOptionsNumLock_->setChecked(numLockFlag_);
    mnuOptionsPrintDOS_->setChecked(state_.PrintDOS);
    closeOthers_ = true;
    timNumLock_.start();
    loaded_ = true;
    NormalCursor();
    // Once the menu is on screen; the menu is then brought up to date with what it did.
    QTimer::singleShot(0, this, [this] {
        if (screens_.afterStartUp(this))
            activationStep();
    });
    return true;
}

void frmMainMenu::reopenDataLocation(const std::string& message) {
    // EndProgram hides the menu without refreshing it.
    if (ReopenDataLocation(state_, settings_, dataLocationUi(), message) ==
        ChooseResult::EndProgram) {
        endProgram();
        return;
    }
    // Even a dialogue left with Cancel may have loaded the disk again.
    showNewLocation();
    activationStep();
}

// Clears the list before refilling it. RefreshNameDisplay fills nothing when there are no clients,
// so an empty data location leaves the list empty. Add is only disabled here; activationStep
// enables it again.
void frmMainMenu::showNewLocation() {
    fraClient_->clear();
    RefreshNameDisplay();
    if (!CanAddClient(state_))
        choices_->button(kAddChoice)->setEnabled(false);
}

// Created on first use and owned by dataLocationUi_.
DataLocationUi& frmMainMenu::dataLocationUi() {
    // One for the program's life: the drive dialog remembers its last choice between displays.
    if (!dataLocationUi_)
        dataLocationUi_ = screens_.dataLocationUi(this);
    return *dataLocationUi_;
}

// EnableEditChoice sets Edit from the selection, and the next steps then disable Edit outright, so
// every return to the menu leaves Edit off until the list reports a selection or a key press, or
// takes the focus.
void frmMainMenu::activationStep() {
    body_->placeFrame();
    RefreshNameDisplay();
    EnableEditChoice();
    choices_->button(kAddChoice)->setEnabled(CanAddClient(state_));
    choices_->button(kEditChoice)->setEnabled(false);
    // Lit last: a choice disabled above while the menu is not yet active again is told
    // nothing of losing the focus, and would otherwise stay lit.
    choices_->screenActivated();
    // Only true after load() and outside the edit flow. It closes every other top-level window
    // whose object name starts with "frm".
    if (closeOthers_)
        closeOtherScreens();
    handKeyboardBack(this);
}

void frmMainMenu::closeOtherScreens() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->objectName().startsWith(QLatin1String("frm")))
            w->close();
    }
}

void frmMainMenu::RefreshNameDisplay() {
    // A no-op while runChoice holds RefreshNames false or while there are no clients, so the list
    // keeps what it last showed.
    if (state_.ClientCount <= 0 || !state_.RefreshNames)
        return;
    fraClient_->fill(state_);
}

void frmMainMenu::EnableEditChoice() {
    // Enabled exactly when a slot is selected, that is, when selectedSlot() is nonzero.
    choices_->button(kEditChoice)->setEnabled(fraClient_->selectedSlot() != 0);
}

// A refusal shows a warning and falls through to activationStep. Exit returns without it because
// endProgram hides the window, and an unknown index does nothing.
void frmMainMenu::choiceAction(int index) {
    const auto refuse = [this](const std::string& why) {
        prompts_.message(Prompts::Icon::Warning, kProgramTitle, toQString(why), QMessageBox::Ok);
    };
    switch (index) {
    case 0:
        if (const std::optional<std::string> refusal = EditRefusal(state_)) {
            refuse(*refusal);
            break;
        }
        closeOthers_ = false; // the screens of this flow must outlive the activations between them
        runChoice([this] { editCurrentClient(); });
        // Restored so that later activations close stray screens again.
        closeOthers_ = true;
        break;
    case 1:
        if (const std::optional<std::string> refusal = NewClientRefusal(state_, settings_)) {
            refuse(*refusal);
            break;
        }
        runChoice([this] { screens_.open(ScreenId::SelectEntryMethod, this); });
        break;
    case 2:
        // Every operation of the supervisor screen is behind the Secret Code.
        if (const std::optional<std::string> locked = SecretCodeLocked(settings_)) {
            prompts_.message(Prompts::Icon::Critical, QStringLiteral("Secret Code"),
                             toQString(*locked), QMessageBox::Ok);
            break;
        }
        runChoice([this] { screens_.open(ScreenId::SupervisorOptions, this); });
        break;
    case kExitChoice:
        endProgram();
        return;
    default:
        return;
    }
    activationStep();
}

// While the screens run, RefreshNames is false, so any RefreshNameDisplay they cause does nothing.
// Setting it true again lets the caller's activationStep refill the list.
void frmMainMenu::runChoice(const std::function<void()>& screens) {
    // The list is not rebuilt while the choice's screens are over it; it is when they return.
    state_.RefreshNames = false;
    body_->frame()->hide();
    screens();
    body_->frame()->show();
    state_.RefreshNames = true;
}

void frmMainMenu::editCurrentClient() {
    // One session spans the whole sequence. Each step picks its screen: ClientInformation opens
    // ClientInfo, CourtHistory opens CourtHistory, and any other step opens NewEntry. The way that
    // screen ended goes to stepEnded, which sets the next step, until the step is End.
    ClientSession client(state_, ClientSession::Kind::Edit);
    for (EditClientSequence sequence; sequence.step() != EntryStep::End;) {
        ScreenId screen = ScreenId::NewEntry;
        if (sequence.step() == EntryStep::ClientInformation)
            screen = ScreenId::ClientInfo;
        else if (sequence.step() == EntryStep::CourtHistory)
            screen = ScreenId::CourtHistory;
        sequence.stepEnded(screens_.open(screen, this, &client).end);
    }
}

void frmMainMenu::showActivityLog() {
    // The log opens only when the Secret Code is given; the menu is refreshed either way.
    if (AskSecretCode(prompts_, settings_, this, &state_.log()))
        screens_.open(ScreenId::ActivityLog, this);
    activationStep();
}

void frmMainMenu::endProgram() {
    // Stops the timer and clears loaded_ before signalling, so bringToFront will not show the menu
    // again and a later toggle will not restart the timer.
    timNumLock_.stop();
    loaded_ = false;
    emit exitRequested();
    hide();
}

void frmMainMenu::encryptDataLocation() {
    // The list is rebuilt only when the dialogue reports a change; activation runs either way.
    if (EncryptDataLocationDialogue(prompts_, settings_, state_, dataLocationUi(), this))
        showNewLocation();
    activationStep();
}

void frmMainMenu::selectDataDrive() {
    const ChooseResult chosen = ChooseDataLocation(state_, settings_, dataLocationUi(), false);
    if (chosen == ChooseResult::EndProgram) {
        endProgram();
        return;
    }
    // The list is reloaded only when the result counts as an adopted location.
    if (locationAdopted(chosen))
        showNewLocation();
    activationStep();
}

bool frmMainMenu::saveOption(QAction* item, bool on, void (*save)(SettingsFile&, bool)) {
    // The tick follows what was saved, so it never shows a setting the next start would not find.
    try {
        save(settings_, on);
    } catch (const FileNotDurable& e) {
        item->setChecked(on); // the file holds it: so does the tick
        reportFailure(prompts_, e);
        return true;
    } catch (const FileError& e) {
        item->setChecked(!on);
        reportFailure(prompts_, e);
        return false;
    }
    item->setChecked(on);
    return true;
}

// Works from numLockFlag_, so a flag of true saves false, and the flag only changes when
// saveOption returns true.
void frmMainMenu::toggleNumLock() {
    const bool on = !numLockFlag_;
    if (!saveOption(mnuOptionsNumLock_, on, SaveNumLock))
        return;
    numLockFlag_ = on;
    // The timer stops itself at its first tick after the option went off; switching the
    // option on again must start it again, or "Always On" would hold nothing until restart.
    if (on && loaded_ && !timNumLock_.isActive()) {
        NumLock::holdNumLockOn();
        timNumLock_.start();
    }
}

void frmMainMenu::togglePrintDOS() {
    // PrintDOS changes only when the save was kept; on failure both the state and the tick stay as
    // they were.
    const bool on = !state_.PrintDOS;
    if (saveOption(mnuOptionsPrintDOS_, on, SavePrintDOS))
        state_.PrintDOS = on;
}

void frmMainMenu::numLockTick() {
    // Turning the option off stops the timer at the next tick, within 1000 ms.
    if (numLockFlag_)
        NumLock::holdNumLockOn();
    else
        timNumLock_.stop();
}

void frmMainMenu::addNonDeviantClient() {
    if (!options_.maintenance)
        return;
    WaitCursor();
    // DataDiskChanged offers to reopen the location. FileNotDurable still refreshes the menu
    // because the client was added. Any other exception is reported and the menu is left as it
    // was.
    try {
        AddNonDeviantClient(state_, todayMmDdYyyy());
    } catch (const DataDiskChanged& e) {
        NormalCursor();
        reopenDataLocation(e.what());
        return;
    } catch (const FileNotDurable& e) {
        NormalCursor();
        reportFailure(prompts_, e); // added all the same: the file holds it
        activationStep();
        return;
    } catch (const std::exception& e) {
        NormalCursor();
        reportFailure(prompts_, e);
        return;
    }
    // Pending events are handled before RefreshNames is set, so the refill done by activationStep
    // includes the new client.
    QApplication::processEvents();
    state_.RefreshNames = true;
    NormalCursor();
    activationStep();
}

void frmMainMenu::bringToFront() {
    // Whatever the user has in front: a screen or message over the menu, or during start-up
    // the splash or the data disk question; the menu itself only when nothing is over it.
    QWidget* front = QApplication::activeModalWidget();
    // During start-up (loaded_ false) with no modal window, the front is the last visible
    // top-level window other than the menu.
    if (!front && !loaded_) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible())
                front = w;
    }
    if (front) {
        if (front->isMinimized())
            front->showNormal();
        front->raise();
        front->activateWindow();
        return;
    }
    // With nothing in front and the menu not loaded, before load() finishes or after endProgram,
    // nothing is shown.
    if (!loaded_)
        return;
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace qvoj
