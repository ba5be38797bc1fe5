// The scoring-table reader: any bytes as QVOJB.TXT. A table is read or refused with a message
// that starts with the file's name; a table that is read scores the worked example's clients
// within 0..99 and reports them.
#include "FuzzSupport.h"

using namespace qvoj;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Example& example = fuzz::example();
    ScoringData scoring = example.data;
    try {
        scoring.tables = ParseScoringTables(fuzz::asString(data, size));
    } catch (const ScoringError& e) {
        fuzz::require(std::string(e.what()).rfind("QVOJB.TXT", 0) == 0,
                      std::string("an error that does not name QVOJB.TXT: ") + e.what());
        return 0;
    }
    fuzz::reportAll(example.state, scoring, example.files, {});
    return 0;
}
