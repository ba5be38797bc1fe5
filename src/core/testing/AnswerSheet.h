#pragma once
// Keying a paper answer sheet (the screen frmNewEntry): the 149 items laid out as one grid per
// answer format, in the order each format first occurs in the bank's "English" table; a row
// per item, a column per answer. The supervisor types the answer's digit on a row; the digit
// is stored and the cursor goes on to the next row, past a grid's last row to the first row
// of the next grid. Everything here is what a key does; the screen paints the result.
#include "core/shell/Presses.h"
#include "core/testing/TestSpec.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

class QuestionTable;

// What a grid of a format shows and says: its key legend on the help line and the name of
// each answer (code 1 first) for screen readers.
struct AnswerFormatText {
    AnswerType type;
    const char* legend;
    std::array<const char*, 5> answers; // the first choiceCount(type) are used
};
const AnswerFormatText& formatText(AnswerType type);

// The answer format of items 1..149 (entry 0 is item 1), from the bank's "English" table.
// The grids are built from it, so a damaged table would store answers under the wrong items:
// the table must hold exactly 149 rows with ID 1 to 149 in order, and each item's format must
// offer as many answers as its section has (what the verification and the scoring read).
// Throws QuestionBankError naming the bank and what is wrong.
std::vector<AnswerType> AnswerSheetFormats(const QuestionTable& english,
                                           const std::string& bankPath);
// The same, reading the bank at `bankPath`.
std::vector<AnswerType> ReadAnswerSheetFormats(const std::string& bankPath);

// A row of a grid: grid 0 first; row 1 is the first item (row 0 is the heading row).
struct GridPosition {
    int grid = 0;
    int row = 1;
    bool operator==(const GridPosition&) const = default;
};

class AnswerSheet {
public:
    struct Grid {
        AnswerType type;
        int choices;
        std::vector<int> items; // row r holds items[r - 1]
    };

    // `formats[i]` is the format of item i + 1. Every answer starts as "0".
    explicit AnswerSheet(const std::vector<AnswerType>& formats);

    const std::vector<Grid>& grids() const { return grids_; }
    int rowCount(int grid) const;
    int itemAt(GridPosition p) const;
    GridPosition positionOf(int item) const;

    // The answer codes, item 1 first: one character per item, as the record holds them.
    void loadAnswers(std::string_view answers);
    const std::string& answers() const { return answers_; }
    char code(int item) const { return answers_[static_cast<std::size_t>(item - 1)]; }
    // The answer column (1..choices) that shows the item's "X", or 0 for none (no answer, or
    // a code the grid has no column for).
    int chosenColumn(int item) const;
    // What a screen reader says for the item's row: "Item 12: False", "Item 12: no answer".
    std::string describeItem(int item) const;

    // The row with the cursor, and each grid's remembered row (restored when the grid gets
    // the focus again). Every grid starts on row 1, the cursor in grid 0.
    GridPosition cursor() const { return cursor_; }
    int rememberedRow(int grid) const { return remembered_.at(static_cast<std::size_t>(grid)); }
    // The focus arrives in a grid: the cursor goes to its remembered row.
    void enterGrid(int grid);
    // The focus leaves a grid: its current row is remembered.
    void leaveGrid(int grid);
    // A row chosen with the mouse.
    void moveTo(GridPosition p);

    // What a key did. `from` and `to` are the cursor before and after; a key that stores a
    // code stores it for the item of `from`.
    struct KeyResult {
        bool beep = false;
        bool stored = false;
        GridPosition from;
        GridPosition to;
        bool gridChanged() const { return from.grid != to.grid; }
    };
    // A typed character: a digit the grid takes ("0" to its number of answers) is stored and
    // the cursor moves on as with Down; anything else beeps and changes nothing.
    KeyResult typeCharacter(char c);
    // A key as the screen received it: a held key's repeat stores nothing and says nothing
    // (a held digit answers the row it went down on, not every row it would pass).
    KeyResult typeCharacter(const Keystroke& key);
    // Down: the next row, past the last row to row 1 of the next grid; on the very last row
    // the cursor stays and it beeps.
    KeyResult down();
    // Up: the row before, from row 1 to the last row of the grid before; on row 1 of the
    // first grid it beeps.
    KeyResult up();

    // Whether a grid of `choices` answers takes the typed character.
    static bool takesDigit(int choices, char c);

private:
    KeyResult moveCursor(GridPosition to, bool beep);

    std::vector<Grid> grids_;
    std::vector<GridPosition> positions_; // entry i: item i + 1
    std::string answers_;
    std::vector<int> remembered_;
    GridPosition cursor_;
};

} // namespace qvoj
