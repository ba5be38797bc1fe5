/*
 * Reads the question bank through short-lived read-only SQLite connections and copies tables into
 * QuestionTable objects that have a movable current row. QuestionBank's constructor opens the file
 * once to list its user tables. readTable opens the file again, confirms the requested name in
 * sqlite_master, then reads every row with SELECT * in rowid order. Text leaves SQLite as UTF-8
 * and columnText converts it to single-byte text, while a requested table name goes the other way
 * through fromSingleByte. Every failure becomes a QuestionBankError that names the file.
 */
#include "core/testing/QuestionBank.h"

#include "core/base/Text.h"

#include <algorithm>
#include <filesystem>
#include <sqlite3.h>

namespace qvoj {
namespace {

// Only ASCII A-Z are folded, so bytes above 0x7F, such as accented Windows-1252 letters, must
// match exactly. Names of different lengths fail before any byte is compared.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// One read-only connection for the length of one read.
class Connection {
public:
    // The file check comes first so that a missing path or a folder gets a plain "was not found"
    // message. Because the read-only flag is given without SQLITE_OPEN_CREATE, SQLite never makes
    // a file either.
    explicit Connection(const std::string& path) : path_(path) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            throw QuestionBankError("The question bank " + path + " was not found.");
        const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK) {
            // sqlite3_open_v2 can return a handle even when it fails. That handle holds the more
            // specific message and must still be closed. Without a handle, the result code's
            // generic text is used.
            const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            throw QuestionBankError("The question bank " + path + " cannot be opened: " + why);
        }
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[noreturn]] void fail() const {
        throw QuestionBankError("The question bank " + path_ +
                                " cannot be read: " + sqlite3_errmsg(db_));
    }

    // Runs a statement with text parameters, shows the prepared statement to `onPrepared`
    // (its columns are known even when no row comes) and hands every row to `onRow`.
    template <typename OnRow, typename OnPrepared>
    void query(const std::string& sql, const std::vector<std::string>& params, OnRow onRow,
               OnPrepared onPrepared) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            fail();
        struct Finalizer {
            sqlite3_stmt* s;
            ~Finalizer() { sqlite3_finalize(s); }
        } finalizer{stmt};
        // This runs before the first onRow, and readTable relies on that: it sizes every row from
        // the column names collected here.
        onPrepared(stmt);
        // SQL parameters are numbered from 1, so params[0] fills ?1. SQLITE_TRANSIENT makes SQLite
        // keep its own copy of each string.
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(),
                              static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            onRow(stmt);
        if (rc != SQLITE_DONE)
            fail();
    }
    template <typename OnRow>
    void query(const std::string& sql, const std::vector<std::string>& params, OnRow onRow) {
        query(sql, params, onRow, [](sqlite3_stmt*) {});
    }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
};

// sqlite3_column_text is called before sqlite3_column_bytes, the order SQLite needs for the byte
// count to describe that text. A NULL cell reads as an empty string.
std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = sqlite3_column_text(stmt, column);
    if (!text)
        return {};
    return toSingleByte(
        std::string_view(reinterpret_cast<const char*>(text),
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
}

// This leaves out SQLite's own tables. The underscore is escaped because "_" is a LIKE wildcard,
// and unescaped it would also drop a user table such as "sqliteAnswers".
constexpr const char* kTableListSql =
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
    "ESCAPE '\\' ORDER BY rowid";

} // namespace

std::string quoteSqlIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

QuestionTable::QuestionTable(std::string bankPath, std::string name,
                             std::vector<std::string> fields,
                             std::vector<std::vector<std::string>> rows)
    : bankPath_(std::move(bankPath)), name_(std::move(name)), fields_(std::move(fields)),
      rows_(std::move(rows)) {}

bool QuestionTable::hasField(std::string_view field) const {
    return std::any_of(fields_.begin(), fields_.end(),
                       [&](const std::string& f) { return sameNameIgnoringCase(f, field); });
}

// The first matching column is returned, so of two names that differ only in case, the earlier one
// wins. A missing field throws instead of returning a marker value.
std::size_t QuestionTable::columnOf(std::string_view field) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (sameNameIgnoringCase(fields_[i], field))
            return i;
    throw QuestionBankError("The table " + inQuotes(name_) + " of the question bank " + bankPath_ +
                            " has no field " + inQuotes(field) + ".");
}

// The field is looked up before the row is checked, so a bad name is reported even when the row is
// also bad. The message counts rows from 1, so index 4 is reported as "row 5".
const std::string& QuestionTable::field(int row, std::string_view field) const {
    const std::size_t column = columnOf(field);
    if (row < 0 || row >= rowCount())
        throw QuestionBankError("The table " + inQuotes(name_) + " of the question bank " +
                                bankPath_ + " has no row " + std::to_string(row + 1) + ".");
    return rows_[static_cast<std::size_t>(row)][column];
}

const std::string& QuestionTable::field(std::string_view field) const {
    if (bof() || eof())
        throw QuestionBankError("The table " + inQuotes(name_) + " of the question bank " +
                                bankPath_ + " has no current row.");
    return this->field(position_, field);
}

void QuestionTable::moveNext() {
    moveTo(position_ + 1);
}

void QuestionTable::movePrevious() {
    moveTo(position_ - 1);
}

// The clamp to -1..rowCount() is what stops moveNext and movePrevious at the ends. With 3 rows,
// moveTo(5) gives 3 (EOF), moveTo(-4) gives -1 (BOF), and a further moveNext at 3 stays at 3.
void QuestionTable::moveTo(int row) {
    position_ = std::clamp(row, -1, rowCount());
}

QuestionBank::QuestionBank(std::string path) : path_(std::move(path)) {
    Connection db(path_);
    // Reading the table list is also what tells a database from any other file.
    db.query(kTableListSql, {}, [&](sqlite3_stmt* s) { tables_.push_back(columnText(s, 0)); });
}

std::vector<std::string> QuestionBank::languages() const {
    std::vector<std::string> names;
    for (const std::string& t : tables_)
        if (t == "English" || t == "Spanish")
            names.push_back(t);
    return names;
}

QuestionTable QuestionBank::readTable(std::string_view table) const {
    Connection db(path_);
    // The name goes into the SELECT only after it was found, exactly, among the bank's own
    // tables, and then only as a quoted identifier.
    const std::string stored = fromSingleByte(table);
    bool found = false;
    db.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", {stored},
             [&](sqlite3_stmt*) { found = true; });
    if (!found)
        throw QuestionBankError("The question bank " + path_ + " has no table " + inQuotes(table) +
                                ".");

    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
    // fields is filled by the second callback before any row arrives, so every row gets exactly
    // one cell per column.
    db.query(
        "SELECT * FROM " + quoteSqlIdentifier(stored) + " ORDER BY rowid", {},
        [&](sqlite3_stmt* s) {
            std::vector<std::string> row;
            row.reserve(fields.size());
            for (int c = 0; c < static_cast<int>(fields.size()); ++c)
                row.push_back(columnText(s, c));
            rows.push_back(std::move(row));
        },
        [&](sqlite3_stmt* s) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                fields.push_back(toSingleByte(sqlite3_column_name(s, c)));
        });
    return QuestionTable(path_, std::string(table), std::move(fields), std::move(rows));
}

} // namespace qvoj
