#pragma once
// A data location holding a client file, loaded into a program state whose file system can be
// made to fail (FakeFileSystem), for the tests of the screens and rules that change clients.
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "support/FakeFileSystem.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace qvoj::test {

// A complete client as the screens leave one: every field filled, answers given.
inline ClientRecord sampleClient(const std::string& name) {
    ClientRecord r;
    r.set(Field::Name, name);
    r.set(Field::Age, "15");
    r.set(Field::Gender, "1");
    r.set(Field::Race, "2");
    r.set(Field::Education, "3");
    r.set(Field::ID, "123-45-6789");
    r.set(Field::TestDate, "01/15/2024");
    r.set(Field::DOB, "03/04/2009");
    const char* court[] = {"14", "1", "0", "2", "N", "1", "0", "0", "3", "0"};
    for (std::size_t i = 0; i < kCourtFields.size(); ++i)
        r.set(kCourtFields[i], court[i]);
    r.set(Field::Answers, std::string(kItemCount, '1'));
    r.set(Field::EditCount, "0");
    r.set(Field::NameDeleted, "0");
    return r;
}

// What the client information and court history screens leave in the new client's slot
// (CurrentClient, started by StartNewClient): every field filled as they accept it.
inline void enterNewClient(ProgramState& state, const std::string& name) {
    ClientRecord& r = state.current();
    const ClientRecord entered = sampleClient(name);
    for (Field f : {Field::Name, Field::Age, Field::Gender, Field::Race, Field::Education,
                    Field::ID, Field::DOB})
        r.set(f, entered.view(f));
    for (Field f : kCourtFields)
        r.set(f, entered.view(f));
}

// A client file holding `records`, in order.
inline std::string fileHolding(const std::vector<ClientRecord>& records) {
    std::string bytes;
    for (const ClientRecord& r : records)
        bytes += r.bytes();
    return bytes;
}

// Slots 1 to ClientCount of the table, as the client file should hold them.
inline std::string tableBytes(const ProgramState& state) {
    std::string bytes;
    for (int n = 1; n <= state.ClientCount; ++n)
        bytes += state.ClientRecords[static_cast<std::size_t>(n)].bytes();
    return bytes;
}

struct ClientsOnFile {
    TempDir dir;
    FakeFileSystem fs;
    ProgramState state{ProgramPaths(dir.path()), fs};

    explicit ClientsOnFile(const std::vector<ClientRecord>& records = {}) {
        dir.write(kClientFileName, fileHolding(records));
        state.DataPath = dir.path();
        state.ClientFilePath = dir.file(kClientFileName);
        LoadClientFile(state);
    }

    std::string file() const { return dir.read(kClientFileName); }
    std::string table() const { return tableBytes(state); }
    ClientRecord onFile(int slot) const {
        return ClientRecord::fromBytes(
            file().substr(static_cast<std::size_t>(slot - 1) * kRecordLength, kRecordLength));
    }
};

} // namespace qvoj::test
