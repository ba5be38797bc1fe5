#include "core/clients/NameDeletion.h"

#include "core/audit/ActivityLog.h"
#include "core/clients/ClientFile.h"
#include "core/shell/Leftovers.h"

#include <sodium.h>
#include <stdexcept>
#include <vector>

namespace qvoj {
namespace {

constexpr unsigned char kFirstPrintable = 0x21; // "!"
constexpr unsigned char kLastPrintable = 0x7E;  // "~"
constexpr std::uint32_t kPrintableCount = kLastPrintable - kFirstPrintable + 1;

void ensureSodium() {
    // Safe to call again and again; it only fails when the system has no randomness to give,
    // and then no name can be erased safely.
    if (sodium_init() < 0)
        throw std::runtime_error("the secure random source cannot be initialised");
}

// A uniformly drawn printable character other than `old`.
char replacementFor(char old) {
    const auto o = static_cast<unsigned char>(old);
    const bool printable = o >= kFirstPrintable && o <= kLastPrintable;
    // Drawing from one value fewer and stepping over the old one keeps the draw uniform.
    std::uint32_t v = kFirstPrintable + randombytes_uniform(kPrintableCount - (printable ? 1 : 0));
    if (printable && v >= o)
        ++v;
    return static_cast<char>(v);
}

} // namespace

std::string EraseName(const std::string& name) {
    ensureSodium();
    std::string out = name;
    for (char& c : out)
        if (c != ' ')
            c = replacementFor(c);
    return out;
}

void DeleteClientNames(ProgramState& state) {
    ClientTable table = state.ClientRecords;
    std::vector<int> slots;
    for (int n = 1; n <= state.ClientCount; ++n) {
        ClientRecord& r = table.at(static_cast<std::size_t>(n));
        if (r.view(Field::NameDeleted) == "1")
            continue;
        r.set(Field::Name, EraseName(r.get(Field::Name)));
        r.set(Field::NameDeleted, "1");
        slots.push_back(n);
    }
    if (!slots.empty()) {
        // A save writes a new file and lets the old one's blocks go, names and all: the names
        // are written over where they lie first, then the whole table is saved as usual. An
        // encrypted file holds no name as it reads (and a byte written into it would spoil
        // it): its save alone, which erases the old file's bytes, does it.
        if (!state.encrypted())
            OverwriteNamesInPlace(state, table, slots);
        RecordWhenStored(
            state.log(), [&] { StoreClientRecords(state, table); },
            [&] { return NamesDeleted{slots}; });
    }
    RemoveDataLeftovers(state);
}

} // namespace qvoj
