// The client-file reader: any bytes as DATA401.QVJ. A file is loaded or refused by its
// length; every loaded record holds its bytes of the file and is scored within 0..99, and the
// first clients are reported with no stray control byte.
#include "FuzzSupport.h"

using namespace qvoj;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Example& example = fuzz::example();
    const std::string path = fuzz::scratchDir() + "/DATA401.QVJ";
    const std::string bytes = fuzz::asString(data, size);
    fuzz::putFile(path, bytes);

    ProgramState state(example.state.paths);
    state.ClientFilePath = path;
    try {
        LoadClientFile(state);
    } catch (const ClientFileRefused&) {
        fuzz::require(recordCountForLength(size) > kMaxClients, "a loadable file was refused");
        return 0;
    }
    fuzz::require(state.ClientCount == recordCountForLength(size), "records miscounted");
    for (int slot = 1; slot <= state.ClientCount; ++slot) {
        const std::size_t start = static_cast<std::size_t>(slot - 1) * kRecordLength;
        fuzz::require(state.ClientRecords[static_cast<std::size_t>(slot)].bytes().substr(
                          0, std::min(kRecordLength, size - start)) ==
                          std::string_view(bytes).substr(start, kRecordLength),
                      "a record does not hold its bytes of the file");
    }
    fuzz::reportAll(state, example.data, example.files, {}, 8, true);
    return 0;
}
