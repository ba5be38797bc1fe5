#pragma once
// One scoring run for the current client (module ScoreAndPrint): read the tables, score the
// stored record, write REPORT.PRN. What the report viewer, the print selection and the
// supervisor utilities call.
#include "core/scoring/ReportWriter.h"
#include "core/scoring/ScoringEngine.h"
#include "core/scoring/ScoringTables.h"
#include "core/shell/ProgramState.h"

#include <string>

namespace qvoj {

struct ScoredClient {
    ScoringInput input;
    ScoreResult result;
};

// Scores slot `slot` of the table with tables already read. The stored record is not changed.
ScoredClient ScoreSlot(const ProgramState& state, int slot, const ScoringTables& tables);

// Writes `bytes` to `path` through a uniquely named temporary file in the same folder,
// renamed over the old file only when complete (ReplaceFile): a reader never sees half a
// report, and two runs at once never write into each other's file. Not synced: a report is
// made again before every use (a power cut may leave the previous one). Throws ScoringError
// naming the file; the old file is then as it was.
void WriteFileAtomically(FileSystem& files, const std::string& path, const std::string& bytes);

// The whole run for CurrentClient: tables and texts re-read from the program folder, the
// client scored from a clean state, the report written to the location's REPORT.PRN
// (ReportFilePath: in memory for an encrypted location).
// Throws ScoringError (missing or malformed tables or texts, a report that cannot be
// written), NoPrivateRuntimeFolder; REPORT.PRN is then left as it was. Returns the scores the
// report shows.
ScoredClient ScoreAndReport(ProgramState& state, const ReportOptions& options = {});

} // namespace qvoj
