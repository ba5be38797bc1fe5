// What an encrypted data location costs: a save of a full client file (51 records) through
// the safe writer, plain and encrypted, into the same folder; sealing alone; unlocking with
// the passphrase; and a wrong passphrase, with and without the least cost a failed try is
// given. Run:
//   build/bench/vault_bench --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true
// QVOJ_BENCH_DIR=/media/stick/folder measures the saves on another medium (default: a new
// folder in the system's temporary folder).
#include "core/base/SafeWrite.h"
#include "core/clients/ClientFile.h"
#include "core/clients/ClientRecord.h"
#include "core/vault/LocationKey.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace qvoj;

const std::string kPassphrase = "a passphrase of some length";

// A full client file: 51 records.
std::string fullClientFile() {
    std::string bytes;
    for (int n = 1; n <= 51; ++n) {
        ClientRecord r;
        r.set(Field::Name, "Jos\xE9 Pe\xF1"
                           "a " +
                               std::to_string(n));
        r.set(Field::Answers, std::string(149, char('1' + n % 4)));
        bytes += r.bytes();
    }
    return bytes;
}

// A new folder, removed with what is in it at the end.
class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("QVOJ_BENCH_DIR");
        std::string tmpl =
            (base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
            "qvoj-vault-bench-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot create a folder for the benchmark");
        path_ = tmpl;
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// One location set up with the program's own limits, shared by every benchmark.
const LocationKey::NewLocation& location() {
    static const LocationKey::NewLocation made = LocationKey::create(kPassphrase);
    return made;
}

// Argument 0: the plain client file; 1: the encrypted one (sealed with a fresh nonce, then
// saved the same way).
void BM_SaveFullClientFile(benchmark::State& st) {
    BenchFolder folder;
    const bool encrypted = st.range(0) == 1;
    const std::string records = fullClientFile();
    const std::string path = folder.file(encrypted ? kEncryptedClientFileName : kClientFileName);
    const LocationKey& key = location().key;
    for (auto _ : st)
        ReplaceFile(systemFileSystem(), path, encrypted ? key.sealClientFile(records) : records);
    st.SetLabel(encrypted ? "encrypted" : "plain");
}
BENCHMARK(BM_SaveFullClientFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through the program's own save (StoreClientRecord on a full, loaded table: the
// check that the file is the one loaded, the records encrypted in memory when the location is,
// the safe writer). Argument as above.
void BM_ProgramSavesOneClient(benchmark::State& st) {
    BenchFolder folder;
    const bool encrypted = st.range(0) == 1;
    const LocationKey& key = location().key;
    const std::string records = fullClientFile();
    const std::string name = encrypted ? kEncryptedClientFileName : kClientFileName;
    ReplaceFile(systemFileSystem(), folder.file(name),
                encrypted ? key.sealClientFile(records) : records);
    ProgramState state;
    state.ClientFilePath = folder.file(name);
    if (encrypted)
        state.locationKey = std::make_shared<LocationKey>(LocationKey::unlock(
            systemFileSystem().readRegular(state.ClientFilePath).bytes, kPassphrase, "bench"));
    LoadClientFile(state);
    ClientRecord r = state.ClientRecords[7];
    int n = 0;
    for (auto _ : st) {
        r.set(Field::Age, std::to_string(10 + n++ % 8));
        StoreClientRecord(state, 7, r);
    }
    st.SetLabel(encrypted ? "encrypted" : "plain");
}
BENCHMARK(BM_ProgramSavesOneClient)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SealFullClientFile(benchmark::State& st) {
    const std::string records = fullClientFile();
    for (auto _ : st)
        benchmark::DoNotOptimize(location().key.sealClientFile(records));
}
BENCHMARK(BM_SealFullClientFile)->Unit(benchmark::kMicrosecond);

void BM_OpenFullClientFile(benchmark::State& st) {
    const std::string file = location().key.sealClientFile(fullClientFile());
    for (auto _ : st)
        benchmark::DoNotOptimize(location().key.openClientFile(file, "bench"));
}
BENCHMARK(BM_OpenFullClientFile)->Unit(benchmark::kMicrosecond);

double minimum(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
double maximum(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

void BM_UnlockWithPassphrase(benchmark::State& st) {
    const std::string file = location().key.sealClientFile(fullClientFile());
    for (auto _ : st)
        benchmark::DoNotOptimize(
            LocationKey::unlock(file, kPassphrase, "bench").openClientFile(file, "bench"));
}
BENCHMARK(BM_UnlockWithPassphrase)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

// Argument 1: a failed try as the program makes it (at least kMinimumFailedTry); 0: the key
// derivation alone, which is what guessing away from the program costs.
void BM_WrongPassphrase(benchmark::State& st) {
    const std::string file = location().key.sealClientFile(fullClientFile());
    const auto least = st.range(0) == 1 ? kMinimumFailedTry : std::chrono::milliseconds(0);
    for (auto _ : st) {
        try {
            LocationKey::unlock(file, "not the passphrase", "bench", least);
        } catch (const VaultRefused&) {
        }
    }
}
BENCHMARK(BM_WrongPassphrase)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

} // namespace

BENCHMARK_MAIN();
