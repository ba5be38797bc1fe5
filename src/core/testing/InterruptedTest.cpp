/*
 * Writes and reads the recovery file of an on-screen test, and finds, names, loads and matches
 * such files in the data location's folder. Encoding writes a fixed layout of tagged lines ending
 * in a MAC over everything before it, then encrypts the whole file when the seal carries a
 * location key. Decoding reverses this in a set order. It checks the layout first, then whose file
 * it is (key id, MAC, location), then every value against what the entry screens could have left.
 * Each refusal raises an InterruptedTestError carrying its Why. Reading refuses links, folders,
 * devices and oversized files before anything is decoded. AlreadyStored and
 * RestoreInterruptedClient tie a decoded test back to the client table.
 */
#include "core/testing/InterruptedTest.h"

#include "core/base/Dates.h"
#include "core/base/SafeWrite.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/clients/ClientInfo.h"
#include "core/clients/CourtHistory.h"
#include "core/shell/ProgramState.h"
#include "core/vault/LocationKey.h"

#include <algorithm>
#include <optional>
#include <sodium.h>
#include <utility>

namespace qvoj {

namespace {

// A file that starts with kEarlierHeader instead is refused as EarlierVersion before any of the
// layout is read.
constexpr std::string_view kHeader = "QVOJ interrupted test 2\n";
// The first line of the files of the version before: their checksum anyone could recompute.
constexpr std::string_view kEarlierHeader = "QVOJ interrupted test 1\n";

using Why = InterruptedTestError::Why;

// The longest file EncodeInterruptedTest makes (a language as long as one may be, item 150),
// before it is encrypted: encrypted, it is still read whole.
constexpr std::size_t kLongestPlainFile = kHeader.size() + (9 + 32 + 1) + (4 + 16 + 1) +
                                          (9 + kMaxLanguageLength + 1) + (5 + 3 + 1) +
                                          (8 + kItems + 1) + (7 + kRecordLength + 1) + (4 + 64 + 1);
// Each term is one line: its tag, its longest value and the newline. For example, "location " is 9
// characters, then 32 hex digits, then 1 newline. The assert keeps the largest file the encoder
// can make, once sealed, within the limit that reading enforces, so a file the program wrote is
// never refused as TooLong.
static_assert(kLongestPlainFile + kSealedFileOverhead <= kMaxRecoveryFileBytes);

// Plain bytes of a recovery file, wiped from memory when they go.
class WipedBytes {
public:
    explicit WipedBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    // sodium_memzero is used because the compiler cannot drop it as a dead store. Copying is
    // deleted, so no second wrapper can share or copy the bytes.
    ~WipedBytes() { sodium_memzero(bytes_.data(), bytes_.size()); }
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

// Reads the fixed layout front to back; any departure from it is damage.
class Reader {
public:
    Reader(std::string_view bytes, const std::string& path) : bytes_(bytes), path_(path) {}

    [[noreturn]] void fail(Why why, const std::string& reason) const {
        throw InterruptedTestError(why, path_, reason);
    }
    [[noreturn]] void damaged(const std::string& detail) const {
        fail(Why::Damaged, "it is not laid out as a recovery file (" + detail + ")");
    }
    // The expected text is compared at the current position. On a mismatch only its first line is
    // named; for kHeader, that is the header without its newline.
    void expect(std::string_view text) {
        if (bytes_.substr(pos_, text.size()) != text)
            damaged("\"" + std::string(text.substr(0, text.find('\n'))) + "\" is missing");
        pos_ += text.size();
    }
    // Returns the text up to the next newline, without the newline, and moves past it. If no
    // newline is left, the file was cut short.
    std::string line() {
        const auto end = bytes_.find('\n', pos_);
        if (end == std::string_view::npos)
            damaged("it ends early");
        std::string s(bytes_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return s;
    }
    // Takes exactly n bytes by count, newlines included. pos_ never passes the end, so the
    // subtraction cannot wrap.
    std::string take(std::size_t n) {
        if (bytes_.size() - pos_ < n)
            damaged("it ends early");
        std::string s(bytes_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    std::size_t pos() const { return pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    // The path is held by reference, so it must outlive the Reader, as it does inside decodePlain.
    const std::string& path_;
    std::size_t pos_ = 0;
};

bool allOf(std::string_view s, bool (*pred)(char)) {
    return std::all_of(s.begin(), s.end(), pred);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLowerHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f');
}
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Pads to two digits: 7 gives "07" and 12 gives "12".
std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The number of a recovery file's name in any letter case ("data401.r07" is 7), or 0.
int recoveryNumber(const std::string& name) {
    // Upper-casing lets "Data401.r12" give 12. Exactly two digits are needed, so "DATA401.R7" and
    // "DATA401.R123" give 0, as does "DATA401.R00".
    const std::string upper = upperAscii(name);
    constexpr std::string_view stem = "DATA401.R";
    if (upper.size() != stem.size() + 2 || !upper.starts_with(stem) ||
        !isDigit(upper[stem.size()]) || !isDigit(upper[stem.size() + 1]))
        return 0;
    return std::stoi(upper.substr(stem.size()));
}

// Whether a code may stand for `item`: 0 (no answer yet) up to the item's last answer.
bool codeFits(int item, int code) {
    // The limit is looked up per section. A character below '0' in the answers gives a negative
    // code and is refused here.
    return code >= 0 && code <= kMaxAnswerCode[std::size_t(sectionOf(item))];
}

// "Date of Birth:" -> "Date of Birth".
std::string captionName(std::string_view caption) {
    std::string name = trimBlanks(caption);
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    return name;
}

// What is wrong with the client as the file gives it, or nothing when each field holds what
// the client information and court history screens accept.
std::optional<std::string> recordProblem(const ClientRecord& record) {
    // Control bytes are refused anywhere in the record before any field is checked.
    if (std::any_of(record.bytes().begin(), record.bytes().end(), isControlByte))
        return "the client's record holds a control character";
    // The dates as the rest of the program reads stored ones (a client entered here holds
    // "mm/dd/yyyy"); the other fields as the entry screens accept them.
    const auto isDate = [](std::string_view text) {
        int month = 0, day = 0, year = 0;
        return ParseStoredDate(text, month, day, year);
    };
    for (const InfoFieldSpec& spec : kInfoFields) {
        const std::string_view value = record.view(spec.recordField);
        const std::string trimmed = trimBlanks(value);
        // A date of birth counts as not available when its trimmed text starts with N or n. Any
        // other value must parse as a stored date.
        const bool notAvailable = !trimmed.empty() && (trimmed[0] == 'N' || trimmed[0] == 'n');
        const bool good = spec.field == InfoField::DOB ? notAvailable || isDate(value)
                                                       : CheckInfoField(spec.field, value).accepted;
        if (!good)
            return "the client's \"" + captionName(spec.caption) +
                   "\" is not one the client information screen accepts";
    }
    for (const CourtItemSpec& spec : kCourtItemSpecs)
        if (!CheckCourtItem(spec.item, record.view(spec.recordField)).accepted)
            return "court history item " + std::to_string(spec.item) +
                   " is not one the court history screen accepts";
    if (!isDate(record.view(Field::TestDate)))
        return "the client's test date is not a date";
    const std::string_view answers = record.view(Field::Answers);
    // The answers field is 0-based while items count from 1, so item 1 is answers[0].
    for (int item = 1; item <= kItems; ++item)
        if (!codeFits(item, answers[std::size_t(item - 1)] - '0'))
            return "the client's record holds an answer code that item " + std::to_string(item) +
                   " does not have";
    // Only the first character of the edit count and of the name-deleted mark is checked.
    if (!isDigit(record.view(Field::EditCount)[0]))
        return "the client's edit count is not a digit";
    const char deleted = record.view(Field::NameDeleted)[0];
    if (deleted != '0' && deleted != '1')
        return "the client's name-deleted mark is not 0 or 1";
    return std::nullopt;
}

} // namespace

// The message reads "The recovery file <path> cannot be used: <reason>.", and the reason is also
// kept on its own.
InterruptedTestError::InterruptedTestError(Why why, const std::string& path,
                                           const std::string& reason)
    : std::runtime_error("The recovery file " + path + " cannot be used: " + reason + "."),
      why_(why), reason_(reason) {}

// itemAnswer is indexed by item number, 1 to kItems, and every nonzero code counts as answered.
int InterruptedTest::answered() const {
    int n = 0;
    for (int i = 1; i <= kItems; ++i)
        n += itemAnswer[std::size_t(i)] != 0;
    return n;
}

namespace {

// The MAC covers every byte before the "mac " line, including the newline after the record. That
// is exactly what decodePlain's sealed position marks.
std::string encodePlain(const InterruptedTest& test, const RecoverySeal& seal) {
    std::string out(kHeader);
    out += "location " + seal.location + "\n";
    out += "key " + seal.keyId() + "\n";
    out += "language " + test.language + "\n";
    out += "item " + std::to_string(test.item) + "\n";
    out += "answers " + AnswersFromItemAnswer(test.itemAnswer) + "\n";
    out += "record ";
    out += test.record.bytes();
    out += "\n";
    out += "mac " + seal.mac(out) + "\n";
    return out;
}

InterruptedTest decodePlain(std::string_view bytes, const RecoverySeal& seal,
                            const std::string& path) {
    Reader r(bytes, path);
    // The earlier header is tested before the layout, so these files get their own reason rather
    // than a "missing header" damage report.
    if (bytes.starts_with(kEarlierHeader))
        r.fail(Why::EarlierVersion,
               "it was written by an earlier version of the program, which did not seal its "
               "recovery files, so it cannot be told apart from a file made or changed "
               "elsewhere (its answers can be read in it with a text editor and keyed on an "
               "answer sheet)");

    // The layout first, each field only as long as it may be.
    r.expect(kHeader);
    r.expect("location ");
    const std::string location = r.line();
    r.expect("key ");
    const std::string keyId = r.line();
    // The location must be 32 lowercase hex characters and the key id 16. Anything else is damage,
    // before any key is used.
    if (location.size() != 32 || !allOf(location, isLowerHex) || keyId.size() != 16 ||
        !allOf(keyId, isLowerHex))
        r.damaged("its seal is not one");
    r.expect("language ");
    const std::string language = r.line();
    r.expect("item ");
    const std::string item = r.line();
    r.expect("answers ");
    const std::string answers = r.line();
    r.expect("record ");
    // The record is taken by length, not by line, because its fixed-length bytes may hold any
    // character. Control characters are refused later, by recordProblem.
    const ClientRecord record = ClientRecord::fromBytes(r.take(kRecordLength));
    r.expect("\n");
    // sealed marks the end of the bytes the MAC covers, just before the "mac " line.
    const std::size_t sealed = r.pos();
    r.expect("mac ");
    const std::string mac = r.line();
    if (!r.atEnd())
        r.damaged("more follows its MAC");

    // Then whose it is: this installation's key, unchanged since, for this location.
    if (!seal.key || keyId != seal.keyId())
        r.fail(Why::OtherInstallation,
               "it was written by the program under another user account or on another "
               "computer, whose key this one does not have");
    if (!seal.verify(bytes.substr(0, sealed), mac))
        r.fail(Why::Changed, "it was changed after the program wrote it, or it is damaged");
    if (location != seal.location)
        r.fail(Why::OtherLocation, "it belongs to another data location (it was copied here "
                                   "from another disk or folder)");

    // Then every value: only what the screens could have left.
    InterruptedTest test;
    if (language.empty() || language.size() > kMaxLanguageLength || !allOf(language, isLetter))
        r.fail(Why::OutOfRange, "its language is not the name of a question bank's table");
    test.language = language;
    // The item is parsed only when it is 1 to 3 digits; otherwise it becomes 0, which the range
    // check refuses, so stoi never sees empty or overlong text. kItems + 1 is allowed and means
    // every item was answered.
    test.item = !item.empty() && item.size() <= 3 && allOf(item, isDigit) ? std::stoi(item) : 0;
    if (test.item < 1 || test.item > kItems + 1)
        r.fail(Why::OutOfRange, "the item it goes on at is not 1 to 150");
    if (answers.size() != std::size_t(kItems) || !allOf(answers, isDigit))
        r.fail(Why::OutOfRange, "its answers are not 149 digits");
    for (int i = 1; i <= kItems; ++i) {
        const int code = answers[std::size_t(i - 1)] - '0';
        if (!codeFits(i, code))
            r.fail(Why::OutOfRange, "its answer to item " + std::to_string(i) + " is " +
                                        std::to_string(code) + ", which that item does not have");
        // Every item before the one it goes on at was answered to get there.
        if (code == 0 && i < test.item)
            r.fail(Why::OutOfRange,
                   "item " + std::to_string(i) + " has no answer, though the test went on");
        // Stored at index i, which matches the 1-based itemAnswer that answered() and the encoder
        // read.
        test.itemAnswer[std::size_t(i)] = code;
    }
    if (const std::optional<std::string> problem = recordProblem(record))
        r.fail(Why::OutOfRange, *problem);
    test.record = record;
    return test;
}

// The plain bytes of the encrypted recovery file `bytes`; what the location's key says of a
// file it does not open, as the reason the file is not taken back.
std::string openEncrypted(std::string_view bytes, const LocationKey& key, const std::string& path) {
    // Each VaultRefused reason is mapped to a Why for the caller. Any reason not named here is
    // treated as a change or damage.
    try {
        return key.open(SealedContents::InterruptedTest, bytes, path);
    } catch (const VaultRefused& e) {
        using Reason = VaultRefused::Reason;
        switch (e.reason()) {
        case Reason::NotEncrypted:
            throw InterruptedTestError(Why::NotEncrypted, path,
                                       "it is not encrypted, as every file of this "
                                       "encrypted data location is (it was put here from "
                                       "elsewhere, or written by an earlier version of the "
                                       "program)");
        case Reason::OtherLocation:
            throw InterruptedTestError(Why::OtherLocation, path,
                                       "it belongs to another encrypted data location (it was "
                                       "copied here from another disk or folder)");
        case Reason::UnknownVersion:
            throw InterruptedTestError(Why::Damaged, path,
                                       "it is encrypted in a format this version of the program "
                                       "cannot read");
        case Reason::WrongContents:
            throw InterruptedTestError(Why::Damaged, path,
                                       "it is an encrypted file of another kind, not a recovery "
                                       "file");
        default:
            throw InterruptedTestError(Why::Changed, path,
                                       "it was changed after the program wrote it, or it is "
                                       "damaged");
        }
    }
}

} // namespace

// An empty location is a caller's error, not a file's, hence logic_error. With a location key, the
// plain text exists only inside WipedBytes while it is sealed.
std::string EncodeInterruptedTest(const InterruptedTest& test, const RecoverySeal& seal) {
    if (seal.location.empty())
        throw std::logic_error("a recovery file sealed for no data location");
    if (!seal.locationKey)
        return encodePlain(test, seal);
    WipedBytes plain(encodePlain(test, seal));
    return seal.locationKey->seal(SealedContents::InterruptedTest, plain.bytes());
}

InterruptedTest DecodeInterruptedTest(std::string_view bytes, const RecoverySeal& seal,
                                      const std::string& path) {
    // The size is checked before decryption or parsing, so an oversized input is never opened.
    if (bytes.size() > kMaxRecoveryFileBytes)
        throw InterruptedTestError(Why::TooLong, path,
                                   "it is " + std::to_string(bytes.size()) +
                                       " bytes long, longer than any recovery file");
    if (seal.locationKey) {
        WipedBytes plain(openEncrypted(bytes, *seal.locationKey, path));
        return decodePlain(plain.bytes(), seal, path);
    }
    // A location without a key refuses an encrypted-looking file as another location's. Otherwise
    // the layout check would only call it damaged.
    if (LooksEncrypted(bytes))
        throw InterruptedTestError(Why::OtherLocation, path,
                                   "it is encrypted: it belongs to an encrypted data location, "
                                   "and this one is not encrypted (it was copied here from "
                                   "another disk or folder)");
    return decodePlain(bytes, seal, path);
}

std::string RecoveryFilePath(const ProgramState& state, int number) {
    // Number 7 gives the folder followed by "/DATA401.R07".
    return folderOf(state.ClientFilePath) + "/DATA401.R" + twoDigits(number);
}

std::vector<std::string> FindRecoveryFiles(const ProgramState& state) {
    if (state.ClientFilePath.empty())
        return {};
    std::vector<std::pair<int, std::string>> found;
    // Only numbers 1 to kMaxRecoveryFiles count. Sorting the pairs orders by number, then by name,
    // so R02 comes before R10 whatever the letter case.
    for (const std::string& name : state.files->listFolder(folderOf(state.ClientFilePath)))
        if (const int n = recoveryNumber(name); n >= 1 && n <= kMaxRecoveryFiles)
            found.emplace_back(n, name);
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (const auto& [n, name] : found)
        paths.push_back(folderOf(state.ClientFilePath) + "/" + name);
    return paths;
}

std::string NewRecoveryFilePath(const ProgramState& state) {
    if (state.ClientFilePath.empty())
        return {};
    // taken is indexed 1 to kMaxRecoveryFiles, and the lowest free number wins: with R01 and R03
    // present, R02 is returned. Empty means no location is open or every number is taken.
    std::vector<bool> taken(kMaxRecoveryFiles + 1);
    for (const std::string& path : FindRecoveryFiles(state))
        taken[std::size_t(recoveryNumber(nameOf(path)))] = true;
    for (int n = 1; n <= kMaxRecoveryFiles; ++n)
        if (!taken[std::size_t(n)])
            return RecoveryFilePath(state, n);
    return {};
}

std::string ReadRecoveryFile(const ProgramState& state, const std::string& path) {
    // Looked at first, without following a link: a link is refused, as the client file
    // refuses one, and a huge file is never read into memory.
    const std::optional<FileInfo> info = state.files->status(path);
    const auto notAFile = [&](const std::string& what) {
        throw InterruptedTestError(Why::NotAFile, path, "it is " + what + ", not a plain file");
    };
    const auto tooLong = [&](std::uint64_t size) {
        throw InterruptedTestError(Why::TooLong, path,
                                   "it is " + std::to_string(size) +
                                       " bytes long, longer than any recovery file");
    };
    if (info && info->type == FileInfo::Type::SymbolicLink)
        notAFile("a link");
    if (info && info->type == FileInfo::Type::Directory)
        notAFile("a folder");
    if (info && info->type == FileInfo::Type::Other)
        notAFile("a device or a pipe");
    if (info && info->size > kMaxRecoveryFileBytes)
        tooLong(info->size);
    FileContents file;
    // readRegular refusing a path that is not a regular file is reported as notAFile. The size is
    // checked again below because the file may change between status and read.
    try {
        file = state.files->readRegular(path);
    } catch (const NotRegularFileError&) {
        notAFile("a link, a folder, a device or a pipe");
    }
    if (file.bytes.size() > kMaxRecoveryFileBytes)
        tooLong(file.bytes.size());
    return std::move(file.bytes);
}

void WriteRecoveryFile(FileSystem& files, const std::string& path, std::string_view bytes) {
    ReplaceFile(files, path, bytes);
}

InterruptedTest LoadInterruptedTest(const ProgramState& state, const std::string& path,
                                    const RecoverySeal& seal) {
    return DecodeInterruptedTest(ReadRecoveryFile(state, path), seal, path);
}

void SaveInterruptedTest(FileSystem& files, const std::string& path, const InterruptedTest& test,
                         const RecoverySeal& seal) {
    WriteRecoveryFile(files, path, EncodeInterruptedTest(test, seal));
}

// Only a complete test can match. Its answers are filled into a copy of its record, and the test
// date is blanked on both sides, so a record on file equal in every other field counts as this
// test stored.
bool AlreadyStored(const ProgramState& state, const InterruptedTest& test) {
    if (!test.complete())
        return false;
    ClientRecord finished = test.record;
    finished.set(Field::Answers, AnswersFromItemAnswer(test.itemAnswer));
    // The report rewrites the test date's form, so it is left out of the comparison.
    finished.set(Field::TestDate, "");
    // Every slot from 1 to ClientCount is compared; the slot beyond, where a new client waits, is
    // not.
    for (int slot = 1; slot <= state.ClientCount; ++slot) {
        ClientRecord onFile = state.ClientRecords[std::size_t(slot)];
        onFile.set(Field::TestDate, "");
        if (onFile == finished)
            return true;
    }
    return false;
}

void RestoreInterruptedClient(ProgramState& state, const InterruptedTest& test) {
    if (!CanAddClient(state))
        throw ClientFileRefused(FullClientFileMessage() +
                                " The interrupted test cannot be taken up again.");
    // CurrentClient is set first, so that state.current() refers to the new slot ClientCount + 1
    // when the record is written there.
    state.CurrentClient = state.ClientCount + 1;
    state.current() = test.record;
}

std::string DescribeInterruptedTest(const InterruptedTest& test) {
    std::string name = trimBlanks(test.record.view(Field::Name));
    if (name.empty())
        name = "a client without a name";
    const std::string of = "The on-screen test of " + name + " (" + test.language + ")";
    // A complete test offers to store its answers, while an interrupted one offers to resume at
    // its item. Both end with the three choices and the note about the Secret Code.
    if (test.complete())
        return of + " ended after its last answer, but its answers were not stored.\n\n"
                    "Yes: store the answers now.\n"
                    "No: discard them.\n"
                    "Cancel: decide at the next start.\n\n"
                    "The Secret Code is asked first.";
    const std::string item = std::to_string(test.item);
    return of + " was interrupted at item " + item + " of " + std::to_string(kItems) + " (" +
           std::to_string(test.answered()) + " answered).\n\n" + "Yes: resume the test at item " +
           item + ".\n" + "No: discard it; the answers given are lost.\n" +
           "Cancel: decide at the next start.\n\n" + "The Secret Code is asked first.";
}

} // namespace qvoj
