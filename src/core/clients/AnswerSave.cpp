#include "core/clients/AnswerSave.h"

#include "core/clients/ClientFile.h"

namespace qvoj {

AnswerTarget::AnswerTarget(const ProgramState& state, int slot, bool newClient)
    : slot_(slot), newClient_(newClient), record_(state.ClientRecords.at(std::size_t(slot))) {}

static void commitNew(ProgramState& state, const ClientRecord& record) {
    if (!CanAddClient(state))
        throw ClientFileRefused(FullClientFileMessage() + " The answers were not saved.");
    // The client being entered always goes into the first free slot, which is where it was
    // started unless another disk was opened meanwhile.
    AddClient(state, record);
}

void SaveAnswers(ProgramState& state, const AnswerTarget& target, std::string_view answers) {
    ClientRecord record = target.record();
    record.set(Field::Answers, answers);
    if (target.newClient()) {
        commitNew(state, record);
        return;
    }
    const int slot = target.slot();
    if (slot < 1 || slot > state.ClientCount ||
        state.ClientRecords[static_cast<std::size_t>(slot)] != target.record())
        throw ClientFileRefused("The client file now open does not hold this client as client " +
                                std::to_string(slot) +
                                " (another data disk was opened). The answers were not saved.");
    state.CurrentClient = slot;
    StoreClientRecord(state, slot, record);
}

} // namespace qvoj
