// The report-texts reader: any bytes as QVORPT2.TXT. The texts are read or refused with a
// message that starts with the file's name; texts that are read report the worked example's
// clients, and with the example's intact paragraph files any failure is blamed on them.
#include "FuzzSupport.h"

using namespace qvoj;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Example& example = fuzz::example();
    ScoringData scoring = example.data;
    try {
        scoring.texts = ParseReportTexts(fuzz::asString(data, size));
    } catch (const ScoringError& e) {
        fuzz::require(std::string(e.what()).rfind("QVORPT2.TXT", 0) == 0,
                      std::string("an error that does not name QVORPT2.TXT: ") + e.what());
        return 0;
    }
    fuzz::reportAll(example.state, scoring, example.files, {"QVORPT2.TXT"});
    return 0;
}
