/*
 * Builds the supervisor utilities screen and runs the operation its tabs select. The constructor
 * lays out a current-client frame, a tab control of three pages inside a highlight panel, and two
 * menu choices. Tab changes and print-option clicks go to the SupervisorTabs member, which keeps
 * the chosen tab and print option and answers which operation Execute runs and what help to show.
 * The shared ReportOptions is reset when the screen is built and again when it is destroyed, and
 * the summary checkbox writes into it in between. activated() closes the screen at once when the
 * entry check is not Ready.
 */
#include "app/clients/frmSupervisorOptions.h"

#include "app/scoring/PrintReport.h"
#include "app/shell/FocusRules.h"
#include "app/shell/Password.h"
#include "app/shell/ProgramServices.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/TextBridge.h"
#include "core/clients/ClientFile.h"
#include "core/clients/NameDeletion.h"
#include "core/scoring/PrintRun.h"
#include "core/testing/ClientSession.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qvoj {

namespace {

// Shown in the message panel whenever a print-option radio button gets the focus, and used as each
// button's accessible description.
const QString kOptionHelp =
    QStringLiteral("Use the arrow keys or mouse to choose print operation.");

// The index of each caption is also that button's id in the group and its slot in optPrintOption_.
constexpr const char* kPrintOptionCaptions[] = {
    "Print above current client's report",
    "Select and print multiple clients' reports",
    "Print all clients' reports",
};

const QString kVerifyComment = QStringLiteral(
    "This option gives you the opportunity to re-enter the client's responses from the answer "
    "sheet.  After you enter the responses, any differences from what was just entered and what "
    "was previously stored will be reported.  This gives you the opportunity to correct any "
    "errors.");
const QString kDeleteComment = QStringLiteral(
    "This option will delete the client's name from the client database.  USE WITH CAUTION!  "
    "Once the name has been deleted on this data disk, it CANNOT be retrieved.  All other "
    "associated client data, demographics, court history and responses will NOT be deleted.  "
    "Use this option to protect client confidentiality when you are done with the disk.");

// Indices of the two menu choices, in the order the constructor adds them: Execute Selection is 0
// and Go to Main Menu is 1.
enum { kExecute, kMainMenu };

// White text on the blue of the tab control.
void paintOnBlue(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kBlue);
    p.setColor(QPalette::WindowText, kWhite);
    w->setPalette(p);
    // Without autoFillBackground the Window colour set above would not be painted behind a plain
    // page widget.
    w->setAutoFillBackground(true);
}

} // namespace

// Static, so no screen needs to exist to get the text; deleteNames shows it in a critical Yes/No
// box.
QString frmSupervisorOptions::deleteNamesWarning() {
    return QStringLiteral("You are about to delete the Client Name from\n"
                          "all tests on this diskette. This should not be done\n"
                          "until you have printed all reports and are finished\n"
                          "with this diskette and ready to return it.\n"
                          "\n"
                          "Are you SURE you want to do this?");
}

frmSupervisorOptions::frmSupervisorOptions(const ProgramServices& services,
                                           ReportOptions& reportOptions, QWidget* parent)
    : ModalScreen(services.state, QStringLiteral("frmSupervisorOptions"),
                  QStringLiteral("Supervisor Options"), parent),
      services_(services), reportOptions_(reportOptions) {
    // Each opening of the screen starts from default report options, so a summary page chosen on
    // an earlier visit does not carry over; the unchecked checkbox matches this.
    reportOptions_ = ReportOptions{};

    auto* fraCurrentClient = new QGroupBox(QStringLiteral("Current Client"), frame());
    fraCurrentClient->setObjectName(QStringLiteral("fraCurrentClient"));
    lblNameDisplay_ = new QLabel(QStringLiteral("No Clients"), fraCurrentClient);
    lblNameDisplay_->setObjectName(QStringLiteral("lblNameDisplay"));
    lblNameDisplay_->setAccessibleName(QStringLiteral("Current Client"));
    lblNameDisplay_->setTextFormat(Qt::PlainText);
    // The label is kept at least as wide as 25 'W' characters in its own font, so a long client
    // name does not resize the frame when the text changes.
    lblNameDisplay_->setMinimumWidth(
        lblNameDisplay_->fontMetrics().horizontalAdvance(QString(25, QLatin1Char('W'))));
    (new QVBoxLayout(fraCurrentClient))->addWidget(lblNameDisplay_);

    sstSupervisorOperations_ = new QTabWidget;
    sstSupervisorOperations_->setObjectName(QStringLiteral("sstSupervisorOperations"));
    sstSupervisorOperations_->setAccessibleName(QStringLiteral("Supervisor operations"));
    sstSupervisorOperations_->addTab(buildReportsTab(), QStringLiteral("&Reports"));
    sstSupervisorOperations_->addTab(
        buildCommentsTab(QStringLiteral("fraVerifyComments"), kVerifyComment),
        QStringLiteral("&Verify Data"));
    sstSupervisorOperations_->addTab(
        buildCommentsTab(QStringLiteral("fraDeleteComments"), kDeleteComment),
        QStringLiteral("&Delete Names"));
    QTabBar* tabBar = sstSupervisorOperations_->tabBar();
    tabBar->setAccessibleName(QStringLiteral("Supervisor operations"));
    tabBar->setAccessibleDescription(
        QStringLiteral("Choose the operation with the arrow keys, or with Alt and R, V or D."));
    // eventFilter watches the tab bar's focus to colour the panel around it, and it may pass the
    // focus on to Execute.
    tabBar->installEventFilter(this);
    // The tab is the operation to execute: the wheel passing over it must not choose another.
    wheelOnlyWithFocus(tabBar);
    // Every tab change goes through tabChanged, which updates the help line and the client label
    // and may recheck a print option.
    connect(sstSupervisorOperations_, &QTabWidget::currentChanged, this,
            &frmSupervisorOptions::tabChanged);

    // The panel behind the tab control lights up while the tabs have the focus, like a
    // choice's.
    tabPanel_ = new HighlightPanel(frame());
    tabPanel_->setObjectName(QStringLiteral("sspMenuChoice2"));
    auto* tabPanelLayout = new QVBoxLayout(tabPanel_);
    tabPanelLayout->setContentsMargins(5, 5, 5, 5);
    tabPanelLayout->addWidget(sstSupervisorOperations_);

    auto* choicesColumn = new QVBoxLayout;
    choicesColumn->addWidget(choices().add(QStringLiteral("Execute Selection"),
                                           QStringLiteral("Perform the selected operation.")));
    choicesColumn->addWidget(
        choices().add(QStringLiteral("Go to Main Menu"),
                      QStringLiteral("Close the Utilities window returning to the Main Menu.")));
    choicesColumn->addStretch(1);
    // The menu reports the index of the chosen button; 0 runs the selected operation, and any
    // other index closes the screen with a false result.
    connect(&choices(), &MenuChoices::chosen, this, [this](int index) {
        if (index == kExecute)
            execute();
        else
            finish(false);
    });

    auto* left = new QVBoxLayout;
    left->addWidget(fraCurrentClient);
    left->addWidget(tabPanel_, 1);
    auto* layout = new QHBoxLayout(frame());
    layout->addLayout(left, 1);
    layout->addLayout(choicesColumn);

    // Keyboard order runs from the tab bar to the first print option, and from the summary
    // checkbox to Execute and then Main Menu.
    QWidget::setTabOrder(sstSupervisorOperations_->tabBar(), optPrintOption_[0]);
    QWidget::setTabOrder(chkSumPage_, choices().button(kExecute));
    QWidget::setTabOrder(choices().button(kExecute), choices().button(kMainMenu));
    body().setFrameLift(1000); // 500 twips above the centre
    body().fitFrame();
    // Execute has the focus when the screen opens, so Enter alone runs the currently selected
    // operation.
    choices().button(kExecute)->setFocus();
}

frmSupervisorOptions::~frmSupervisorOptions() {
    // The summary box belongs to this screen: reports made after it has gone are plain.
    reportOptions_ = ReportOptions{};
}

QWidget* frmSupervisorOptions::buildReportsTab() {
    auto* page = new QWidget;
    paintOnBlue(page);
    auto* fraReportOption = new QGroupBox(QStringLiteral("Choose Report Option"), page);
    fraReportOption->setObjectName(QStringLiteral("fraReportOption"));
    // The group holds each radio button's id, so idClicked passes 0, 1 or 2 straight to tabs_ as a
    // PrintOption.
    printOptions_ = new QButtonGroup(this);
    auto* options = new QVBoxLayout(fraReportOption);
    for (int i = 0; i < 3; ++i) {
        auto* option =
            new QRadioButton(QString::fromLatin1(kPrintOptionCaptions[i]), fraReportOption);
        option->setObjectName(QStringLiteral("optPrintOption%1").arg(i));
        option->setAccessibleDescription(kOptionHelp);
        // Each button is watched so that eventFilter can make it bold and show the option help
        // while it has the focus.
        option->installEventFilter(this);
        printOptions_->addButton(option, i);
        options->addWidget(option);
        optPrintOption_[std::size_t(i)] = option;
    }
    // Option 0 starts checked.
    optPrintOption_[0]->setChecked(true);
    connect(printOptions_, &QButtonGroup::idClicked, this,
            [this](int id) { tabs_.optionClicked(PrintOption(id)); });

    chkSumPage_ = new QCheckBox(QStringLiteral("One-page summary report"), fraReportOption);
    chkSumPage_->setObjectName(QStringLiteral("chkSumPage"));
    chkSumPage_->setAccessibleDescription(
        QStringLiteral("Every report made now ends with the one-page summary."));
    chkSumPage_->installEventFilter(this);
    // The choice takes effect in the shared options as soon as it is toggled, not on Execute; bold
    // text shows that it is on.
    connect(chkSumPage_, &QCheckBox::toggled, this, [this](bool on) {
        setBold(chkSumPage_, on);
        reportOptions_.summaryPage = on;
    });
    options->addSpacing(6);
    options->addWidget(chkSumPage_);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fraReportOption);
    layout->addStretch(1);
    return page;
}

// Builds the Verify Data and Delete Names pages: a blue page holding a group box, named by
// objectName, that holds a word-wrapped plain-text comment.
QWidget* frmSupervisorOptions::buildCommentsTab(const QString& objectName, const QString& text) {
    auto* page = new QWidget;
    paintOnBlue(page);
    auto* frame = new QGroupBox(QStringLiteral("Option Comments"), page);
    frame->setObjectName(objectName);
    auto* comment = new QLabel(text, frame);
    comment->setWordWrap(true);
    comment->setTextFormat(Qt::PlainText);
    comment->setMinimumWidth(360);
    (new QVBoxLayout(frame))->addWidget(comment);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch(1);
    return page;
}

void frmSupervisorOptions::activated() {
    // The base activation runs first. closing_ then keeps the refusal message from showing a
    // second time if the screen is activated again before it has finished closing.
    ModalScreen::activated();
    if (closing_)
        return;
    const SupervisorEntry entry = CheckSupervisorEntry(state());
    // Any entry state other than Ready shows its title and text in an information box and closes
    // the screen with a false result before any client name is shown.
    if (entry != SupervisorEntry::Ready) {
        closing_ = true;
        const SupervisorEntryMessage m = EntryMessage(entry);
        services_.prompts->message(Prompts::Icon::Information, toQString(m.title),
                                   toQString(m.text), QMessageBox::Ok);
        finish(false);
        return;
    }
    // The name text depends on the current tab, so it is set here and set again in tabChanged.
    lblNameDisplay_->setText(toQString(CurrentClientText(state(), tabs_.tab())));
}

void frmSupervisorOptions::tabChanged(int index) {
    const auto view = tabs_.show(SupervisorTab(index));
    // When tabs_.show gives no view, nothing on screen is updated.
    if (!view)
        return;
    msgPanel()->setText(toQString(view->help));
    lblNameDisplay_->setText(toQString(CurrentClientText(state(), tabs_.tab())));
    // When the view asks for it, the radio button of the print option that tabs_ kept is checked
    // again.
    if (view->reselectOption)
        optPrintOption_[std::size_t(tabs_.printOption())]->setChecked(true);
}

bool frmSupervisorOptions::eventFilter(QObject* watched, QEvent* e) {
    const bool in = e->type() == QEvent::FocusIn;
    const bool out = e->type() == QEvent::FocusOut;
    if (watched == sstSupervisorOperations_->tabBar() && (in || out)) {
        // The panel turns cyan while the tab bar has the focus and goes back to blue when the
        // focus leaves.
        tabPanel_->setColour(in ? kCyan : kBlue);
        // On a tab whose view sets focusToExecute, focus that enters the tab bar is passed
        // straight on to Execute; on other tabs the tab bar's keyboard hint is shown.
        if (in && ViewOfTab(tabs_.tab()).focusToExecute)
            choices().button(kExecute)->setFocus();
        else if (in)
            msgPanel()->setText(sstSupervisorOperations_->tabBar()->accessibleDescription());
    } else if (watched == chkSumPage_ && in) {
        msgPanel()->setText(chkSumPage_->accessibleDescription());
    } else if ((in || out) &&
               printOptions_->buttons().contains(qobject_cast<QAbstractButton*>(watched))) {
        setBold(static_cast<QWidget*>(watched), in);
        if (in)
            msgPanel()->setText(kOptionHelp);
    }
    // No event is consumed here; the base class sees every one.
    return ModalScreen::eventFilter(watched, e);
}

void frmSupervisorOptions::execute() {
    // The operation comes from tabs_, from the current tab together with the chosen print option.
    const SupervisorOperation operation = tabs_.operation();
    // The Secret Code is asked only for operations that need it; a wrong or cancelled code closes
    // the screen with a false result and runs nothing.
    if (NeedsSecretCode(operation) &&
        !AskSecretCode(*services_.prompts, *services_.settings, this, &state().log())) {
        finish(false);
        return;
    }
    Screens& screens = *services_.screens;
    switch (operation) {
    case SupervisorOperation::ViewReport:
        screens.open(ScreenId::ViewReport, this);
        break;
    case SupervisorOperation::PrintSelected:
        screens.open(ScreenId::PrintSelected, this);
        break;
    case SupervisorOperation::PrintAll:
        printAll();
        break;
    case SupervisorOperation::VerifyData:
        verify();
        break;
    case SupervisorOperation::DeleteNames:
        deleteNames();
        break;
    }
    // The screen closes with a true result after every operation that was run, including when a
    // failure was reported inside it.
    finish(true);
}

void frmSupervisorOptions::printAll() {
    // The run works on its own copy of the clients, on the print thread.
    ProgramState run = state();
    try {
        RunPrinting(services_, this, [&](const PrintRunSteps& steps) {
            return PrintAllReports(run, reportOptions_, steps);
        });
    } catch (const std::exception& e) {
        // Any std::exception from the run is shown to the user, and the screen goes on to close
        // normally.
        reportFailure(*services_.prompts, e);
    }
    // The current client reached by the run is copied back whether or not printing succeeded.
    state().CurrentClient = run.CurrentClient;
}

void frmSupervisorOptions::deleteNames() {
    Prompts& prompts = *services_.prompts;
    // No is the default: Enter alone must not delete every name.
    if (prompts.message(Prompts::Icon::Critical, QStringLiteral("WARNING!"), deleteNamesWarning(),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Reached only after Yes. If the deletion throws, the failure is reported and the completion
    // message is not shown.
    try {
        DeleteClientNames(state());
        prompts.message(Prompts::Icon::None, kProgramTitle,
                        QStringLiteral("Process complete. Press Enter to continue."),
                        QMessageBox::Ok);
    } catch (const std::exception& e) {
        reportFailure(prompts, e);
    }
}

void frmSupervisorOptions::verify() {
    // The current client, which must be on file.
    std::optional<ClientSession> client;
    try {
        // A ClientFileRefused from opening the session for editing is reported, and Verify is not
        // opened; other exceptions pass on to the caller.
        client.emplace(state(), ClientSession::Kind::Edit);
    } catch (const ClientFileRefused& e) {
        reportFailure(*services_.prompts, e);
        return;
    }
    // The session is handed to Verify by pointer and outlives that screen; when Verify reports
    // stored answers, this screen is marked as stored too.
    if (services_.screens->open(ScreenId::Verify, this, &*client).stored)
        setStored();
}

} // namespace qvoj
