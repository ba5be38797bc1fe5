#pragma once
// A test that survives a crash. While a client takes the test on screen, the client as
// entered and every answer given so far are kept in a small recovery file beside the client
// file (DATA401.R01 .. DATA401.R99, one per test under way), replaced whole after each answer
// so that a crash at any moment leaves the old or the new content. A finished test, and an
// aborted one, remove it. At the next start the supervisor is told of any file left behind
// and may resume that test at the item it stopped at, or discard it.
//
// The file lies on the data disk, where anyone may have written it. The program takes back
// only a file it sealed itself (RecoverySeal.h: this installation's key, this location's id)
// and whose every value is one the screens could have left (each answer code within its
// item's answers, the language short and plain, the client's fields as the entry screens
// accept them); anything else is refused, named, and left as it is.
//
// The bytes are made and read in one place each (EncodeInterruptedTest / DecodeInterruptedTest)
// and go to and from the disk in one place each (WriteRecoveryFile / ReadRecoveryFile). In an
// encrypted data location the file is the same bytes encrypted under the location's key
// (RecoverySeal.h): EncodeInterruptedTest encrypts them as its last step and
// DecodeInterruptedTest opens them as its first, so what the file holds as it reads is only
// ever in memory.
#include "core/clients/ClientRecord.h"
#include "core/testing/RecoverySeal.h"
#include "core/testing/TestSpec.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qvoj {

class FileSystem;
struct ProgramState;

inline constexpr int kMaxRecoveryFiles = 99;
// Longer than any recovery file this program writes (about 580 bytes; at most 673 with the
// longest language, encrypted); a longer file is refused by its size, unread.
inline constexpr std::uint64_t kMaxRecoveryFileBytes = 1024;
// The longest language name a file may give (the bank's are "English" and "Spanish").
inline constexpr std::size_t kMaxLanguageLength = 32;

struct InterruptedTest {
    ClientRecord record;  // the client as entered, court history included
    std::string language; // the question-bank table the test is taken in
    int item = 1;         // the item it goes on at; 150 once every item is answered
    ItemAnswerArray itemAnswer{};

    bool complete() const { return item > kItems; }
    int answered() const; // items with an answer
};

// A recovery file that is not taken back; the message names the file and says why,
// `reason()` says why in a few words (for a list of such files).
class InterruptedTestError : public std::runtime_error {
public:
    enum class Why {
        NotAFile,          // a link, a folder, a device or a pipe
        TooLong,           // longer than any recovery file
        EarlierVersion,    // written by a version that did not seal its recovery files
        Damaged,           // not laid out as a recovery file
        OtherInstallation, // sealed under another key (another user or computer)
        Changed,           // changed since it was sealed, or damaged
        OtherLocation,     // sealed for another data location (an encrypted file in a plain
                           // location included)
        OutOfRange,        // a value the screens could not have left
        NotEncrypted,      // a plain file in an encrypted location
    };
    InterruptedTestError(Why why, const std::string& path, const std::string& reason);
    Why why() const { return why_; }
    const std::string& reason() const { return reason_; }

private:
    Why why_;
    std::string reason_;
};

// The file's content: a few text lines (the location's id, the key's id, the language, the
// item, the answers), the 233 record bytes as they are, and a MAC under the seal's key over
// everything before it; all of it encrypted under the location's key when the seal has one.
// Encoding needs a seal with a key and a location id.
std::string EncodeInterruptedTest(const InterruptedTest& test, const RecoverySeal& seal);
// Throws InterruptedTestError unless `bytes` is a test sealed with `seal` holding only values
// the screens could have left (encrypted under the seal's location key when it has one, and
// not encrypted when it has none). The language is only checked for its form here: whether
// the bank has it is the caller's to say.
InterruptedTest DecodeInterruptedTest(std::string_view bytes, const RecoverySeal& seal,
                                      const std::string& path);

// Recovery file `number` (1..99) beside the client file.
std::string RecoveryFilePath(const ProgramState& state, int number);
// The recovery files beside the client file, named in any letter case as the client file is
// (a disk written elsewhere may store data401.r01), in number order. Throws FileError when
// the folder cannot be listed.
std::vector<std::string> FindRecoveryFiles(const ProgramState& state);
// The first recovery file name whose number no name takes, in any letter case; empty when
// there is no data location or all 99 are in use (the test then runs without one). Throws
// FileError as above.
std::string NewRecoveryFilePath(const ProgramState& state);

// The bytes of the recovery file at `path`, which must be a plain file (a link is refused, as
// the client file refuses one, and a pipe is never waited on) no longer than a recovery file.
// Throws InterruptedTestError (NotAFile, TooLong), or FileError when it cannot be read.
std::string ReadRecoveryFile(const ProgramState& state, const std::string& path);
// Replaces the recovery file's content in one step, synced (a new file is its owner's only;
// whatever else is under the name is replaced, never written through). Throws FileError;
// FileNotDurable when it holds the new content but the disk did not confirm it.
void WriteRecoveryFile(FileSystem& files, const std::string& path, std::string_view bytes);

// ReadRecoveryFile, then DecodeInterruptedTest.
InterruptedTest LoadInterruptedTest(const ProgramState& state, const std::string& path,
                                    const RecoverySeal& seal);
// EncodeInterruptedTest, then WriteRecoveryFile.
void SaveInterruptedTest(FileSystem& files, const std::string& path, const InterruptedTest& test,
                         const RecoverySeal& seal);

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
