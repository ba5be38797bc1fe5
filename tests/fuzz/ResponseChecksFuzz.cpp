// The response-checks reader: any bytes as QVORV.TXT. A table is read or refused with a message
// that starts with the file's name; a table that is read holds only items of the test and
// texts the report page can take, counts no more pairs than it lists, and the worked example's
// clients are scored and reported with it (a marked client in the one-page form).
#include "FuzzSupport.h"

#include "core/scoring/ResponseChecks.h"

using namespace qvoj;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Example& example = fuzz::example();
    ScoringData scoring = example.data;
    try {
        scoring.tables.responseChecks = ParseResponseChecks(fuzz::asString(data, size));
    } catch (const ScoringError& e) {
        fuzz::require(std::string(e.what()).rfind(kResponseChecksFile, 0) == 0,
                      std::string("an error that does not name QVORV.TXT: ") + e.what());
        return 0;
    }
    const ResponseChecks& checks = *scoring.tables.responseChecks;
    for (const CheckPair& p : checks.pairs)
        fuzz::require(p.first >= 1 && p.first <= kItems && p.second >= 1 && p.second <= kItems,
                      "a pair names an item the test does not have");
    for (int c = 1; c <= kResponseCheckCount; ++c) {
        fuzz::require(checks.markFrom[std::size_t(c)] >= 0, "a negative mark");
        fuzz::require(checks.text[std::size_t(c)].size() <= std::size_t(kCheckTextMaxLines),
                      "a check text longer than the page takes");
        for (const std::string& line : checks.text[std::size_t(c)])
            fuzz::require(line.size() <= kCheckTextWidth, "a check text line wider than the page");
    }
    for (int slot = 1; slot <= example.state.ClientCount; ++slot) {
        const ScoredClient c = ScoreSlot(example.state, slot, scoring.tables);
        for (int k = 1; k <= kResponseCheckCount; ++k) {
            const int count = c.result.Response.count[std::size_t(k)];
            fuzz::require(count >= 0 && count <= checks.pairsFor(ResponseCheck(k)),
                          "a check counts more pairs than the table lists");
        }
    }
    fuzz::reportAll(example.state, scoring, example.files, {kResponseChecksFile});
    return 0;
}
