#include "core/scoring/ScoreAndReport.h"

#include "core/base/SafeWrite.h"
#include "core/scoring/ReportFiles.h"
#include "core/scoring/ScoringError.h"

namespace qvoj {

ScoredClient ScoreSlot(const ProgramState& state, int slot, const ScoringTables& tables) {
    ScoredClient c;
    c.input = PrepareClientForScoring(state.ClientRecords.at(static_cast<std::size_t>(slot)), slot,
                                      state.codeTables);
    c.result = ScoreClient(c.input, tables);
    return c;
}

void WriteFileAtomically(FileSystem& files, const std::string& path, const std::string& bytes) {
    try {
        // Made again before every view and print, so it need not wait for the disk.
        ReplaceFile(files, path, bytes, {}, Durability::Unsynced);
    } catch (const FileError& e) {
        throw ScoringError(std::string("The report cannot be written: ") + e.what());
    }
}

ScoredClient ScoreAndReport(ProgramState& state, const ReportOptions& options) {
    // Slot 0 is the current slot of an empty client file; it holds no client to report.
    if (state.CurrentClient < 1 || state.CurrentClient > kMaxClients)
        throw ScoringError("No client is selected for the report");
    const ScoringData data = LoadScoringTables(state.paths, *state.files);
    const ScoredClient c = ScoreSlot(state, state.CurrentClient, data.tables);
    const std::string report = ComposeReport(data, c.input, c.result, options, *state.files);
    WriteFileAtomically(*state.files, ReportFilePath(state), report);
    return c;
}

} // namespace qvoj
