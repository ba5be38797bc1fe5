// The paragraph reader: any bytes as all six paragraph files, INVAL.TXT and FOOTER.TXT. Every
// report of the worked example's clients is written, or fails with a message that names a
// file.
#include "FuzzSupport.h"

using namespace qvoj;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Example& example = fuzz::example();
    static fuzz::OverlayFileSystem files = example.files;
    const std::string bytes = fuzz::asString(data, size);
    for (int s = 1; s <= kScaleCount; ++s)
        files.contents[example.data.paragraphPaths[s]] = bytes;
    files.contents[example.data.invalidTestPath] = bytes;
    files.contents[example.data.footerNotePath] = bytes;
    fuzz::reportAll(example.state, example.data, files,
                    {"QVOVA.TXT", "QVOAL.TXT", "QVOCL.TXT", "QVODG.TXT", "QVOVI.TXT", "QVOSC.TXT",
                     "INVAL.TXT", "FOOTER.TXT", "QVORPT2.TXT"});
    return 0;
}
