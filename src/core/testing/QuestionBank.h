#pragma once
// The question bank QVOJ.mdb: an SQLite database with one table per presentation language,
// one row per item. The program only reads it. Each read opens the file read-only, takes what
// it needs and closes it again, so nothing holds the file while the client answers.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

// The bank cannot be used: missing file, not a database, no such table or field, no
// current row. The message names the file.
class QuestionBankError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The rows of one table in their natural (stored) order, with a current row that moves
// forward and backward the way the presentation walks the items. Fields are found by name
// without regard to case; a null reads as empty. Text is Windows-1252.
class QuestionTable {
public:
    QuestionTable(std::string bankPath, std::string name, std::vector<std::string> fields,
                  std::vector<std::vector<std::string>> rows);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& fieldNames() const { return fields_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    bool hasField(std::string_view field) const;

    // A field of row 0..rowCount()-1.
    const std::string& field(int row, std::string_view field) const;

    // The current row: starts on the first row. Position -1 is before the first row (BOF),
    // rowCount() past the last (EOF); an empty table is at both. Moving beyond either end
    // stays there.
    int position() const { return position_; }
    bool bof() const { return position_ < 0 || rows_.empty(); }
    bool eof() const { return position_ >= rowCount() || rows_.empty(); }
    void moveFirst() { position_ = 0; }
    void moveLast() { position_ = rowCount() - 1; }
    void moveNext();
    void movePrevious();
    // Makes row `row` current, or the nearest end outside 0..rowCount()-1.
    void moveTo(int row);
    // A field of the current row; QuestionBankError at BOF or EOF.
    const std::string& field(std::string_view field) const;

private:
    std::size_t columnOf(std::string_view field) const;

    std::string bankPath_;
    std::string name_;
    std::vector<std::string> fields_;
    std::vector<std::vector<std::string>> rows_;
    int position_ = 0;
};

class QuestionBank {
public:
    // Checks that `path` is a readable SQLite database and reads its table list. Never
    // creates or changes the file. Throws QuestionBankError.
    explicit QuestionBank(std::string path);

    const std::string& path() const { return path_; }

    // Every table, in the order the database lists them (creation order).
    const std::vector<std::string>& tables() const { return tables_; }
    // The tables named exactly "English" or "Spanish", in that same order.
    std::vector<std::string> languages() const;

    // All rows of a table of the bank, read now. Throws QuestionBankError when the bank has
    // no table of exactly that name.
    QuestionTable readTable(std::string_view table) const;

private:
    std::string path_;
    std::vector<std::string> tables_;
};

// `name` as an SQL identifier in double quotes, inner quotes doubled.
std::string quoteSqlIdentifier(std::string_view name);

} // namespace qvoj
