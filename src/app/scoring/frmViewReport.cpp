/*
 * Runs the screen that shows the current client's report and lets the supervisor print it or save
 * it as a PDF. Each activation scores the client, reads the report file into report_, and shows it
 * in a read-only fixed-pitch box with at least 80 columns. Both printing and the PDF use report_,
 * the bytes on screen, rather than reading the file again. The PDF path comes from a function that
 * can be passed in, or from a save dialog otherwise. The arrow and page keys, pressed while a
 * button has the focus, are passed on to the report so it scrolls. Views and saves are recorded in
 * the activity log.
 */
#include "app/scoring/frmViewReport.h"

#include "app/scoring/PrintReport.h"
#include "app/shell/ProgramServices.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/SaveFileDialog.h"
#include "app/shell/TextBridge.h"
#include "core/scoring/PrintRun.h"
#include "core/scoring/ScoreAndReport.h"
#include "render/ReportPageRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace qvoj {

namespace {

constexpr double kViewerFontPoints = 9.0;

// These keys move through the report even while a button has the focus.
bool scrollsTheReport(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

// Used when the screen is built without an askPdfFile.
QString askWithFileDialog(QWidget* parent, const QString& suggested) {
    return AskSaveFileName(parent, QStringLiteral("Save as PDF"),
                           QStringLiteral("PDF documents (*.pdf)"), QStringLiteral("pdf"),
                           suggested);
}

// What the box shows: the report less its last character (the final line feed), as the
// viewer always read it, with the file's CR LF line ends as the box's own; the CR the last
// line is left with would show as one more, empty line.
QString shownText(const std::string& report) {
    // For example, "A\r\nB\r\n" loses its final "\n" to give "A\r\nB\r". That becomes "A\nB\r" and
    // then "A\nB". An empty report stays empty.
    QString shown = toQString(report.empty() ? report : report.substr(0, report.size() - 1));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith(QLatin1Char('\r')))
        shown.chop(1);
    return shown;
}

} // namespace

frmViewReport::frmViewReport(const ProgramServices& services, const ReportOptions& options,
                             QWidget* parent, AskPdfFile askPdfFile)
    : ModalScreen(services.state, QStringLiteral("frmViewReport"), QStringLiteral("Client Report"),
                  parent, false),
      services_(services), options_(options),
      askPdfFile_(askPdfFile ? std::move(askPdfFile) : AskPdfFile(askWithFileDialog)) {
    Text1_ = new QPlainTextEdit(frame());
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setAccessibleName(QStringLiteral("Report"));
    Text1_->setAccessibleDescription(
        QStringLiteral("The client's report. Use the arrow and page keys to scroll it."));
    Text1_->setReadOnly(true);
    Text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1_->setFont(ReportPageRenderer::reportFont(kViewerFontPoints));
    // The box is read-only, but text can still be selected by mouse and keyboard.
    Text1_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Room for the report's 80 columns beside the scroll bar, and as many lines as the screen
    // has room for.
    const QFontMetrics metrics(Text1_->font());
    // The font is fixed-pitch, so kReportColumns copies of one letter measure the report's width.
    const int columns = metrics.horizontalAdvance(QString(kReportColumns, QLatin1Char('M')));
    const int chrome = 2 * Text1_->frameWidth() + 2 * int(Text1_->document()->documentMargin()) +
                       Text1_->verticalScrollBar()->sizeHint().width() + 4;
    Text1_->setMinimumWidth(columns + chrome);
    const QScreen* screen = this->screen();
    // The available screen height less 190 pixels, or 500 with no screen, kept between 16 and 46
    // lines. For example, 1040 pixels leaves 850, which with a 17-pixel line spacing is clamped to
    // 782.
    const int roomForLines = screen ? screen->availableGeometry().height() - 190 : 500;
    Text1_->setMinimumHeight(
        std::clamp(roomForLines, 16 * metrics.lineSpacing(), 46 * metrics.lineSpacing()));

    // Each button is auto-default, has its accessible name without the '&' mnemonic, and is
    // filtered so that scrolling keys reach the report.
    const auto button = [this](const QString& name, const QString& caption,
                               const QString& description) {
        auto* b = new QPushButton(caption, frame());
        b->setObjectName(name);
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        b->setAccessibleDescription(description);
        b->setAutoDefault(true);
        b->installEventFilter(this);
        return b;
    };
    cmdPrintReport_ = button(QStringLiteral("cmdPrintReport"), QStringLiteral("&Print Report"),
                             QStringLiteral("Print this report."));
    cmdSaveAsPdf_ = button(QStringLiteral("cmdSaveAsPdf"), QStringLiteral("&Save as PDF..."),
                           QStringLiteral("Save this report as a PDF document."));
    cmdCancel_ = button(QStringLiteral("cmdCancel"), QStringLiteral("&Close"),
                        QStringLiteral("Close the report and return."));
    connect(cmdPrintReport_, &QPushButton::clicked, this, &frmViewReport::printReport);
    connect(cmdSaveAsPdf_, &QPushButton::clicked, this, &frmViewReport::saveAsPdf);
    // Closing finishes the screen with true.
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { finish(true); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrintReport_);
    buttons->addWidget(cmdSaveAsPdf_);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(frame());
    layout->addWidget(Text1_, 1);
    layout->addLayout(buttons);
    body().setFrameLift(1000); // 500 twips above the centre
    body().fitFrame();
    cmdPrintReport_->setFocus();
}

// The folder is Documents, or the home folder when Documents is not known or does not exist. For
// example, slot 7 gives "QVOJ-client-7-" followed by the day as yyyy-MM-dd and ".pdf".
QString frmViewReport::suggestedPdfName(int slot, const QDate& day) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("QVOJ-client-%1-%2.pdf")
                                     .arg(slot)
                                     .arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
}

void frmViewReport::activated() {
    ModalScreen::activated();
    // Scoring and writing the report can take a moment.
    WaitCursor();
    try {
        // The client is scored and its report written, then the report file is read into report_.
        // A failure restores the cursor, shows the box, and closes the screen with false.
        ScoreAndReport(state(), options_);
        report_ = ReadReportFile(state());
    } catch (const std::exception& e) {
        NormalCursor();
        reportFailure(*services_.prompts, e);
        finish(false);
        return;
    }
    Text1_->setPlainText(shownText(report_));
    // Recorded only once the report is actually shown.
    state().log().record(ReportViewed{ClientRef(state().CurrentClient, state().current())});
    NormalCursor();
}

bool frmViewReport::eventFilter(QObject* watched, QEvent* e) {
    // The filter is installed only on the buttons, so this handles keys pressed on a button.
    if (e->type() == QEvent::KeyPress && watched != Text1_) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (scrollsTheReport(key->key())) {
            Text1_->setFocus();
            // A copy of the key is sent to the report, which now has the focus. Returning true
            // keeps it from the button, and later keys go straight to the report.
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
            QCoreApplication::sendEvent(Text1_, &again);
            return true;
        }
    }
    return ModalScreen::eventFilter(watched, e);
}

// PrintReport shows any failure itself; whether the job was taken is not used here.
void frmViewReport::printReport() {
    // The report on screen, byte for byte: REPORT.PRN may have been written again meanwhile.
    PrintReport(services_, state().CurrentClient, report_, this);
}

void frmViewReport::saveAsPdf() {
    const QString path =
        askPdfFile_(this, suggestedPdfName(state().CurrentClient, QDate::currentDate()));
    // An empty path means no file was chosen, so nothing is written.
    if (path.isEmpty())
        return;
    WaitCursor();
    try {
        // One sheet is made per form-feed part of the shown report, titled as the printed job
        // would be.
        ReportPageRenderer().savePdf(SplitReportPages(report_),
                                     QString::fromStdString(PrintJobTitle(state().CurrentClient)),
                                     QFile::encodeName(path).toStdString(), *state().files);
    } catch (const std::exception& e) {
        NormalCursor();
        reportFailure(*services_.prompts, e);
        return;
    }
    // The file's name stays out of the log: the user may have named it after the client.
    state().log().record(ReportSavedAsPdf{ClientRef(state().CurrentClient, state().current())});
    // The cursor is restored only after a successful save; the failure path above restores it on
    // its own.
    NormalCursor();
}

} // namespace qvoj
