/*
 * Runs the screen where the supervisor picks several clients from a list and prints their reports.
 * A read-only instructions box sits beside the list, sized to its text so it never scrolls, along
 * with three choices. "Print Selected" works on a copy of the program state on the print thread.
 * As each report is made, the list's current row moves to that client. Only the current client is
 * taken back from the copy afterwards. The Print button is enabled when the list has a current row
 * with text. This is checked again on activation, after Select All, and after every key or mouse
 * release in the list.
 */
#include "app/scoring/frmPrintSelected.h"

#include "app/scoring/PrintReport.h"
#include "app/shell/ClientListFrame.h"
#include "app/shell/ProgramServices.h"
#include "app/shell/ReportFailure.h"
#include "core/scoring/PrintRun.h"
#include "core/shell/ProgramState.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QGridLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

namespace qvoj {

namespace {

const QString kListHelp = QStringLiteral("Use up or down arrow keys or mouse to select client.");

// A choice's caption and its help line for the message panel.
struct Choice {
    const char* caption;
    const char* help;
};
// The order here is the order the buttons are added in, so the enum below gives each button's
// index.
constexpr Choice kChoices[] = {
    {"Print Selected", "Print selected client reports"},
    {"Select All", "Select all client reports for printing"},
    {"Return to Main Menu", "Cancel selections and printing."},
};
enum { kPrintSelected, kSelectAll, kReturn };

} // namespace

// Built once and used both to fill the box and to size it.
const QStringList& frmPrintSelected::instructions() {
    static const QStringList lines = {
        QStringLiteral("- Select the client names of the "),
        QStringLiteral("  reports you want to print by "),
        QStringLiteral("  clicking on them."),
        QStringLiteral("- Use the scroll bar to view more"),
        QStringLiteral("  names."),
        QStringLiteral("- If some of the names you have"),
        QStringLiteral("  selected scroll up or down out"),
        QStringLiteral("  of view, they are still selected "),
        QStringLiteral("  and will print."),
        QStringLiteral("- Click the \"Select All\" button to "),
        QStringLiteral("  select all the names in the list."),
        QStringLiteral("- Click the \"Print Selected\" button "),
        QStringLiteral("  to print all the reports you have "),
        QStringLiteral("  selected."),
        QStringLiteral("- Click the \"Return to Main Menu\" "),
        QStringLiteral("  button to cancel selections and "),
        QStringLiteral("  return to the Main Menu."),
    };
    return lines;
}

frmPrintSelected::frmPrintSelected(const ProgramServices& services, const ReportOptions& options,
                                   QWidget* parent)
    : ModalScreen(services.state, QStringLiteral("frmPrintSelected"),
                  QStringLiteral("Print Selected Reports"), parent),
      services_(services), options_(options) {
    fraClient_ = new ClientListFrame(frame(), msgPanel(), kListHelp);
    fraClient_->setMultiSelect(true);
    QListWidget* list = fraClient_->list();
    // Key releases reach the list itself and mouse releases reach its viewport, so both are
    // filtered.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);

    txtInstructions_ = new QPlainTextEdit(frame());
    txtInstructions_->setObjectName(QStringLiteral("txtInstructions"));
    txtInstructions_->setAccessibleName(QStringLiteral("Instructions"));
    txtInstructions_->setReadOnly(true);
    txtInstructions_->setFocusPolicy(Qt::NoFocus);
    txtInstructions_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtInstructions_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInstructions_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInstructions_->setPlainText(instructions().join(QLatin1Char('\n')));
    // The width is that of the widest line, since the box neither wraps nor scrolls.
    const QFontMetrics metrics(txtInstructions_->font());
    int widest = 0;
    for (const QString& line : instructions())
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The box does not scroll: it is as tall as its lines are laid out, which is more than the
    // font's whole-pixel line spacing times their number.
    const QTextDocument* text = txtInstructions_->document();
    qreal linesHeight = 0;
    for (QTextBlock line = text->begin(); line.isValid(); line = line.next())
        linesHeight += text->documentLayout()->blockBoundingRect(line).height();
    // The frame on both sides, the document margin on both sides, and 4 pixels to spare. For
    // instance, a frame width of 1 and a margin of 4 give 2+8+4 = 14 pixels.
    const int chrome = 2 * txtInstructions_->frameWidth() + 2 * int(text->documentMargin()) + 4;
    txtInstructions_->setFixedSize(widest + chrome, int(std::ceil(linesHeight)) + chrome);

    auto* column = new QVBoxLayout;
    for (const Choice& c : kChoices) {
        column->addWidget(
            choices().add(QString::fromLatin1(c.caption), QString::fromLatin1(c.help)));
    }
    // Keeps the three buttons together at the top of their column.
    column->addStretch(1);

    auto* grid = new QGridLayout(frame());
    grid->addWidget(fraClient_, 0, 0);
    grid->addWidget(txtInstructions_, 0, 1, Qt::AlignTop);
    grid->addLayout(column, 0, 2);
    // Tab goes from the list through the three buttons in the order they are shown.
    QWidget::setTabOrder(list, choices().button(kPrintSelected));
    QWidget::setTabOrder(choices().button(kPrintSelected), choices().button(kSelectAll));
    QWidget::setTabOrder(choices().button(kSelectAll), choices().button(kReturn));

    connect(&choices(), &MenuChoices::chosen, this, [this](int index) {
        switch (index) {
        case kPrintSelected:
            printSelected();
            break;
        case kSelectAll:
            // Selecting from code brings no key or mouse release, so the button is checked again
            // by hand.
            fraClient_->list()->selectAll();
            enablePrintSelected();
            break;
        default:
            finish(false);
            break;
        }
    });
    // The screen names no cancel choice: Esc does nothing, and the window's close button is
    // "Return to Main Menu".
    setWindowCloseChoice(kReturn);
    body().setFrameLift(1000); // 500 twips above the centre
    body().fitFrame();
}

void frmPrintSelected::activated() {
    ModalScreen::activated();
    // The list is refilled each time the screen is activated. Row 0 becomes current without being
    // selected (NoUpdate), so nothing is chosen until the supervisor picks.
    fraClient_->fill(state());
    QListWidget* list = fraClient_->list();
    if (list->count() > 0)
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    enablePrintSelected();
}

bool frmPrintSelected::eventFilter(QObject* watched, QEvent* e) {
    // Re-checked after every click and key in the list, once the list has dealt with it.
    if (e->type() == QEvent::KeyRelease || e->type() == QEvent::MouseButtonRelease)
        enablePrintSelected();
    return ModalScreen::eventFilter(watched, e);
}

void frmPrintSelected::enablePrintSelected() {
    QListWidgetItem* current = fraClient_->list()->currentItem();
    // A current row alone enables the button, even with nothing selected.
    choices().button(kPrintSelected)->setEnabled(current && !current->text().isEmpty());
}

void frmPrintSelected::printSelected() {
    const QList<int> chosen = fraClient_->selectedSlots();
    // With nothing selected, nothing is printed and the screen closes all the same.
    if (!chosen.isEmpty()) {
        QListWidget* list = fraClient_->list();
        const std::vector<int> chosenSlots(chosen.begin(), chosen.end());
        // The run works on its own copy of the clients, on the print thread.
        ProgramState run = state();
        try {
            RunPrinting(
                services_, this,
                [&](const PrintRunSteps& steps) {
                    // The run reads and changes only `run`, not the screens' state.
                    return PrintReportsInTwoPasses(run, chosenSlots, options_, steps);
                },
                [list](int slot) {
                    for (int row = 0; row < list->count(); ++row)
                        if (ClientListFrame::slotOf(list->item(row)) == slot)
                            list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
                });
        } catch (const std::exception& e) {
            // A run that threw is reported in a box, and the screen still closes below.
            reportFailure(*services_.prompts, e);
        }
        // Only the current client is copied back from the run's copy; its other changes are
        // dropped. This happens after a failure too.
        state().CurrentClient = run.CurrentClient;
    }
    finish(true);
}

} // namespace qvoj
