#pragma once
// Scores as comma-separated values for spreadsheets: a header row, then one row per client
// with its identification, demographics, court counts, validity ("no" when the report takes its
// invalid form) and, for each scale, the raw score, percentile and risk range; with the response
// checks, also the check that marked the answers and the count of each check. Text is UTF-8,
// every text cell of a row is quoted (RFC 4180), lines end in CR LF, and the file starts with a
// UTF-8 byte order mark, by which spreadsheets tell the encoding of a name such as "Muñoz".
// No text can start a formula, at its start or after a ",", ";" or tab a spreadsheet may split
// it at, and control characters (the C1 ones of Windows-1252's unassigned bytes included) are
// each a "?".
//
// Names leave the disk only when asked for, and never once deleted: a client whose name was
// deleted has an empty name cell.
#include "core/scoring/ScoreAndReport.h"

#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

struct CsvOptions {
    bool withNames = false;
    // Adds, after the scales, the response check that marked the answers (empty when none did)
    // and the pairs contradicted for each check. ScoresCsv sets it when the tables hold the
    // checks (QVORV.TXT), so that a spreadsheet made without them keeps its columns.
    bool responseChecks = false;
};

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One field: quoted when it holds a comma, a quote or a line break, quotes doubled (the
// header's cells; a row's text cells are always quoted).
std::string CsvField(std::string_view utf8);

std::string ScoresCsvHeader(const CsvOptions& options);

// The row of a scored client; `nameDeleted` is the record's NameDeleted flag.
std::string ScoresCsvRow(const ScoredClient& client, bool nameDeleted, const CsvOptions& options);

// The whole file for the given slots of the state's client table: byte order mark, header and
// one row for each slot, in the order given.
std::string ScoresCsv(const ProgramState& state, const std::vector<int>& slots,
                      const ScoringTables& tables, const CsvOptions& options);

} // namespace qvoj
