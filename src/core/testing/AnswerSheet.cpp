/*
 * Checks a bank's "English" table and derives each item's answer format, then groups the items
 * into one grid per format and carries out what each key does on those grids. The constructor
 * fills grids_ and its reverse map positions_ together, so itemAt and positionOf invert each
 * other. answers_ holds one code character per item, and cursor_ and remembered_ hold the focus.
 * Every key press goes through moveCursor, which records the row of the grid it leaves before
 * moveTo records the row it enters. typeCharacter stores the code for the row under the cursor and
 * then moves on exactly as down does.
 */
#include "core/testing/AnswerSheet.h"

#include "core/base/Text.h"
#include "core/testing/QuestionBank.h"

#include <algorithm>
#include <stdexcept>

namespace qvoj {

namespace {

// Looked up by the enum's numeric value in formatText, so the entries must stand in the enum's
// order; a value past the sixth entry makes at() throw std::out_of_range.
constexpr std::array<AnswerFormatText, 6> kFormatTexts = {{
    {AnswerType::TrueFalse, "0=No answer, 1=True, 2=False, Tab=Next grid", {"True", "False"}},
    {AnswerType::YesNo, "0=No answer, 1=Yes, 2=No, Tab=Next grid", {"Yes", "No"}},
    {AnswerType::Numbered4,
     "0=No answer, 1=1, 2=2,  3=3, 4=4, Tab=Next grid",
     {"1", "2", "3", "4"}},
    {AnswerType::Frequency4,
     "0=No answer, 1=Rare/Never, 2=Sometimes, 3=Often, 4=Very Often, Tab=Next grid",
     {"Rare/Never", "Sometimes", "Often", "Very Often"}},
    {AnswerType::TrueFalse5,
     "0=No answer, 1=True, 2=Mostly True, 3=Can't Decide, 4=Mostly False, 5=False, Tab=Next "
     "grid",
     {"True", "Mostly True", "Can't Decide", "Mostly False", "False"}},
    {AnswerType::Frequency5,
     "0=No answer, 1=Very Often, 2=Often, 3=Can't Decide, 4=Often, 5=Very Often, Tab=Next "
     "grid",
     {"Very Often", "Often", "Can't Decide", "Often", "Very Often"}},
}};

// Always throws. The message names the bank and ends by saying nothing was saved, because the
// caller stops before storing anything.
[[noreturn]] void unusable(const std::string& bankPath, const std::string& why) {
    throw QuestionBankError("The question bank " + bankPath +
                            " cannot be used for keying an answer sheet: " + why +
                            " Nothing was saved.");
}

} // namespace

const AnswerFormatText& formatText(AnswerType type) {
    return kFormatTexts.at(static_cast<std::size_t>(type));
}

std::vector<AnswerType> AnswerSheetFormats(const QuestionTable& english,
                                           const std::string& bankPath) {
    // A row count other than kItems is rejected before any row is read, so the loop below may
    // index rows 0 to kItems - 1 freely.
    if (english.rowCount() != kItems)
        unusable(bankPath, "its \"English\" table has " + std::to_string(english.rowCount()) +
                               " rows, not one for each of the " + std::to_string(kItems) +
                               " items.");
    std::vector<AnswerType> formats;
    formats.reserve(kItems);
    for (int item = 1; item <= kItems; ++item) {
        const int row = item - 1;
        // The ID is trimmed and then compared as decimal text: " 7" passes for item 7, but "07"
        // does not.
        const std::string id = trimBlanks(english.field(row, "ID"));
        if (id != std::to_string(item))
            unusable(bankPath, "row " + std::to_string(item) + " of its \"English\" table has ID " +
                                   (id.empty() ? std::string("(none)") : id) +
                                   "; the rows must be items 1 to 149 in order.");
        const AnswerType type = DeriveAnswerType(english.field(row, "Answer2"));
        const int section = sectionOf(item);
        // The format's number of answers must equal the maximum code allowed in the item's
        // section, so every code the grid accepts is one the verification and the scoring also
        // accept.
        if (choiceCount(type) != kMaxAnswerCode[static_cast<std::size_t>(section)])
            unusable(bankPath,
                     "item " + std::to_string(item) + " has " + std::to_string(choiceCount(type)) +
                         " answers, but the items of section " + std::to_string(section) +
                         " have " +
                         std::to_string(kMaxAnswerCode[static_cast<std::size_t>(section)]) + ".");
        formats.push_back(type);
    }
    return formats;
}

std::vector<AnswerType> ReadAnswerSheetFormats(const std::string& bankPath) {
    const QuestionBank bank(bankPath);
    return AnswerSheetFormats(bank.readTable("English"), bankPath);
}

// Grids appear in the order their format first occurs. For example, formats {TrueFalse, YesNo,
// TrueFalse} give grid 0 holding items 1 and 3 and grid 1 holding item 2, with positions {0,1},
// {1,1} and {0,2}.
AnswerSheet::AnswerSheet(const std::vector<AnswerType>& formats) : answers_(formats.size(), '0') {
    if (formats.empty())
        throw std::invalid_argument("an answer sheet needs at least one item");
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const AnswerType type = formats[i];
        auto grid = std::find_if(grids_.begin(), grids_.end(),
                                 [type](const Grid& g) { return g.type == type; });
        if (grid == grids_.end()) {
            grids_.push_back(Grid{type, choiceCount(type), {}});
            grid = grids_.end() - 1;
        }
        grid->items.push_back(static_cast<int>(i) + 1);
        // The row is the grid's item count after the push, so rows start at 1, matching itemAt's
        // items[row - 1].
        positions_.push_back(GridPosition{static_cast<int>(grid - grids_.begin()),
                                          static_cast<int>(grid->items.size())});
    }
    remembered_.assign(grids_.size(), 1);
}

int AnswerSheet::rowCount(int grid) const {
    return static_cast<int>(grids_.at(static_cast<std::size_t>(grid)).items.size());
}

int AnswerSheet::itemAt(GridPosition p) const {
    return grids_.at(static_cast<std::size_t>(p.grid))
        .items.at(static_cast<std::size_t>(p.row - 1));
}

GridPosition AnswerSheet::positionOf(int item) const {
    return positions_.at(static_cast<std::size_t>(item - 1));
}

void AnswerSheet::loadAnswers(std::string_view answers) {
    // A shorter string is padded with '0' and a longer one is cut to the sheet's size. For
    // example, "12" on a 149-item sheet sets items 1 and 2 and leaves the rest at '0'.
    for (std::size_t i = 0; i < answers_.size(); ++i)
        answers_[i] = i < answers.size() ? answers[i] : '0';
}

int AnswerSheet::chosenColumn(int item) const {
    const char c = code(item);
    const int choices = grids_[static_cast<std::size_t>(positionOf(item).grid)].choices;
    // '0', and any code above the grid's choices, gives 0. For example, code '5' in a 4-answer
    // grid shows no X.
    return c >= '1' && c <= '0' + choices ? c - '0' : 0;
}

std::string AnswerSheet::describeItem(int item) const {
    const int column = chosenColumn(item);
    const AnswerType type = grids_[static_cast<std::size_t>(positionOf(item).grid)].type;
    return "Item " + std::to_string(item) + ": " +
           (column == 0
                ? std::string("no answer")
                : std::string(formatText(type).answers[static_cast<std::size_t>(column - 1)]));
}

void AnswerSheet::enterGrid(int grid) {
    cursor_ = GridPosition{grid, rememberedRow(grid)};
}

void AnswerSheet::leaveGrid(int grid) {
    // Only the grid that holds the cursor has its row remembered; leaving any other grid changes
    // nothing.
    if (cursor_.grid == grid)
        remembered_[static_cast<std::size_t>(grid)] = cursor_.row;
}

void AnswerSheet::moveTo(GridPosition p) {
    // An out-of-range position is ignored and the cursor stays where it was.
    if (p.grid < 0 || p.grid >= static_cast<int>(grids_.size()) || p.row < 1 ||
        p.row > rowCount(p.grid))
        return;
    cursor_ = p;
    remembered_[static_cast<std::size_t>(p.grid)] = p.row;
}

bool AnswerSheet::takesDigit(int choices, char c) {
    // '0' is accepted as well, so typing it clears a row back to "no answer".
    return c >= '0' && c <= '0' + choices;
}

AnswerSheet::KeyResult AnswerSheet::moveCursor(GridPosition to, bool beep) {
    KeyResult r;
    r.from = cursor_;
    r.to = to;
    r.beep = beep;
    // The grid being left keeps its row before moveTo records the row in the grid being entered.
    // When `to` equals the cursor, both writes store the same row.
    remembered_[static_cast<std::size_t>(r.from.grid)] = r.from.row;
    moveTo(to);
    return r;
}

AnswerSheet::KeyResult AnswerSheet::down() {
    const int lastGrid = static_cast<int>(grids_.size()) - 1;
    if (cursor_.row < rowCount(cursor_.grid))
        return moveCursor({cursor_.grid, cursor_.row + 1}, false);
    if (cursor_.grid < lastGrid)
        return moveCursor({cursor_.grid + 1, 1}, false);
    return moveCursor(cursor_, true);
}

AnswerSheet::KeyResult AnswerSheet::up() {
    if (cursor_.row > 1)
        return moveCursor({cursor_.grid, cursor_.row - 1}, false);
    if (cursor_.grid > 0)
        return moveCursor({cursor_.grid - 1, rowCount(cursor_.grid - 1)}, false);
    return moveCursor(cursor_, true);
}

AnswerSheet::KeyResult AnswerSheet::typeCharacter(const Keystroke& key) {
    if (!key.repeat)
        return typeCharacter(key.character);
    KeyResult r;
    r.from = r.to = cursor_;
    return r;
}

AnswerSheet::KeyResult AnswerSheet::typeCharacter(char c) {
    // A rejected character beeps, stores nothing and leaves the cursor in place.
    const Grid& grid = grids_[static_cast<std::size_t>(cursor_.grid)];
    if (!takesDigit(grid.choices, c)) {
        KeyResult r;
        r.beep = true;
        r.from = r.to = cursor_;
        return r;
    }
    answers_[static_cast<std::size_t>(itemAt(cursor_) - 1)] = c;
    // Because from is the row just typed on, the stored code belongs to from's item. On the very
    // last row, down also beeps even though the code was stored.
    KeyResult r = down();
    r.stored = true;
    return r;
}

} // namespace qvoj
