#include "core/clients/ClientFile.h"

#include <ctime>

namespace qvoj {

static_assert(kNonDeviantAnswers.size() == kItemCount);

int recordCountForLength(std::uint64_t length) {
    return static_cast<int>((length + kRecordLength / 2) / kRecordLength);
}

void LoadClientFile(ProgramState& state) {
    const std::string bytes = state.files->readOrCreate(state.ClientFilePath);
    const int count = recordCountForLength(bytes.size());
    if (count > kMaxClients)
        throw ClientFileRefused("The client file " + state.ClientFilePath + " is " +
                                std::to_string(bytes.size()) + " bytes long, which is " +
                                std::to_string(count) + " client records; it can hold at most " +
                                std::to_string(kMaxClients) + ". Nothing was loaded.");
    for (int n = 1; n <= count; ++n) {
        const std::size_t start = static_cast<std::size_t>(n - 1) * kRecordLength;
        state.ClientRecords[static_cast<std::size_t>(n)] =
            ClientRecord::fromBytes(std::string_view(bytes).substr(start, kRecordLength));
    }
    state.ClientCount = count;
    state.CurrentClient = count > 0 ? 1 : 0;
}

static void writeRecord(ProgramState& state, int slot, const ClientRecord& record) {
    if (slot < 1 || slot > kMaxClients)
        throw std::out_of_range("client slot " + std::to_string(slot) + " is not 1 to 51");
    const std::uint64_t offset = static_cast<std::uint64_t>(slot - 1) * kRecordLength;
    state.files->writeAt(state.ClientFilePath, offset, std::string(record.bytes()));
}

void PutClientRecord(ProgramState& state, int slot) {
    writeRecord(state, slot, state.ClientRecords.at(static_cast<std::size_t>(slot)));
}

void StoreClientRecord(ProgramState& state, int slot, const ClientRecord& record) {
    writeRecord(state, slot, record);
    state.ClientRecords[static_cast<std::size_t>(slot)] = record;
}

void ClearClientRecord(ProgramState& state) {
    state.current().clear();
}

void CommitNewClient(ProgramState& state) {
    PutClientRecord(state, state.CurrentClient);
    ++state.ClientCount;
}

bool CanAddClient(const ProgramState& state) {
    return state.ClientCount < kMaxClients;
}

int StartNewClient(ProgramState& state, std::string_view today) {
    if (!CanAddClient(state))
        throw ClientFileRefused("The client file is full: it holds " + std::to_string(kMaxClients) +
                                " clients.");
    state.CurrentClient = state.ClientCount + 1;
    ClientRecord& r = state.current();
    r.set(Field::Answers, std::string(kItemCount, '0'));
    r.set(Field::NameDeleted, "0");
    r.set(Field::EditCount, "0");
    r.set(Field::TestDate, today);
    return state.CurrentClient;
}

void AbandonNewClient(ProgramState& state) {
    ClearClientRecord(state);
    state.CurrentClient = 1;
}

std::string todayMmDdYyyy() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%m/%d/%Y", &tm);
    return buf;
}

void FillNonDeviantRecord(ClientRecord& r, std::string_view today) {
    r.set(Field::Name, "Nondeviant Test");
    r.set(Field::Age, "16");
    r.set(Field::Gender, "1");
    r.set(Field::Race, "1");
    r.set(Field::Education, "3");
    r.set(Field::ID, "000-00-0000");
    r.set(Field::TestDate, today);
    // Its own "not available", never what the slot held before (another client's, perhaps
    // from another disk).
    r.set(Field::DOB, "N");
    for (Field f : {Field::AgeAtFirstConviction, Field::Probation, Field::ProbationRevocations})
        r.set(f, "N");
    for (Field f : {Field::JuvHearings, Field::Detention, Field::Confinement, Field::DVArrests,
                    Field::AlcoholArrests, Field::DrugArrests, Field::Assaults})
        r.set(f, "0");
    r.set(Field::Answers, kNonDeviantAnswers);
    r.set(Field::EditCount, "0");
    r.set(Field::NameDeleted, "0");
}

void AddNonDeviantClient(ProgramState& state, std::string_view today) {
    if (!CanAddClient(state))
        throw ClientFileRefused("The client file is full (" + std::to_string(kMaxClients) +
                                " clients). The non-deviant test client was not added.");
    const int slot = state.ClientCount + 1;
    ClientRecord record = state.ClientRecords[static_cast<std::size_t>(slot)];
    FillNonDeviantRecord(record, today);
    StoreClientRecord(state, slot, record);
    state.CurrentClient = slot;
    ++state.ClientCount;
}

} // namespace qvoj
