#pragma once
// One grid of the answer sheet (grdResponsesN): a row per item, "Num" and a column per answer.
// It paints what it is told and hands its keys to the screen; which key does what is the
// core's (core/testing/AnswerSheet.h).
#include <QTableWidget>

namespace qvoj {

class AnswerGrid : public QTableWidget {
    Q_OBJECT
public:
    // `items`: the item numbers, row 1 first. `visibleRows`: rows shown before it scrolls.
    AnswerGrid(const std::vector<int>& items, int choices, int visibleRows,
               QWidget* parent = nullptr);

    int choices() const { return choices_; }

    // Row 1.. of the grid: the chosen column (0 for none) shows a green "X", and the row with
    // the cursor has cyan answer cells. `said` is what a screen reader says for the row.
    void paintRow(int row, int chosenColumn, bool current, const QString& said);
    // The row with the cursor: made the grid's current cell (column 0, which a screen reader
    // reads) and scrolled into view.
    void showCursor(int row);

signals:
    // A key that types a character (Enter, Esc and Backspace too); `repeat` when it is a held
    // key's repeat.
    void characterTyped(QChar c, bool repeat);
    void arrowPressed(bool down);
    void rowClicked(int row);
    void focusEntered();
    void focusLeft();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int choices_;
};

} // namespace qvoj
