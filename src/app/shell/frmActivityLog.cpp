/*
 * Shows the activity log read-only: on first activation it reads every log of the data location
 * into a LogViewer, puts the chain's verdict in a label and the client choices in the combo, and
 * shows the first choice. LogTableModel hands the viewer's rows to the table as they are drawn;
 * picking a client calls choose on the viewer and resets the model, and the current row's full
 * text goes to the box below. Digits typed in the combo select a client through the viewer, and
 * Save as CSV writes the viewer's CSV to a path asked through askCsvFile_.
 */
#include "app/shell/frmActivityLog.h"

#include "app/shell/FocusRules.h"
#include "app/shell/Module1.h"
#include "app/shell/ProgramServices.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/SaveFileDialog.h"
#include "core/audit/LogViewer.h"
#include "core/base/SafeWrite.h"
#include "core/shell/ProgramState.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace qvoj {

namespace {

// Choice indexes, in the order the two buttons are added to choices().
enum { kSaveAsCsv, kReturn };

const QString kSaveHelp = QStringLiteral("Save the lines shown as a spreadsheet file (CSV).");
const QString kReturnHelp = QStringLiteral("Close the activity log and return to the Main Menu.");
const QString kClientHelp =
    QStringLiteral("Choose whose lines to show with the arrow keys, or type a client's number.");
const QString kLinesHelp =
    QStringLiteral("The log's lines, newest first. Use the arrow and page keys to choose one.");
const QString kLineHelp = QStringLiteral("The line chosen, in full.");

// The log's texts are UTF-8, as its lines are: not the client records' single bytes.
QString shown(const std::string& utf8) {
    // fromStdString reads the bytes as UTF-8, unlike toQString, which goes through the single-byte
    // text conversion.
    return QString::fromStdString(utf8);
}

QString askWithFileDialog(QWidget* parent, const QString& suggested) {
    return AskSaveFileName(parent, QStringLiteral("Save as CSV"),
                           QStringLiteral("Spreadsheet files (*.csv)"), QStringLiteral("csv"),
                           suggested);
}

} // namespace

// The lines the viewer shows, as the table's rows; asked for only as they are drawn, so a long
// log fills the table at once.
class LogTableModel : public QAbstractTableModel {
public:
    explicit LogTableModel(QObject* parent) : QAbstractTableModel(parent) {}

    // The viewer is borrowed from frmActivityLog::viewer_; the reset makes the view ask again for
    // counts and cells after the viewer's chosen client changes.
    void show(const LogViewer* viewer) {
        beginResetModel();
        viewer_ = viewer;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        // A flat table: only the invisible root has children, and there are none before a viewer
        // is shown.
        return parent.isValid() || !viewer_ ? 0 : int(viewer_->rows().size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(LogViewer::columns().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!viewer_ || !index.isValid() || role != Qt::DisplayRole)
            return {};
        // The row's cells are built anew for each cell drawn; only the one asked for is returned.
        const std::vector<std::string> cells =
            LogViewer::cells(viewer_->rows().at(std::size_t(index.row())));
        return shown(cells.at(std::size_t(index.column())));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return shown(LogViewer::columns().at(std::size_t(section)));
    }

private:
    const LogViewer* viewer_ = nullptr;
};

frmActivityLog::frmActivityLog(const ProgramServices& services, QWidget* parent,
                               AskCsvFile askCsvFile)
    : ModalScreen(services.state, QStringLiteral("frmActivityLog"), QStringLiteral("Activity Log"),
                  parent),
      services_(services),
      askCsvFile_(askCsvFile ? std::move(askCsvFile) : AskCsvFile(askWithFileDialog)) {
    auto* lblClient = new QLabel(QStringLiteral("&Client:"), frame());
    lblClient->setObjectName(QStringLiteral("lblClient"));
    cmbClient_ = new QComboBox(frame());
    cmbClient_->setObjectName(QStringLiteral("cmbClient"));
    cmbClient_->setAccessibleName(QStringLiteral("Client"));
    cmbClient_->setAccessibleDescription(kClientHelp);
    cmbClient_->setMinimumContentsLength(32);
    lblClient->setBuddy(cmbClient_);
    wheelOnlyWithFocus(cmbClient_);

    lblChain_ = new QLabel(frame());
    lblChain_->setObjectName(QStringLiteral("lblChain"));
    lblChain_->setAccessibleName(QStringLiteral("The log's chain"));
    lblChain_->setTextFormat(Qt::PlainText);
    lblChain_->setWordWrap(true);

    model_ = new LogTableModel(this);
    grdLog_ = new QTableView(frame());
    grdLog_->setObjectName(QStringLiteral("grdLog"));
    grdLog_->setAccessibleName(QStringLiteral("Log lines"));
    grdLog_->setAccessibleDescription(kLinesHelp);
    grdLog_->setModel(model_);
    grdLog_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLog_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLog_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog_->setTabKeyNavigation(false);
    grdLog_->setWordWrap(false);
    grdLog_->setAlternatingRowColors(true);
    grdLog_->verticalHeader()->hide();
    grdLog_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdLog_->verticalHeader()->setDefaultSectionSize(grdLog_->fontMetrics().height() + 6);
    grdLog_->horizontalHeader()->setStretchLastSection(true);
    wheelOnlyWithFocus(grdLog_);

    auto* txtLine = new QPlainTextEdit(frame());
    txtLine->setObjectName(QStringLiteral("txtLine"));
    txtLine->setAccessibleName(QStringLiteral("Line"));
    txtLine->setAccessibleDescription(kLineHelp);
    txtLine->setReadOnly(true);
    txtLine->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    txtLine->setTabChangesFocus(true);

    // As large as the screen has room for, leaving room for the window's frame, the caption,
    // the chain's sentence, the line box, the choices and the help line.
    const QScreen* screen = this->screen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(800, 600);
    // Example: an available area of 1366×728 gives a grid of at least 980×348 (1226 clamped to
    // 980, 348 within 140..420); with no screen, 800×600 gives 660×220.
    grdLog_->setMinimumSize(std::clamp(room.width() - 140, 560, 980),
                            std::clamp(room.height() - 380, 140, 420));
    // Five lines of text, plus the frame and the document margin on both sides.
    txtLine->setFixedHeight(5 * txtLine->fontMetrics().lineSpacing() + 2 * txtLine->frameWidth() +
                            2 * int(txtLine->document()->documentMargin()));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(choices().add(QStringLiteral("Save as CSV"), kSaveHelp));
    buttons->addStretch(1);
    buttons->addWidget(choices().add(QStringLiteral("Return to Main Menu"), kReturnHelp));
    msgPanel()->reserveWidthFor({kSaveHelp, kReturnHelp, kClientHelp, kLinesHelp, kLineHelp});

    auto* top = new QHBoxLayout;
    top->addWidget(lblClient);
    top->addWidget(cmbClient_);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(frame());
    layout->addLayout(top);
    layout->addWidget(lblChain_);
    layout->addWidget(grdLog_, 1);
    layout->addWidget(txtLine);
    layout->addLayout(buttons);

    QWidget::setTabOrder(cmbClient_, grdLog_);
    QWidget::setTabOrder(grdLog_, txtLine);
    QWidget::setTabOrder(txtLine, choices().button(kSaveAsCsv));
    QWidget::setTabOrder(choices().button(kSaveAsCsv), choices().button(kReturn));
    // The filter puts each of these widgets' accessible descriptions into the help line on focus,
    // and catches digits typed in the client list.
    for (QWidget* w : {static_cast<QWidget*>(cmbClient_), static_cast<QWidget*>(grdLog_),
                       static_cast<QWidget*>(txtLine)})
        w->installEventFilter(this);

    connect(cmbClient_, &QComboBox::currentIndexChanged, this, &frmActivityLog::showClient);
    connect(grdLog_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, txtLine](const QModelIndex& current) {
                txtLine->setPlainText(
                    viewer_ && current.isValid()
                        ? shown(LogViewer::fullText(viewer_->rows().at(std::size_t(current.row()))))
                        : QString());
            });
    connect(&choices(), &MenuChoices::chosen, this, [this](int index) {
        if (index == kSaveAsCsv)
            saveAsCsv();
        else
            finish(true);
    });
    setCancelChoice(kReturn);
    body().fitFrame();
    cmbClient_->setFocus();
    // typeDigit receives this clock's elapsed milliseconds as each digit is typed.
    typingClock_.start();
}

frmActivityLog::~frmActivityLog() = default;

QString frmActivityLog::suggestedCsvName(int slot, const QDate& day) {
    // Documents folder when it exists, else home; e.g. slot 3 gives
    // QVOJ-activity-log-client-3-<yyyy-MM-dd>.csv, and slot 0 leaves out the client part.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString whose = slot == 0 ? QString() : QStringLiteral("-client-%1").arg(slot);
    return QDir(folder).filePath(QStringLiteral("QVOJ-activity-log%1-%2.csv")
                                     .arg(whose, day.toString(QStringLiteral("yyyy-MM-dd"))));
}

void frmActivityLog::activated() {
    ModalScreen::activated();
    // Later activations keep what was read: the log is read and the list filled only once.
    if (loaded_)
        return;
    loaded_ = true;
    // With no data location there is nothing to read, so the screen ends with a false result.
    if (state().DataPath.empty()) {
        services_.prompts->message(Prompts::Icon::Information, windowTitle(),
                                   QStringLiteral("No data location is open, so there is no "
                                                  "activity log to show."),
                                   QMessageBox::Ok);
        finish(false);
        return;
    }
    WaitCursor();
    try {
        viewer_ = std::make_unique<LogViewer>(ReadActivityLogs(*state().files, state().DataPath));
    } catch (const std::exception& e) {
        // The wait cursor goes before the failure is shown, and the screen ends unfinished.
        NormalCursor();
        reportFailure(*services_.prompts, e);
        finish(false);
        return;
    }
    const LogVerdict& verdict = viewer_->verdict();
    lblChain_->setText(shown(verdict.summary));
    // A verdict that does not hold turns the sentence red and bold and says so to screen readers.
    if (!verdict.holds) {
        lblChain_->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
        lblChain_->setAccessibleDescription(QStringLiteral("The log is not whole."));
    }
    {
        // Signals are held while filling, so each added item does not call showClient; the one
        // call after shows choice 0.
        const QSignalBlocker quiet(cmbClient_);
        for (const LogViewer::ClientChoice& c : viewer_->choices())
            cmbClient_->addItem(shown(c.label));
        cmbClient_->setCurrentIndex(0);
    }
    showClient(0);
    // Each column as wide as what it shows, the details taking the room that is left.
    grdLog_->horizontalHeader()->setStretchLastSection(false);
    grdLog_->resizeColumnsToContents();
    grdLog_->horizontalHeader()->setStretchLastSection(true);
    NormalCursor();
    choices().screenActivated();
}

void frmActivityLog::showClient(int index) {
    // An index of -1, as the combo reports when emptied, or a change before the log has been read
    // does nothing.
    if (!viewer_ || index < 0)
        return;
    viewer_->choose(std::size_t(index));
    model_->show(viewer_.get());
    // Making the first row current fills the line box through currentRowChanged.
    if (model_->rowCount({}) > 0)
        grdLog_->setCurrentIndex(model_->index(0, 0));
    // Nothing to save for a client with no lines.
    choices().button(kSaveAsCsv)->setEnabled(!viewer_->rows().empty());
}

bool frmActivityLog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // Any watched widget's accessible description becomes the help line when it takes focus.
        if (auto* w = qobject_cast<QWidget*>(watched))
            msgPanel()->setText(w->accessibleDescription());
    } else if (e->type() == QEvent::KeyPress && watched == cmbClient_ && viewer_) {
        // A client's number, typed: its lines, or a beep when the log names no such client.
        const auto* key = static_cast<QKeyEvent*>(e);
        const QString typed = key->text();
        if (typesCharacter(key) && typed.size() == 1 && typed.at(0) >= QLatin1Char('0') &&
            typed.at(0) <= QLatin1Char('9')) {
            // typeDigit gives the choice the digits so far name, or nothing; the key is consumed
            // either way, so the combo's own key search never acts on a digit.
            if (const auto found =
                    viewer_->typeDigit(char(typed.at(0).unicode()), typingClock_.elapsed()))
                cmbClient_->setCurrentIndex(int(*found));
            else
                services_.prompts->beep();
            return true;
        }
    }
    return ModalScreen::eventFilter(watched, e);
}

void frmActivityLog::saveAsCsv() {
    if (!viewer_)
        return;
    const QString path =
        askCsvFile_(this, suggestedCsvName(viewer_->choices().at(viewer_->chosen()).slot,
                                           QDate::currentDate()));
    // An empty path means the supervisor cancelled; nothing is written.
    if (path.isEmpty())
        return;
    WaitCursor();
    try {
        // A file, or a pipe or device the supervisor names, as every named target is written.
        WriteToTarget(*state().files, QFile::encodeName(path).toStdString(), viewer_->csv());
    } catch (const std::exception& e) {
        // Cursor first, then the report; nothing else changes on a failed save.
        NormalCursor();
        reportFailure(*services_.prompts, e);
        return;
    }
    NormalCursor();
}

} // namespace qvoj
