#include "app/shell/frmMainMenu.h"

#include "core/clients/ClientFile.h"
#include "core/shell/DataLocation.h"
#include "app/shell/Module1.h"
#include "app/shell/NumLock.h"
#include "core/shell/ProgramState.h"
#include "core/shell/SafeWrite.h"
#include "core/shell/SecretCode.h"
#include "app/shell/Prompts.h"
#include "app/shell/Screens.h"
#include "core/shell/Settings.h"
#include "app/shell/TextBridge.h"
#include "app/shell/frmAbout.h"
#include "core/testing/TestSpec.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace qvoj {

namespace {

struct ChoiceText {
    const char* caption;
    const char* help;
};

constexpr std::array<ChoiceText, 4> kChoices = {{
    {"Edit Current Client", "Edit client's information."},
    {"Add New Client",
     "Enter a new client. Test client on computer or enter data from answer sheet."},
    {"Supervisor Options", "Print client report, verify data entry or delete client names."},
    {"Exit Application", "Quit the program."},
}};

constexpr const char* kListHelp = "Use up or down arrow keys or mouse to select client.";

constexpr int kEditChoice = 0;
constexpr int kAddChoice = 1;
constexpr int kExitChoice = 3;

// The frame sits 1000 twips (about 67 pixels at 96 dpi) higher than centred: half of that
// above the middle.
constexpr int kFrameLift = 1000 / 15;

QString errorText(const FileError& e) {
    return QStringLiteral("Error %1:%2").arg(e.code()).arg(QString::fromLocal8Bit(e.what()));
}

// The slot number of a list line: the digits before its first "-" (a name may hold more).
int slotOfLine(const QString& line) {
    return line.section(QLatin1Char('-'), 0, 0).trimmed().toInt();
}

} // namespace

frmMainMenu::frmMainMenu(ProgramState& state, SettingsFile& settings, Prompts& prompts,
                         Screens& screens, MainMenuOptions options)
    : state_(state), settings_(settings), prompts_(prompts), screens_(screens), options_(options) {
    setObjectName(QStringLiteral("frmMainMenu"));
    setWindowTitle(QStringLiteral("Quovara - Juvenile"));
    buildMenuBar();
    buildFrame();
    resize(800, 600);

    timNumLock_.setObjectName(QStringLiteral("timNumLock"));
    timNumLock_.setInterval(1000);
    connect(&timNumLock_, &QTimer::timeout, this, &frmMainMenu::numLockTick);
}

frmMainMenu::~frmMainMenu() = default;

void frmMainMenu::buildMenuBar() {
    QMenuBar* bar = menuBar();
    mnuExit_ = bar->addAction(QStringLiteral("E&xit!"));
    mnuExit_->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit_, &QAction::triggered, this, [this] { choiceAction(kExitChoice); });

    mnuAudio_ = bar->addMenu(QStringLiteral("&Options"));
    mnuAudio_->setObjectName(QStringLiteral("mnuAudio"));
    mnuDrive_ = mnuAudio_->addAction(QStringLiteral("Select Data Drive"));
    mnuDrive_->setObjectName(QStringLiteral("mnuDrive"));
    connect(mnuDrive_, &QAction::triggered, this, &frmMainMenu::selectDataDrive);
    mnuOptionsNumLock_ = mnuAudio_->addAction(QStringLiteral("&Num Lock Always On"));
    mnuOptionsNumLock_->setObjectName(QStringLiteral("mnuOptionsNumLock"));
    mnuOptionsNumLock_->setCheckable(true);
    connect(mnuOptionsNumLock_, &QAction::triggered, this, &frmMainMenu::toggleNumLock);
    mnuOptionsPrintDOS_ = mnuAudio_->addAction(QStringLiteral("&Print to DOS port"));
    mnuOptionsPrintDOS_->setObjectName(QStringLiteral("mnuOptionsPrintDOS"));
    mnuOptionsPrintDOS_->setCheckable(true);
    connect(mnuOptionsPrintDOS_, &QAction::triggered, this, &frmMainMenu::togglePrintDOS);

    mnuHelpAbout_ = bar->addAction(QStringLiteral("&About..."));
    mnuHelpAbout_->setObjectName(QStringLiteral("mnuHelpAbout"));
    connect(mnuHelpAbout_, &QAction::triggered, this, [this] {
        screens_.open(screen::About, this);
        activationStep();
    });
}

void frmMainMenu::buildFrame() {
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    stage_ = new QWidget(central);
    stage_->installEventFilter(this);
    msgPanel_ = new MsgPanel(central);
    centralLayout->addWidget(stage_, 1);
    centralLayout->addWidget(msgPanel_);
    setCentralWidget(central);

    frMainMenu_ = new QFrame(stage_);
    frMainMenu_->setObjectName(QStringLiteral("frMainMenu"));
    frMainMenu_->setFrameShape(QFrame::Panel);
    frMainMenu_->setFrameShadow(QFrame::Raised);

    // The client list, in its frame that lights up while the list has the focus.
    fraClient_ = new QFrame(frMainMenu_);
    fraClient_->setObjectName(QStringLiteral("fraClient"));
    fraClient_->setFrameShape(QFrame::Panel);
    fraClient_->setFrameShadow(QFrame::Sunken);
    fraClient_->setAutoFillBackground(true);
    fraClientCaption_ = new QLabel(QStringLiteral("Client List"), fraClient_);
    fraClientCaption_->setObjectName(QStringLiteral("fraClientCaption"));
    lbNameDisplay_ = new QListWidget(fraClient_);
    lbNameDisplay_->setObjectName(QStringLiteral("lbNameDisplay"));
    lbNameDisplay_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbNameDisplay_->setMinimumWidth(lbNameDisplay_->fontMetrics().horizontalAdvance(
                                        QStringLiteral("51-WWWWWWWWWWWWWWWWWWWWW")) +
                                    24);
    lbNameDisplay_->setMinimumHeight(lbNameDisplay_->fontMetrics().height() * 14);
    lbNameDisplay_->installEventFilter(this);
    connect(lbNameDisplay_, &QListWidget::itemSelectionChanged, this, [this] {
        EnableEditChoice();
        const auto selected = lbNameDisplay_->selectedItems();
        if (!selected.isEmpty())
            state_.CurrentClient = slotOfLine(selected.first()->text());
    });
    auto* clientLayout = new QVBoxLayout(fraClient_);
    clientLayout->setContentsMargins(6, 4, 6, 6);
    clientLayout->addWidget(fraClientCaption_);
    clientLayout->addWidget(lbNameDisplay_, 1);
    setClientFrameLit(false);

    imgVRNLogo_ = new QLabel(frMainMenu_);
    imgVRNLogo_->setObjectName(QStringLiteral("imgVRNLogo"));
    imgVRNLogo_->setPixmap(drawLogo(QSize(96, 128)));
    imgVRNLogo_->setAlignment(Qt::AlignCenter);

    choices_ = new MenuChoices(frMainMenu_, msgPanel_);
    auto* right = new QVBoxLayout;
    right->addWidget(imgVRNLogo_);
    right->addStretch();
    for (const ChoiceText& c : kChoices) {
        HighlightPanel* panel =
            choices_->add(QString::fromLatin1(c.caption), QString::fromLatin1(c.help));
        choices_->button(choices_->count() - 1)->setMinimumWidth(190);
        right->addWidget(panel);
    }
    choices_->button(kEditChoice)->setEnabled(false);
    connect(choices_, &MenuChoices::chosen, this, &frmMainMenu::choiceAction);

    // The maintenance command: no access key, and only there when asked for.
    cmdNonDeviant_ = new QPushButton(QStringLiteral("+ Non-Deviant"), frMainMenu_);
    cmdNonDeviant_->setObjectName(QStringLiteral("cmdNonDeviant"));
    cmdNonDeviant_->setVisible(options_.maintenance);
    cmdNonDeviant_->setEnabled(options_.maintenance);
    connect(cmdNonDeviant_, &QPushButton::clicked, this, &frmMainMenu::addNonDeviantClient);
    right->addWidget(cmdNonDeviant_);

    auto* frameLayout = new QHBoxLayout(frMainMenu_);
    frameLayout->setContentsMargins(12, 12, 12, 12);
    frameLayout->setSpacing(16);
    frameLayout->addWidget(fraClient_, 1);
    frameLayout->addLayout(right);

    QWidget::setTabOrder(lbNameDisplay_, choices_->button(0));
    for (int i = 1; i < choices_->count(); ++i)
        QWidget::setTabOrder(choices_->button(i - 1), choices_->button(i));
    frMainMenu_->adjustSize();
    frMainMenu_->setFixedSize(frMainMenu_->sizeHint());
}

void frmMainMenu::placeFrame() {
    const int left = (stage_->width() - frMainMenu_->width()) / 2;
    const int top = stage_->height() / 2 - (frMainMenu_->height() + kFrameLift) / 2;
    frMainMenu_->move(std::max(0, left), std::max(0, top));
}

void frmMainMenu::setClientFrameLit(bool lit) {
    QPalette frame = fraClient_->palette();
    frame.setColor(QPalette::Window, lit ? kCyan : kBlue);
    fraClient_->setPalette(frame);
    QPalette caption = fraClientCaption_->palette();
    caption.setColor(QPalette::WindowText, lit ? QColor(Qt::black) : kWhite);
    fraClientCaption_->setPalette(caption);
    setBold(fraClientCaption_, lit);
}

bool frmMainMenu::load() {
    QElapsedTimer splashClock;
    // Messages of start-up are centred over the window-to-be, so on the screen.
    CenterForm(this);

    // Only the data-location dialogue may stop start-up; any other step that fails is
    // passed over, and what it concerns surfaces where it is used.
    try {
        StoreDefaultSecretCode(settings_); // before any other key makes the file exist
    } catch (const std::exception&) {
    }
    try {
        WriteSystemDB(settings_, state_.paths.systemDbPath());
    } catch (const std::exception&) {
    }
    state_.QuestionDbPath = state_.paths.questionDbPath();
    try {
        state_.SoundPath = GetINISndPath(settings_);
    } catch (const std::exception&) {
    }

    state_.RefreshNames = true;
    setEnabled(false);

    frmAbout splash;
    splash.setClosingInterval(options_.splashClosingInterval);
    if (options_.showSplash) {
        splashClock.start();
        splash.showSplash();
        splash.waitForFadeDone();
        splashWaitMs_ += splashClock.elapsed();
    }
    NormalCursor();

    if (chooseDataLocation(true) == ChooseResult::EndProgram)
        return false;

    WaitCursor();
    if (options_.showSplash) {
        splashClock.restart();
        splash.closeSplash();
        splashWaitMs_ += splashClock.elapsed();
    }

    setWindowTitle(QStringLiteral("Quovara - Juvenile"));
    setEnabled(true);
    CenterForm(this);

    state_.codeTables = CodeTables{};
    activationStep();

    try {
        numLockFlag_ = ReadNumLock(settings_);
    } catch (const std::exception&) {
    }
    mnuOptionsNumLock_->setChecked(numLockFlag_);
    try {
        state_.PrintDOS = ReadPrintDOS(settings_);
    } catch (const std::exception&) {
    }
    mnuOptionsPrintDOS_->setChecked(state_.PrintDOS);

    state_.RefreshNames = true;
    closeOthers_ = true;
    FillSectionEnd(state_);

    timNumLock_.start();
    loaded_ = true;
    NormalCursor();
    return true;
}

ChooseResult frmMainMenu::chooseDataLocation(bool startup) {
    const std::string before = state_.DataPath;
    const ChooseResult chosen = ChooseDataLocation(state_, settings_, dataLocationUi(), startup);
    // A write-protected location that the supervisor left with Cancel is adopted all the same
    // (its clients are loaded), so the list must follow the table then too, or it would offer
    // the previous location's names for slots the new table does not hold.
    if (chosen == ChooseResult::Opened || state_.DataPath != before)
        showNewLocation();
    return chosen;
}

void frmMainMenu::reopenDataLocation(const std::string& message) {
    if (ReopenDataLocation(state_, settings_, dataLocationUi(), message) ==
        ChooseResult::EndProgram) {
        endProgram();
        return;
    }
    // Even a dialogue left with Cancel may have loaded the disk again.
    showNewLocation();
    activationStep();
}

void frmMainMenu::showNewLocation() {
    lbNameDisplay_->clear();
    RefreshNameDisplay();
    if (!CanAddClient(state_))
        choices_->button(kAddChoice)->setEnabled(false);
}

DataLocationUi& frmMainMenu::dataLocationUi() {
    // One for the program's life: the drive dialog remembers its last choice between displays.
    if (!dataLocationUi_)
        dataLocationUi_ = screens_.dataLocationUi(this);
    return *dataLocationUi_;
}

void frmMainMenu::activationStep() {
    placeFrame();
    choices_->screenActivated();
    RefreshNameDisplay();
    EnableEditChoice();
    choices_->button(kAddChoice)->setEnabled(CanAddClient(state_));
    choices_->button(kEditChoice)->setEnabled(false);
    if (closeOthers_)
        closeOtherScreens();
}

void frmMainMenu::closeOtherScreens() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->objectName().startsWith(QLatin1String("frm")))
            w->close();
    }
}

void frmMainMenu::RefreshNameDisplay() {
    if (state_.ClientCount <= 0 || !state_.RefreshNames)
        return;
    lbNameDisplay_->clear();
    for (int slot = 1; slot <= state_.ClientCount; ++slot) {
        const std::string name = state_.ClientRecords.at(std::size_t(slot)).get(Field::Name);
        lbNameDisplay_->addItem(QString::number(slot) + QLatin1Char('-') + toQString(name));
    }
}

void frmMainMenu::EnableEditChoice() {
    const auto selected = lbNameDisplay_->selectedItems();
    choices_->button(kEditChoice)
        ->setEnabled(!selected.isEmpty() && !selected.first()->text().isEmpty());
}

bool frmMainMenu::eventFilter(QObject* watched, QEvent* e) {
    // The frame keeps its place when the window is resized, not only at activation.
    if (watched == stage_ && e->type() == QEvent::Resize)
        placeFrame();
    if (watched == lbNameDisplay_) {
        switch (e->type()) {
        case QEvent::FocusIn:
            if (state_.ClientCount < 1) {
                choices_->button(kAddChoice)->setFocus(Qt::TabFocusReason);
            } else {
                setClientFrameLit(true);
                msgPanel_->setText(QString::fromLatin1(kListHelp));
            }
            EnableEditChoice();
            break;
        case QEvent::FocusOut:
            setClientFrameLit(false);
            msgPanel_->clear();
            break;
        case QEvent::KeyPress:
            EnableEditChoice();
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmMainMenu::choiceAction(int index) {
    switch (index) {
    case 0:
        state_.EditMode = true;
        state_.ScanEditMode = false;
        state_.RefreshNames = false;
        closeOthers_ = false; // the screens of this flow must outlive the activations between them
        frMainMenu_->hide();
        screens_.open(screen::ClientInfo, this);
        if (state_.ProceedFlag) {
            state_.ProceedFlag = false;
            screens_.open(screen::CourtHistory, this);
            if (state_.ProceedFlag)
                screens_.open(screen::NewEntry, this);
        }
        closeOthers_ = true;
        frMainMenu_->show();
        state_.RefreshNames = true;
        state_.EditMode = false;
        break;
    case 1:
        state_.EditMode = false;
        state_.ScanEditMode = false;
        state_.RefreshNames = false;
        frMainMenu_->hide();
        screens_.open(screen::SelectEntryMethod, this);
        frMainMenu_->show();
        state_.RefreshNames = true;
        break;
    case 2:
        state_.EditMode = false;
        state_.RefreshNames = false;
        frMainMenu_->hide();
        screens_.open(screen::SupervisorOptions, this);
        state_.RefreshNames = true;
        frMainMenu_->show();
        break;
    case kExitChoice:
        endProgram();
        return;
    default:
        return;
    }
    activationStep();
}

void frmMainMenu::endProgram() {
    timNumLock_.stop();
    loaded_ = false;
    emit exitRequested();
    hide();
}

void frmMainMenu::selectDataDrive() {
    if (chooseDataLocation(false) == ChooseResult::EndProgram) {
        endProgram();
        return;
    }
    activationStep();
}

bool frmMainMenu::saveOption(QAction* item, bool on, void (*save)(SettingsFile&, bool)) {
    // The tick follows what was saved, so it never shows a setting the next start would not find.
    try {
        save(settings_, on);
    } catch (const FileNotDurable& e) {
        item->setChecked(on); // the file holds it: so does the tick
        reportError(errorText(e));
        return true;
    } catch (const FileError& e) {
        item->setChecked(!on);
        reportError(errorText(e));
        return false;
    }
    item->setChecked(on);
    return true;
}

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
    const bool on = !state_.PrintDOS;
    if (saveOption(mnuOptionsPrintDOS_, on, SavePrintDOS))
        state_.PrintDOS = on;
}

void frmMainMenu::numLockTick() {
    if (numLockFlag_)
        NumLock::holdNumLockOn();
    else
        timNumLock_.stop();
}

void frmMainMenu::addNonDeviantClient() {
    if (!options_.maintenance)
        return;
    WaitCursor();
    try {
        AddNonDeviantClient(state_, todayMmDdYyyy());
    } catch (const DataDiskChanged& e) {
        NormalCursor();
        reopenDataLocation(e.what());
        return;
    } catch (const FileNotDurable& e) {
        NormalCursor();
        reportError(errorText(e)); // added all the same: the file holds it
        activationStep();
        return;
    } catch (const FileError& e) {
        NormalCursor();
        reportError(errorText(e));
        return;
    } catch (const ClientFileRefused& e) {
        NormalCursor();
        prompts_.message(Prompts::Icon::Warning, QStringLiteral("Quovara - Juvenile"),
                         toQString(e.what()), QMessageBox::Ok);
        return;
    }
    QApplication::processEvents();
    state_.RefreshNames = true;
    NormalCursor();
    activationStep();
}

void frmMainMenu::reportError(const QString& text) {
    prompts_.message(Prompts::Icon::Critical, QStringLiteral("Quovara - Juvenile"), text,
                     QMessageBox::Ok);
}

void frmMainMenu::bringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace qvoj
