/*
 * Sorts the recovery files of interrupted tests into files to offer, files already stored and
 * files that cannot be used, and turns the supervisor's answer into an action.
 * ExamineRecoveryFiles reads the seal once and loads each file with it. Only for a test not yet on
 * file does it check the language against the question bank, which BankLanguages reads lazily. The
 * answer then goes through OfferNeedsSecretCode and DecideOffer, in that order.
 */
#include "core/testing/RecoveryOffer.h"

#include "core/base/ErrorText.h"
#include "core/base/FileSystem.h"
#include "core/base/Text.h"
#include "core/shell/ProgramState.h"
#include "core/testing/QuestionBank.h"

#include <algorithm>
#include <optional>

namespace qvoj {

namespace {

constexpr std::size_t kListedFiles = 10;

// The bank's languages, read when first needed; what stops them being read, else.
class BankLanguages {
public:
    explicit BankLanguages(const std::string& bank) : bank_(bank) {}
    // Why `language` is not one the test can be taken in, or nothing.
    std::optional<std::string> refusal(const std::string& language) {
        // The bank is opened only when a file first needs its language checked. After that, the
        // list, or the reason the bank could not be read, is kept for the remaining files.
        if (!languages_ && problem_.empty()) {
            try {
                languages_ = QuestionBank(bank_).languages();
            } catch (const QuestionBankError& e) {
                problem_ = e.what();
            }
        }
        if (!languages_)
            return "its language cannot be checked, as the question bank cannot be read (" +
                   problem_ + ")";
        // The language must equal a bank table name exactly; QuestionBank::languages offers only
        // "English" and "Spanish".
        if (std::find(languages_->begin(), languages_->end(), language) == languages_->end())
            return "its language \"" + language + "\" is not one of the question bank's";
        return std::nullopt;
    }

private:
    std::string bank_;
    std::optional<std::vector<std::string>> languages_;
    std::string problem_;
};

RecoveryFinding unusable(const std::string& path, std::string why) {
    return {RecoveryFinding::Kind::Unusable, path, std::move(why), {}};
}

} // namespace

std::vector<RecoveryFinding> ExamineRecoveryFiles(const ProgramState& state,
                                                  const std::vector<std::string>& paths) {
    std::vector<RecoveryFinding> findings;
    RecoverySeal seal;
    std::string sealProblem;
    // If the seal cannot be read, every file is marked unusable with that same reason, and none of
    // them is loaded.
    try {
        seal = ReadRecoverySeal(state);
    } catch (const FileError& e) {
        sealProblem = toSingleByte(e.what());
    }
    BankLanguages languages(state.QuestionDbPath);
    for (const std::string& path : paths) {
        if (!sealProblem.empty()) {
            findings.push_back(unusable(path, "it cannot be checked: " + sealProblem));
            continue;
        }
        RecoveryFinding f{RecoveryFinding::Kind::Offer, path, {}, {}};
        try {
            // Both error types end as an unusable finding: InterruptedTestError carries its own
            // short reason, and a FileError is worded by ErrorText.
            f.test = LoadInterruptedTest(state, path, seal);
        } catch (const InterruptedTestError& e) {
            findings.push_back(unusable(path, e.reason()));
            continue;
        } catch (const FileError& e) {
            findings.push_back(unusable(path, ErrorText(e)));
            continue;
        }
        // A test already on file only loses its file, whatever the bank says now.
        if (AlreadyStored(state, f.test)) {
            f.kind = RecoveryFinding::Kind::AlreadyStored;
        } else if (const std::optional<std::string> refusal = languages.refusal(f.test.language)) {
            findings.push_back(unusable(path, *refusal));
            continue;
        } else {
            f.message = DescribeInterruptedTest(f.test);
        }
        findings.push_back(std::move(f));
    }
    return findings;
}

std::string UnusableRecoveryFilesMessage(const std::vector<RecoveryFinding>& findings) {
    std::vector<const RecoveryFinding*> unusable;
    for (const RecoveryFinding& f : findings)
        if (f.kind == RecoveryFinding::Kind::Unusable)
            unusable.push_back(&f);
    if (unusable.empty())
        return {};
    const bool one = unusable.size() == 1;
    std::string text = one ? "A recovery file of an interrupted on-screen test cannot be used:"
                           : std::to_string(unusable.size()) +
                                 " recovery files of interrupted on-screen tests cannot be used:";
    text += "\n\n";
    // With 13 unusable files, the message lists the first 10 and ends with "... and 3 more.".
    for (std::size_t i = 0; i < unusable.size() && i < kListedFiles; ++i)
        text += toSingleByte(unusable[i]->path) + ": " + unusable[i]->message + ".\n";
    if (unusable.size() > kListedFiles)
        text += "... and " + std::to_string(unusable.size() - kListedFiles) + " more.\n";
    text += one ? "\nIt is left as it is; remove it once it is no longer needed."
                : "\nThey are left as they are; remove them once they are no longer needed.";
    return text;
}

bool OfferNeedsSecretCode(OfferAnswer answer) {
    return answer != OfferAnswer::Later;
}

// A Secret Code that was not entered leaves the file, whatever was chosen. Resume becomes
// StoreAnswers only for a test that had reached its end.
OfferAction DecideOffer(const InterruptedTest& test, OfferAnswer answer, bool codeGiven) {
    if (answer == OfferAnswer::Later || !codeGiven)
        return OfferAction::Leave;
    if (answer == OfferAnswer::Discard)
        return OfferAction::Remove;
    return test.complete() ? OfferAction::StoreAnswers : OfferAction::Resume;
}

std::string StoredTestMessage(int slot) {
    return "The answers were stored as client " + std::to_string(slot) + ".";
}

} // namespace qvoj
