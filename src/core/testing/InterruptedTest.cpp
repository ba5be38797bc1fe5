#include "core/testing/InterruptedTest.h"

#include "core/base/InputFile.h"
#include "core/base/SafeWrite.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace qvoj {

namespace {

constexpr std::string_view kHeader = "QVOJ interrupted test 1\n";

std::uint32_t checksum(std::string_view bytes) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string hex8(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// Reads the fixed layout front to back; any departure from it is damage.
class Reader {
public:
    Reader(std::string_view bytes, const std::string& path) : bytes_(bytes), path_(path) {}

    [[noreturn]] void damaged(const std::string& why) const {
        throw InterruptedTestError("The recovery file " + path_ +
                                   " cannot be read as an interrupted test: " + why + ".");
    }
    void expect(std::string_view text) {
        if (bytes_.substr(pos_, text.size()) != text)
            damaged("\"" + std::string(text.substr(0, text.find('\n'))) + "\" is missing");
        pos_ += text.size();
    }
    std::string line() {
        const auto end = bytes_.find('\n', pos_);
        if (end == std::string_view::npos)
            damaged("it ends early");
        std::string s(bytes_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return s;
    }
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
    const std::string& path_;
    std::size_t pos_ = 0;
};

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

int InterruptedTest::answered() const {
    int n = 0;
    for (int i = 1; i <= kItems; ++i)
        n += itemAnswer[std::size_t(i)] != 0;
    return n;
}

std::string EncodeInterruptedTest(const InterruptedTest& test) {
    std::string out(kHeader);
    out += "language " + test.language + "\n";
    out += "item " + std::to_string(test.item) + "\n";
    out += "answers " + AnswersFromItemAnswer(test.itemAnswer) + "\n";
    out += "record ";
    out += test.record.bytes();
    out += "\n";
    out += "check " + hex8(checksum(out)) + "\n";
    return out;
}

InterruptedTest DecodeInterruptedTest(std::string_view bytes, const std::string& path) {
    Reader r(bytes, path);
    InterruptedTest test;
    r.expect(kHeader);
    r.expect("language ");
    test.language = r.line();
    if (test.language.empty())
        r.damaged("it names no language");
    r.expect("item ");
    const std::string item = r.line();
    const bool digits = !item.empty() && item.size() <= 3 &&
                        item.find_first_not_of("0123456789") == std::string::npos;
    test.item = digits ? std::stoi(item) : 0;
    if (test.item < 1 || test.item > kItems + 1)
        r.damaged("the item \"" + item + "\" is not 1 to 150");
    r.expect("answers ");
    const std::string answers = r.line();
    if (answers.size() != std::size_t(kItems) ||
        answers.find_first_not_of("012345") != std::string::npos)
        r.damaged("the answers are not 149 codes 0 to 5");
    for (int i = 1; i <= kItems; ++i)
        test.itemAnswer[std::size_t(i)] = answers[std::size_t(i - 1)] - '0';
    r.expect("record ");
    test.record = ClientRecord::fromBytes(r.take(kRecordLength));
    r.expect("\n");
    const std::size_t checked = r.pos();
    r.expect("check ");
    if (r.line() != hex8(checksum(bytes.substr(0, checked))) || !r.atEnd())
        r.damaged("its checksum does not match");
    return test;
}

std::string RecoveryFilePath(const ProgramState& state, int number) {
    return folderOf(state.ClientFilePath) + "/DATA401.R" + twoDigits(number);
}

std::vector<std::string> FindRecoveryFiles(const ProgramState& state) {
    std::vector<std::string> found;
    if (state.ClientFilePath.empty())
        return found;
    const std::vector<std::string> names = state.files->listFolder(folderOf(state.ClientFilePath));
    for (int n = 1; n <= kMaxRecoveryFiles; ++n) {
        std::string path = RecoveryFilePath(state, n);
        if (std::find(names.begin(), names.end(), nameOf(path)) != names.end())
            found.push_back(std::move(path));
    }
    return found;
}

std::string NewRecoveryFilePath(const ProgramState& state) {
    if (state.ClientFilePath.empty())
        return {};
    const std::vector<std::string> taken = FindRecoveryFiles(state);
    for (int n = 1; n <= kMaxRecoveryFiles; ++n) {
        std::string path = RecoveryFilePath(state, n);
        if (std::find(taken.begin(), taken.end(), path) == taken.end())
            return path;
    }
    return {};
}

InterruptedTest LoadInterruptedTest(const ProgramState& state, const std::string& path) {
    // The file lies on the data disk, which anyone may have written: a FIFO or a huge file
    // in its place is refused by name rather than read.
    CheckInputFile(path, kMaxTextFileBytes);
    return DecodeInterruptedTest(state.files->readAll(path), path);
}

void SaveInterruptedTest(FileSystem& files, const std::string& path, const InterruptedTest& test) {
    ReplaceFile(files, path, EncodeInterruptedTest(test));
}

bool AlreadyStored(const ProgramState& state, const InterruptedTest& test) {
    if (!test.complete())
        return false;
    ClientRecord finished = test.record;
    finished.set(Field::Answers, AnswersFromItemAnswer(test.itemAnswer));
    // The report rewrites the test date's form, so it is left out of the comparison.
    finished.set(Field::TestDate, "");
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
    state.CurrentClient = state.ClientCount + 1;
    state.current() = test.record;
}

std::string DescribeInterruptedTest(const InterruptedTest& test) {
    std::string name = trimBlanks(test.record.view(Field::Name));
    if (name.empty())
        name = "a client without a name";
    const std::string of = "The on-screen test of " + name + " (" + test.language + ")";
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
