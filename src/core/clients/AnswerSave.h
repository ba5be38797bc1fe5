#pragma once
// Storing keyed answers (the answer sheet, the verification). The screen takes hold of its
// client when it opens; the save lands on that client or nowhere, even if the data disk was
// opened again in between (the table is then reloaded from what is on the disk).
#include "core/clients/ClientRecord.h"
#include "core/shell/ProgramState.h"

#include <string_view>

namespace qvoj {

class AnswerTarget {
public:
    // The client in `slot` as it stands now: a new client being entered (not yet on file), or
    // a client on file whose answers are changed.
    AnswerTarget(const ProgramState& state, int slot, bool newClient);

    int slot() const { return slot_; }
    bool newClient() const { return newClient_; }
    const ClientRecord& record() const { return record_; }

private:
    int slot_;
    bool newClient_;
    ClientRecord record_;
};

// Stores `answers` (149 codes) in the target's record and writes it: a new client is
// committed (written and counted, in slot ClientCount + 1), a client on file is written in
// place. CurrentClient is the client's slot afterwards. On failure memory and file are as
// they were: FileError (DataDiskChanged when the disk is not the one loaded); ClientFileRefused
// when a new client no longer fits, or when the slot holds another client than the screen
// opened with (another disk was opened meanwhile). FileNotDurable: stored all the same.
void SaveAnswers(ProgramState& state, const AnswerTarget& target, std::string_view answers);

} // namespace qvoj
