/*
 * Turns tab-separated UTF-8 question sources into a new SQLite question bank. ReadQuestionSource
 * checks each file line by line: the header, the cell count, consecutive IDs, the two required
 * answers, and that every cell converts to Windows-1252. BuildQuestionBank reads and checks every
 * source before touching the disk. It then writes all tables in one transaction into a temporary
 * file, lets others read it, and renames it over the old bank. Any failure removes the temporary
 * file.
 */
#include "core/testing/QuestionBankBuilder.h"

#include "core/base/FileSystem.h"
#include "core/base/InputFile.h"
#include "core/base/Text.h"
#include "core/testing/QuestionBank.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sqlite3.h>
#include <unistd.h>

namespace qvoj {
namespace {

constexpr std::size_t kColumns = kQuestionFields.size();

// Columns whose empty cell means "no such answer" and is stored as NULL; the rest store an
// empty cell as empty text.
bool emptyMeansNull(std::size_t column) {
    const std::string_view f = kQuestionFields[column];
    return f == "ANSWER3" || f == "ANSWER4" || f == "ANSWER5" || f == "ChoiceAudio3" ||
           f == "ChoiceAudio4" || f == "ChoiceAudio5";
}

// Every tab starts a new cell. "a\tb\t" gives three cells, the last one empty, and a line without
// a tab gives one cell.
std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return cells;
        start = tab + 1;
    }
}

// Only the lead byte's length pattern is checked, along with the presence of enough continuation
// bytes of the form 10xxxxxx. A three-byte lead at index i needs i+1 and i+2 to exist and both to
// be continuation bytes.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += 1 + static_cast<std::size_t>(extra);
    }
    return true;
}

// The program shows the bank's text in Windows-1252; a character without a form there would
// reach the client as "?".
bool fitsSingleByte(std::string_view utf8) {
    // This relies on toSingleByte writing "?" for a character it cannot map. "café" keeps zero
    // question marks, while a character outside Windows-1252 adds one, so the two counts differ.
    return std::count(utf8.begin(), utf8.end(), '?') == std::ranges::count(toSingleByte(utf8), '?');
}

// The nine-digit cap keeps the later std::atoi within int, since the largest accepted value,
// 999999999, is below 2147483647. Signs and spaces are refused.
bool allDigits(std::string_view s) {
    return !s.empty() && s.size() <= 9 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class Database {
public:
    // The database is opened read-write without SQLITE_OPEN_CREATE. mkstemp has already made the
    // empty file, which SQLite accepts as an empty database.
    explicit Database(const std::string& path) : path_(path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail();
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[noreturn]] void fail() const {
        throw QuestionSourceError("cannot write the question bank " + path_ + ": " +
                                  (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    }
    void exec(const std::string& sql) {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    sqlite3* handle() { return db_; }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
};

void writeTable(Database& db, const QuestionSource& source) {
    const std::string table = quoteSqlIdentifier(source.table);
    std::string create = "CREATE TABLE " + table + " (";
    std::string insert = "INSERT INTO " + table + " VALUES (";
    for (std::size_t c = 0; c < kColumns; ++c) {
        create += (c ? ", " : "") + quoteSqlIdentifier(kQuestionFields[c]) +
                  (kQuestionFields[c] == "ID" ? " INTEGER" : " TEXT");
        insert += (c ? ", ?" : "?");
    }
    db.exec(create + ")");

    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), (insert + ")").c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        db.fail();
    struct Finalizer {
        sqlite3_stmt* s;
        ~Finalizer() { sqlite3_finalize(s); }
    } finalizer{stmt};
    // One prepared statement serves all rows. Reset readies it again, and every parameter is bound
    // anew for each row, so no value carries over from the row before.
    for (const auto& row : source.rows) {
        sqlite3_reset(stmt);
        for (std::size_t c = 0; c < kColumns; ++c) {
            const int param = static_cast<int>(c + 1);
            const std::string& cell = row[c];
            // The reader checked ID as digits only, so atoi gives its value. SQLITE_STATIC is
            // enough because source.rows outlives each step.
            if (kQuestionFields[c] == "ID")
                sqlite3_bind_int(stmt, param, std::atoi(cell.c_str()));
            else if (cell.empty() && emptyMeansNull(c))
                sqlite3_bind_null(stmt, param);
            else
                sqlite3_bind_text(stmt, param, cell.data(), static_cast<int>(cell.size()),
                                  SQLITE_STATIC);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE)
            db.fail();
    }
}

} // namespace

QuestionSource ReadQuestionSource(const std::string& path) {
    try {
        CheckInputFile(path, kMaxTextFileBytes);
    } catch (const FileError& e) {
        throw QuestionSourceError(e.what());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw QuestionSourceError(path + ": cannot be read");
    QuestionSource source;
    source.table = std::filesystem::path(path).stem().string();
    if (source.table.empty())
        throw QuestionSourceError(path + ": the file name gives no table name");

    auto refuse = [&](int line, const std::string& why) {
        throw QuestionSourceError(path + ":" + std::to_string(line) + ": " + why);
    };
    bool haveHeader = false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3); // a byte-order mark some editors put first
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line of spaces only counts as blank. A line holding a tab does not, and goes on to the
        // header or row checks.
        if (line.starts_with('#') || line.find_first_not_of(' ') == std::string::npos)
            continue;
        if (!validUtf8(line))
            refuse(number, "the line is not UTF-8 text");
        const std::vector<std::string> cells = splitTabs(line);
        if (!haveHeader) {
            // The four-iterator std::equal also compares lengths. A header with a missing or extra
            // column is refused, and so is any difference in case.
            if (!std::equal(cells.begin(), cells.end(), kQuestionFields.begin(),
                            kQuestionFields.end()))
                refuse(number, "the header must name the columns ID, TestQuestion, "
                               "QuestionAudio, ANSWER1..ANSWER5, ChoiceAudio1..ChoiceAudio5 in "
                               "that order, separated by tabs");
            haveHeader = true;
            continue;
        }
        if (cells.size() != kColumns)
            refuse(number, "the row has " + std::to_string(cells.size()) + " cells, not " +
                               std::to_string(kColumns));
        if (!allDigits(cells[0]))
            refuse(number, "the ID \"" + cells[0] + "\" is not a number");
        // IDs must run 1, 2, 3 with no gap, so the third data row must say 3. "03" also passes,
        // because atoi reads it as 3.
        const int expected = static_cast<int>(source.rows.size()) + 1;
        if (std::atoi(cells[0].c_str()) != expected)
            refuse(number,
                   "the ID is " + cells[0] + " where " + std::to_string(expected) + " comes next");
        // Cells 3 and 4 are ANSWER1 and ANSWER2. Later answers may be empty, and are then stored
        // as NULL.
        if (cells[3].empty() || cells[4].empty())
            refuse(number, "ANSWER1 and ANSWER2 must not be empty");
        for (std::size_t c = 0; c < kColumns; ++c)
            if (!fitsSingleByte(cells[c]))
                refuse(number, std::string(kQuestionFields[c]) +
                                   " holds a character that has no Windows-1252 form");
        auto& row = source.rows.emplace_back();
        std::move(cells.begin(), cells.end(), row.begin());
    }
    // bad() tells a read error apart from the normal end of the file, which getline also reports
    // by failing.
    if (in.bad())
        throw QuestionSourceError(path + ": cannot be read");
    if (!haveHeader)
        throw QuestionSourceError(path + ": no header line");
    return source;
}

void BuildQuestionBank(const std::vector<std::string>& sourcePaths, const std::string& bankPath) {
    std::vector<QuestionSource> sources;
    std::set<std::string> tables;
    for (const std::string& path : sourcePaths) {
        sources.push_back(ReadQuestionSource(path));
        // SQLite does not tell table names apart by case.
        std::string key = sources.back().table;
        // Lowering the names catches English.tsv next to english.tsv here, before SQLite would
        // refuse the second CREATE TABLE.
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!tables.insert(key).second)
            throw QuestionSourceError(path + ": a second source for the table \"" +
                                      sources.back().table + "\"");
    }

    // mkstemp needs a template ending in six X characters and replaces them in place. This makes a
    // unique file in the bank's own folder, where the final rename can replace the bank.
    std::string temp = bankPath + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw QuestionSourceError("cannot create a file next to " + bankPath);
    ::close(fd);
    try {
        // mkstemp creates the file readable by its owner only. 0644 lets other users read the
        // finished bank.
        std::filesystem::permissions(temp, std::filesystem::perms(0644));
        {
            // The inner scope closes the database before the rename, so the file is complete when
            // it takes the bank's name.
            Database db(temp);
            db.exec("BEGIN");
            for (const QuestionSource& source : sources)
                writeTable(db, source);
            db.exec("COMMIT");
        }
        std::filesystem::rename(temp, bankPath);
    } catch (const std::filesystem::filesystem_error& e) {
        // Filesystem errors become QuestionSourceError, and any other exception, such as one from
        // Database, passes on unchanged. Both paths first remove the temporary file and ignore any
        // error from that removal.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw QuestionSourceError("cannot write the question bank " + bankPath + ": " +
                                  e.code().message());
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
}

} // namespace qvoj
