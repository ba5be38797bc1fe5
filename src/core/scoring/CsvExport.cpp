#include "core/scoring/CsvExport.h"

#include "core/base/Dates.h"
#include "core/base/Text.h"

#include <array>
#include <cstdio>

namespace qvoj {
namespace {

constexpr std::array<std::string_view, kCourtItems + 1> kCourtHeaders = {
    "",
    "Age at first conviction",
    "Times on probation",
    "Probation revocations",
    "Juvenile court hearings",
    "Times in detention",
    "Times in confinement",
    "Domestic violence arrests",
    "Alcohol arrests",
    "Drug arrests",
    "Assault arrests",
};

constexpr std::array<std::string_view, 5> kRangeNames = {"", "LOW", "MEDIUM", "PROBLEM", "MAXIMUM"};

constexpr std::string_view kLineEnd = "\r\n";

// Text in quotes, whatever it holds: a spreadsheet then takes the cell as one, even where it
// splits lines at another separator than the comma.
std::string quotedField(std::string_view utf8) {
    if (utf8.empty())
        return {};
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Control characters have no business in a cell (a tab or a line break would split it where
// the file is read naively), nor have the C1 controls that Windows-1252's five unassigned
// bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) become: each is a "?".
std::string withoutControls(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) {
            out += '?';
        } else if (c == 0xC2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            out += '?';
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A spreadsheet takes a cell that starts with "=", "+", "-" or "@" for a formula, and one
// that opens the file with ";" or a tab as its separator (as many locales do) splits a cell
// there, quotes or not: a typed name or ID must never run as one, so at its start and after
// each of those separators (and the blanks after it) such a character gets an apostrophe
// before it, which spreadsheets read as "text follows".
std::string withoutFormulas(std::string_view text) {
    std::string out;
    bool pieceStarts = true;
    for (const char c : text) {
        if (pieceStarts && std::string_view("=+-@").find(c) != std::string_view::npos)
            out += '\'';
        if (c != ' ')
            pieceStarts = false;
        if (c == ',' || c == ';' || c == '\t')
            pieceStarts = true;
        out += c;
    }
    return out;
}

// A stored text (Windows-1252, blank-filled) as a cell: quoted, never a formula.
std::string textCell(std::string_view stored) {
    return quotedField(withoutFormulas(withoutControls(fromSingleByte(trimBlanks(stored)))));
}

// "N/A" marks a value that is not available: an empty cell, so that sums and averages
// leave it out. Digits are a number, anything else text.
std::string availableCell(std::string_view stored) {
    const std::string text = trimBlanks(stored);
    if (text == "N/A")
        return {};
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
        return text;
    return textCell(text);
}

// A calendar date as ISO 8601, which every spreadsheet reads the same way whatever its
// locale; anything else as stored, as text.
std::string dateCell(std::string_view stored) {
    int month = 0, day = 0, year = 0;
    if (!ParseStoredDate(stored, month, day, year))
        return textCell(stored);
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
    return iso;
}

// Cells already in their file form (numbers as they are, text quoted).
std::string joinRow(const std::vector<std::string>& cells) {
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            row += ',';
        row += cells[i];
    }
    return row + std::string(kLineEnd);
}

} // namespace

std::string CsvField(std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(utf8);
    return quotedField(utf8);
}

std::string ScoresCsvHeader(const CsvOptions& options) {
    std::vector<std::string> cells = {"Client"};
    if (options.withNames)
        cells.emplace_back("Name");
    for (const char* h : {"ID", "Test date", "Sex", "Ethnicity", "Education", "Age"})
        cells.emplace_back(h);
    for (int c = 1; c <= kCourtItems; ++c)
        cells.emplace_back(kCourtHeaders[static_cast<std::size_t>(c)]);
    cells.emplace_back("Valid");
    for (int s = 1; s <= kScaleCount; ++s)
        for (const char* measure : {" raw", " percentile", " range"})
            cells.push_back(std::string(kScales[s].name) + measure);
    if (options.responseChecks) {
        cells.emplace_back("Response check");
        for (int k = 1; k <= kResponseCheckCount; ++k)
            cells.push_back(std::string(ResponseCheckName(static_cast<ResponseCheck>(k))) +
                            " pairs");
    }
    // The program's own names, left as they always were for the scripts that look for them.
    for (std::string& cell : cells)
        cell = CsvField(cell);
    return joinRow(cells);
}

std::string ScoresCsvRow(const ScoredClient& client, bool nameDeleted, const CsvOptions& options) {
    const ScoringInput& in = client.input;
    const ScoreResult& r = client.result;
    std::vector<std::string> cells = {std::to_string(in.TestNumber)};
    if (options.withNames)
        cells.push_back(nameDeleted ? std::string() : textCell(in.name));
    cells.push_back(textCell(in.id));
    cells.push_back(dateCell(in.dateScored));
    for (const std::string* label : {&in.genderText, &in.ethnicityText, &in.educationText})
        cells.push_back(textCell(*label));
    cells.push_back(availableCell(in.age));
    for (int c = 1; c <= kCourtItems; ++c)
        cells.push_back(trimBlanks(in.CourtText[static_cast<std::size_t>(c)]) == "N/A"
                            ? std::string()
                            : std::to_string(in.Court[static_cast<std::size_t>(c)]));
    cells.push_back(quotedField(ReportIsInvalid(r) ? "no" : "yes"));
    for (int s = 1; s <= kScaleCount; ++s) {
        cells.push_back(std::to_string(r.RawScore[s]));
        cells.push_back(std::to_string(r.Percentile[s]));
        cells.push_back(
            quotedField(kRangeNames[static_cast<std::size_t>(RiskRange(r.Percentile[s]))]));
    }
    if (options.responseChecks) {
        cells.push_back(quotedField(ResponseCheckName(r.Response.marked)));
        for (int k = 1; k <= kResponseCheckCount; ++k)
            cells.push_back(std::to_string(r.Response.count[static_cast<std::size_t>(k)]));
    }
    return joinRow(cells);
}

std::string ScoresCsv(const ProgramState& state, const std::vector<int>& slots,
                      const ScoringTables& tables, const CsvOptions& given) {
    CsvOptions options = given;
    options.responseChecks = tables.responseChecks.has_value();
    std::string out = std::string(kUtf8ByteOrderMark) + ScoresCsvHeader(options);
    for (const int slot : slots) {
        const bool nameDeleted =
            state.ClientRecords.at(static_cast<std::size_t>(slot)).view(Field::NameDeleted) == "1";
        out += ScoresCsvRow(ScoreSlot(state, slot, tables), nameDeleted, options);
    }
    return out;
}

} // namespace qvoj
