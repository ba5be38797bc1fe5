#include "core/testing/ClientSession.h"

#include "core/audit/ActivityEvents.h"
#include "core/base/ErrorText.h"
#include "core/base/FileSystem.h"
#include "core/base/SafeWrite.h"
#include "core/base/Text.h"
#include "core/clients/ClientFile.h"
#include "core/clients/EditFlow.h"
#include "core/shell/SecretCode.h"
#include "core/testing/AnswerSheet.h"
#include "core/testing/QuestionBank.h"

namespace qvoj {

std::optional<std::string> NewClientRefusal(const ProgramState& state,
                                            const SettingsFile& settings) {
    if (state.ClientFilePath.empty())
        return "No data location is open, so a new client cannot be entered. Choose one with "
               "Options, Select Data Drive.";
    if (!CanAddClient(state))
        return FullClientFileMessage();
    return SecretCodeLocked(settings);
}

namespace {

int openingSlot(const ProgramState& state, ClientSession::Kind kind) {
    if (kind == ClientSession::Kind::Edit) {
        if (const std::optional<std::string> refusal = EditRefusal(state))
            throw ClientFileRefused(*refusal);
        return state.CurrentClient;
    }
    if (!CanAddClient(state))
        throw ClientFileRefused(FullClientFileMessage());
    return state.ClientCount + 1;
}

} // namespace

ClientSession::ClientSession(ProgramState& state, Kind kind)
    : state_(state), kind_(kind), slot_(openingSlot(state, kind)), saver_(*state.files) {}

ClientSession::ClientSession(ProgramState& state, const InterruptedTest& test,
                             std::string recoveryFile)
    : state_(state), kind_(Kind::NewClient), slot_(0), language_(test.language), resumed_(test),
      recoveryFile_(std::move(recoveryFile)), saver_(*state.files) {
    RestoreInterruptedClient(state_, test);
    slot_ = state_.CurrentClient;
}

ClientSession::~ClientSession() {
    saver_.stop();
    abandon();
}

const ClientRecord& ClientSession::record() const {
    return state_.ClientRecords.at(std::size_t(slot_));
}

void ClientSession::abandon() {
    if (committed_ || !isNew())
        return;
    if (slot_ > state_.ClientCount)
        state_.ClientRecords.at(std::size_t(slot_)).clear();
    if (state_.CurrentClient == slot_)
        state_.CurrentClient = 1;
}

// ---- The question bank ----

std::optional<std::string> ClientSession::bankRefusal(EntryMethod method) {
    // Both methods look at the bank before the client is typed, so a supervisor is never made
    // to enter a client whose test cannot be given or keyed.
    try {
        switch (method) {
        case EntryMethod::AdministerTest:
            if (languages().empty())
                return NoLanguageMessage(state_.QuestionDbPath);
            break;
        case EntryMethod::AnswerSheet:
            answerFormats();
            break;
        case EntryMethod::ScanAnswerSheet:
        case EntryMethod::Cancel:
            break;
        }
    } catch (const QuestionBankError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

const std::vector<std::string>& ClientSession::languages() {
    if (!languages_)
        languages_ = QuestionBank(state_.QuestionDbPath).languages();
    return *languages_;
}

const std::vector<AnswerType>& ClientSession::answerFormats() {
    if (!formats_)
        formats_ = ReadAnswerSheetFormats(state_.QuestionDbPath);
    return *formats_;
}

const std::vector<PresentedItem>& ClientSession::presentedItems() {
    if (!items_ || itemsLanguage_ != language_) {
        items_ = ReadPresentedItems(QuestionBank(state_.QuestionDbPath).readTable(language_));
        itemsLanguage_ = language_;
    }
    return *items_;
}

void ClientSession::setLanguage(std::string language) {
    language_ = std::move(language);
}

// ---- The answers ----

void ClientSession::storeAnswers(const AnswerTarget& target, std::string_view answers) {
    try {
        SaveAnswers(state_, target, answers);
    } catch (const FileNotDurable&) {
        // The file holds the client: so does the session.
        if (isNew()) {
            committed_ = true;
            slot_ = state_.CurrentClient;
        }
        recordStored(target);
        throw;
    }
    if (isNew()) {
        committed_ = true;
        slot_ = state_.CurrentClient;
    }
    recordStored(target);
}

void ClientSession::recordStored(const AnswerTarget& target) const {
    ActivityLog& log = state_.log();
    const ClientRef client(slot_, record());
    if (isNew()) {
        // An on-screen test stores its answers through finishTest, which set its target.
        const bool onScreen = testTarget_.has_value();
        log.record(ClientAdded{client, onScreen ? ClientEntry::OnScreen : ClientEntry::AnswerSheet,
                               onScreen ? language_ : std::string()});
        log.record(AnswersStored{client,
                                 resumed_   ? AnswerSource::Resumed
                                 : onScreen ? AnswerSource::OnScreen
                                            : AnswerSource::Keyed,
                                 resumed_ ? recoveryFile_ : std::string(),
                                 {}});
        return;
    }
    std::vector<ItemChange> changes = AnswerChanges(target.record(), record());
    if (verification_)
        log.record(VerificationDone{client, std::move(changes)});
    else if (!changes.empty()) // a sheet saved as it was is nothing for the log
        log.record(AnswersStored{client, AnswerSource::Keyed, {}, std::move(changes)});
}

// ---- The on-screen test ----

void ClientSession::beginTest() {
    if (!testTarget_)
        testTarget_ = answerTarget();
    // The test runs without a recovery file rather than not at all.
    if (!resumed_ && recoveryFile_.empty()) {
        try {
            recoveryFile_ = NewRecoveryFilePath(state_);
        } catch (const FileError&) {
        }
    }
    if (!recoveryFile_.empty() && !seal_) {
        try {
            seal_ = MakeRecoverySeal(state_);
        } catch (const FileError&) {
        }
    }
    keepTest(resumed_ ? resumed_->item : 1, resumed_ ? resumed_->itemAnswer : ItemAnswerArray{});
}

void ClientSession::keepTest(int resumeItem, const ItemAnswerArray& answers) {
    if (recoveryFile_.empty() || !seal_)
        return;
    InterruptedTest test;
    test.record = record();
    test.language = language_;
    test.item = resumeItem;
    test.itemAnswer = answers;
    saver_.save(recoveryFile_, EncodeInterruptedTest(test, *seal_));
}

void ClientSession::settleTest() {
    saver_.wait();
}

bool ClientSession::testKept() const {
    return !recoveryFile_.empty() && saver_.lastSaveHeld().value_or(false);
}

void ClientSession::finishTest(const ItemAnswerArray& answers) {
    if (!testTarget_)
        testTarget_ = answerTarget();
    // The file holds the finished test before the answers are stored (a store that fails
    // leaves them there for the next start), and nothing is written to it afterwards.
    saver_.stop();
    // A store the disk did not confirm leaves the recovery file, which a later start
    // recognises as stored once the client is on file.
    storeAnswers(*testTarget_, AnswersFromItemAnswer(answers));
    removeRecoveryFile();
}

std::string ClientSession::unstoredTestMessage(const std::exception& e) const {
    const auto* file = dynamic_cast<const FileError*>(&e);
    std::string text =
        (file ? ErrorText(*file) : std::string(e.what())) + "\n\nThe answers were not stored. ";
    text += testKept() ? "They are kept in " + toSingleByte(recoveryFile_) +
                             ", and the program offers to store them at its next start."
                       : "They could not be kept anywhere else either, and are lost if you "
                         "cancel.";
    return text;
}

void ClientSession::abortTest() {
    // What is waiting would only be removed again.
    saver_.cancel();
    removeRecoveryFile();
}

void ClientSession::removeRecoveryFile() {
    if (recoveryFile_.empty())
        return;
    try {
        if (state_.files->exists(recoveryFile_))
            EraseFile(*state_.files, recoveryFile_); // it holds the client's name
    } catch (const FileError&) {
        // A file left behind is recognised at the next start as already stored, or offered.
    }
}

} // namespace qvoj
