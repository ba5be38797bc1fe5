#pragma once
// A test that survives a crash. While a client takes the test on screen, the client as
// entered and every answer given so far are kept in a small recovery file beside the client
// file (DATA401.R01 .. DATA401.R99, one per test under way), replaced whole after each answer
// so that a crash at any moment leaves the old or the new content. A finished test, and an
// aborted one, remove it. At the next start the supervisor is told of any file left behind
// and may resume that test at the item it stopped at, or discard it.
#include "core/clients/ClientRecord.h"
#include "core/testing/TestSpec.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

class FileSystem;
struct ProgramState;

inline constexpr int kMaxRecoveryFiles = 99;

struct InterruptedTest {
    ClientRecord record;  // the client as entered, court history included
    std::string language; // the question-bank table the test is taken in
    int item = 1;         // the item it goes on at; 150 once every item is answered
    ItemAnswerArray itemAnswer{};

    bool complete() const { return item > kItems; }
    int answered() const; // items with an answer
};

// A recovery file that cannot be read back; the message names the file and what is wrong.
class InterruptedTestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's content: a few text lines, the 233 record bytes as they are, and a checksum
// over everything before it, so damage from outside is told apart from a test.
std::string EncodeInterruptedTest(const InterruptedTest& test);
InterruptedTest DecodeInterruptedTest(std::string_view bytes, const std::string& path);

// Recovery file `number` (1..99) beside the client file.
std::string RecoveryFilePath(const ProgramState& state, int number);
// The recovery files that exist beside the client file, in number order. Throws FileError
// when the folder cannot be listed.
std::vector<std::string> FindRecoveryFiles(const ProgramState& state);
// The first recovery file name not in use; empty when there is no data location or all 99
// are in use (the test then runs without one). Throws FileError as above.
std::string NewRecoveryFilePath(const ProgramState& state);

// Reads a recovery file. Throws InterruptedTestError, or FileError when it cannot be read.
InterruptedTest LoadInterruptedTest(const ProgramState& state, const std::string& path);
// Replaces the recovery file's content in one step, synced (a new file is its owner's only).
// Throws FileError; FileNotDurable when it holds the new content but the disk did not confirm.
void SaveInterruptedTest(FileSystem& files, const std::string& path, const InterruptedTest& test);

// True when the client file already holds this test, finished: the program stopped after
// storing the answers and before removing the recovery file. The file is then only removed.
bool AlreadyStored(const ProgramState& state, const InterruptedTest& test);

// Puts the client back as the client being entered: slot ClientCount + 1, made current, not
// yet written. Throws ClientFileRefused when the client file is full.
void RestoreInterruptedClient(ProgramState& state, const InterruptedTest& test);

// What the supervisor is told at start-up: whose test stopped, at which item, and what each
// answer of the box does.
std::string DescribeInterruptedTest(const InterruptedTest& test);

} // namespace qvoj
