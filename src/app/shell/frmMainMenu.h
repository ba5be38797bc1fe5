#pragma once
// The main menu: the program's main window and the hub every other screen is opened from.
// Its load step is the program's start-up.
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace qvoj {

class ClientListFrame;
class DataLocationUi;
enum class ChooseResult;
class MenuChoices;
class ScreenBody;
class Prompts;
class Screens;
class SettingsFile;
struct ProgramState;

struct MainMenuOptions {
    bool maintenance = false;         // offer the hidden "+ Non-Deviant" command
    int splashClosingInterval = 1000; // ms per closing tick of the splash
    bool showSplash = true;
};

class frmMainMenu : public QMainWindow {
    Q_OBJECT
public:
    frmMainMenu(ProgramState& state, SettingsFile& settings, Prompts& prompts, Screens& screens,
                MainMenuOptions options = {});
    ~frmMainMenu() override;

    // Start-up (the core's StartUp, with this window's splash and cursor), then the menu made
    // ready. False when the user declined to try another drive: the program ends without
    // showing the menu.
    bool load();

    // Runs whenever the menu comes back from a screen it opened (a choice's screens, the about
    // box, the drive dialog), after the maintenance record, and once at the end of start-up.
    // Switching to another program and back is not a return from a screen: the user's place
    // in the list stays.
    void activationStep();
    void RefreshNameDisplay();
    void EnableEditChoice();

    // Choice 0..3: "Edit Current Client", "Add New Client", "Supervisor Options",
    // "Exit Application".
    void choiceAction(int index);
    void selectDataDrive();
    // Options, "Encrypt Data Location..." (EncryptLocation.h).
    void encryptDataLocation();
    void toggleNumLock();
    void togglePrintDOS();
    // Options, "Activity Log...": the Secret Code, then the log's viewer.
    void showActivityLog();
    void addNonDeviantClient();
    // timNumLock's tick: holds Num Lock on while the option is set, stops the timer otherwise.
    void numLockTick();

    // A second start of the program asked for this window.
    void bringToFront();

    bool numLockFlag() const { return numLockFlag_; }
    bool closeOthers() const { return closeOthers_; }
    MenuChoices& choices() { return *choices_; }
    QTimer& timNumLock() { return timNumLock_; }

    // Milliseconds start-up spent waiting for the splash's animation and close.
    qint64 splashWaitMs() const { return splashWaitMs_; }

signals:
    // The program ends: "Exit Application", "Exit!", or No to trying another drive.
    void exitRequested();

private:
    class StartUpScreens;

    // Saves an option and ticks its menu item; a failed save is reported and changes nothing.
    bool saveOption(QAction* item, bool on, void (*save)(SettingsFile&, bool));
    void buildMenuBar();
    void buildFrame();
    void showNewLocation();
    // A save found another disk (or none) under the data location: tells so and offers to
    // open the location again.
    void reopenDataLocation(const std::string& message);
    // A choice's screens, with the menu's frame hidden and its list not rebuilt behind them.
    void runChoice(const std::function<void()>& screens);
    // "Edit Current Client": the client's information, court history and answers in turn.
    void editCurrentClient();
    void closeOtherScreens();
    void endProgram();
    DataLocationUi& dataLocationUi();

    ProgramState& state_;
    SettingsFile& settings_;
    Prompts& prompts_;
    Screens& screens_;
    MainMenuOptions options_;
    std::unique_ptr<DataLocationUi> dataLocationUi_;

    bool loaded_ = false;
    bool numLockFlag_ = true;
    bool closeOthers_ = false;
    qint64 splashWaitMs_ = 0;

    ScreenBody* body_ = nullptr;
    ClientListFrame* fraClient_ = nullptr;
    QLabel* imgVRNLogo_ = nullptr;
    MenuChoices* choices_ = nullptr;
    QPushButton* cmdNonDeviant_ = nullptr;

    QAction* mnuExit_ = nullptr;
    QMenu* mnuAudio_ = nullptr;
    QAction* mnuDrive_ = nullptr;
    QAction* mnuOptionsNumLock_ = nullptr;
    QAction* mnuOptionsPrintDOS_ = nullptr;
    QAction* mnuSecretCode_ = nullptr;
    QAction* mnuEncryptLocation_ = nullptr;
    QAction* mnuDataPassphrase_ = nullptr;
    QAction* mnuActivityLog_ = nullptr;
    QAction* mnuHelpAbout_ = nullptr;
    QTimer timNumLock_;
};

} // namespace qvoj
