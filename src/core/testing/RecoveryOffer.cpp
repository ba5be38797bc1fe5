#include "core/testing/RecoveryOffer.h"

#include "core/base/ErrorText.h"
#include "core/base/FileSystem.h"

namespace qvoj {

RecoveryFinding ExamineRecoveryFile(const ProgramState& state, const std::string& path) {
    RecoveryFinding f{RecoveryFinding::Kind::Offer, {}, {}};
    try {
        f.test = LoadInterruptedTest(state, path);
    } catch (const InterruptedTestError& e) {
        f.kind = RecoveryFinding::Kind::Damaged;
        f.message = std::string(e.what()) +
                    "\n\nThe file is left as it is; remove it once it is no longer needed.";
        return f;
    } catch (const FileError& e) {
        f.kind = RecoveryFinding::Kind::Unreadable;
        f.message = ErrorText(e);
        return f;
    }
    if (AlreadyStored(state, f.test)) {
        f.kind = RecoveryFinding::Kind::AlreadyStored;
        return f;
    }
    f.message = DescribeInterruptedTest(f.test);
    return f;
}

bool OfferNeedsSecretCode(OfferAnswer answer) {
    return answer != OfferAnswer::Later;
}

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
