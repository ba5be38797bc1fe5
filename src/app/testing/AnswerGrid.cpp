/*
 * A fixed-size QTableWidget showing one row per item: a label column, then one column per answer
 * choice. Selection, editing, tab navigation and most cursor keys are switched off. Keys, clicks
 * and focus changes are turned into signals for the owner, which then calls paintRow and
 * showCursor to show the resulting state. Rows in the public methods and signals count from 1; the
 * table's own rows count from 0.
 */
#include "app/testing/AnswerGrid.h"

#include "app/shell/Module1.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace qvoj {

namespace {

// Navy for the item labels and unchosen cells, green for a chosen answer; cyan and white are
// the ones every screen uses.
const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 255, 0);

// Added to each column's text width so the text does not touch the cell borders.
constexpr int kCellPadding = 12;

} // namespace

// Column 0 holds the item label, hence choices + 1 columns. There is one row per entry of items.
AnswerGrid::AnswerGrid(const std::vector<int>& items, int choices, int visibleRows, QWidget* parent)
    : QTableWidget(int(items.size()), choices + 1, parent), choices_(choices) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With tab navigation off, Tab leaves the grid for the next widget in the tab order instead of
    // moving between cells.
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrap(false);
    verticalHeader()->hide();

    // The heading row: "Num", then the answer codes.
    QStringList headings{QStringLiteral("Num")};
    for (int k = 1; k <= choices; ++k)
        headings << QString::number(k);
    setHorizontalHeaderLabels(headings);
    QHeaderView* header = horizontalHeader();
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);

    const QFontMetrics fm(font());
    // The label column fits whichever is wider, the heading or the sample label text.
    const int numWidth = std::max(fm.horizontalAdvance(QStringLiteral("Num")),
                                  fm.horizontalAdvance(QStringLiteral("149."))) +
                         kCellPadding;
    const int answerWidth = fm.horizontalAdvance(QStringLiteral("X")) + kCellPadding;
    setColumnWidth(0, numWidth);
    for (int k = 1; k <= choices; ++k)
        setColumnWidth(k, answerWidth);
    // frmNewEntry's visibleRows uses the same height formula; the two must stay in step for its
    // row count to fit the screen.
    const int rowHeight = fm.height() + 6;
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    for (int row = 0; row < rowCount(); ++row) {
        auto* label =
            new QTableWidgetItem(QString::number(items[std::size_t(row)]) + QLatin1Char('.'));
        label->setBackground(kWhite);
        label->setForeground(kNavy);
        setItem(row, 0, label);
        for (int k = 1; k <= choices; ++k) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignCenter);
            setItem(row, k, cell);
        }
    }

    // With 40 items and visibleRows 20, 20 rows are shown and room for the scroll bar is added.
    // With 10 items, 10 rows are shown and no scroll bar width is added.
    const int shownRows = std::min(rowCount(), visibleRows);
    // The horizontal scroll bar is off, so the width must hold every column plus the frame on both
    // sides.
    int width = numWidth + choices * answerWidth + 2 * frameWidth();
    if (shownRows < rowCount())
        width += verticalScrollBar()->sizeHint().width();
    const int height = header->sizeHint().height() + shownRows * rowHeight + 2 * frameWidth();
    setFixedSize(width, height);
}

void AnswerGrid::paintRow(int row, int chosenColumn, bool current, const QString& said) {
    // Converts the 1-based row to the table's row. Callers must pass 1..rowCount().
    item(row - 1, 0)->setData(Qt::AccessibleTextRole, said);
    for (int k = 1; k <= choices_; ++k) {
        QTableWidgetItem* cell = item(row - 1, k);
        const bool chosen = k == chosenColumn;
        cell->setText(chosen ? QStringLiteral("X") : QString());
        // The cursor row wins over a chosen answer: a chosen cell on the cursor row is cyan, and
        // its "X" is black.
        cell->setBackground(current ? kCyan : chosen ? kGreen : kWhite);
        cell->setForeground(current || chosen ? QColor(Qt::black) : kNavy);
    }
}

void AnswerGrid::showCursor(int row) {
    const QModelIndex index = model()->index(row - 1, 0);
    // NoUpdate moves the current index without selecting anything, matching NoSelection, so a
    // screen reader follows the cursor.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void AnswerGrid::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Emits true for Down and false for Up. The grid itself does not move the cursor; the
        // owner decides and repaints.
        emit arrowPressed(e->key() == Qt::Key_Down);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return; // answers are chosen by digit only, and the cursor moves by rows
    default:
        break;
    }
    // Enter, Esc and Backspace carry text and so go out here. Only the first character of the text
    // is sent. Keys held with Ctrl, Alt or Meta skip this branch.
    if (!e->text().isEmpty() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        emit characterTyped(e->text().front(), e->isAutoRepeat());
        return;
    }
    QWidget::keyPressEvent(e); // not this grid's: shortcuts and the like
}

void AnswerGrid::mousePressEvent(QMouseEvent* e) {
    // The base press handler is not called, so the view never changes its current cell on its own;
    // the focus is taken here explicitly.
    setFocus(Qt::MouseFocusReason);
    const int row = rowAt(e->position().toPoint().y());
    // rowAt gives -1 below the last row, and such a click emits nothing.
    if (row >= 0)
        emit rowClicked(row + 1);
}

// Left empty so that dragging with the button held does not move the view's current cell.
void AnswerGrid::mouseMoveEvent(QMouseEvent*) {}

void AnswerGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click counts as one more press on the row.
    mousePressEvent(e);
}

void AnswerGrid::focusInEvent(QFocusEvent* e) {
    // The base handler runs first so the view's focus state is updated before the owner reacts.
    QTableWidget::focusInEvent(e);
    emit focusEntered();
}

void AnswerGrid::focusOutEvent(QFocusEvent* e) {
    QTableWidget::focusOutEvent(e);
    emit focusLeft();
}

} // namespace qvoj
