#include "app/shell/ReportFailure.h"

#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "app/shell/TextBridge.h"
#include "core/base/ErrorText.h"
#include "core/base/FileSystem.h"
#include "core/base/SafeWrite.h"
#include "core/clients/ClientFile.h"

namespace qvoj {

FailureMessage failureMessage(const std::exception& e) {
    if (const auto* file = dynamic_cast<const FileError*>(&e))
        return {FailureMessage::Kind::Critical, toQString(ErrorText(*file))};
    // A refusal is the program keeping data safe, not a fault.
    if (dynamic_cast<const ClientFileRefused*>(&e))
        return {FailureMessage::Kind::Warning, toQString(e.what())};
    // Scoring and question-bank failures, and anything else, carry a message meant to be read
    // as it stands (single-byte text, like every message of the core).
    return {FailureMessage::Kind::Critical, toQString(e.what())};
}

void reportFailure(Prompts& prompts, const std::exception& e, const QString& title) {
    const FailureMessage m = failureMessage(e);
    prompts.message(m.kind == FailureMessage::Kind::Warning ? Prompts::Icon::Warning
                                                            : Prompts::Icon::Critical,
                    title, m.text, QMessageBox::Ok);
}

void reportFailure(Prompts& prompts, const std::exception& e) {
    reportFailure(prompts, e, kProgramTitle);
}

bool saveReportingFailure(Prompts& prompts, const std::function<void()>& save) {
    try {
        save();
        return true;
    } catch (const FileNotDurable& e) {
        reportFailure(prompts, e);
        return true;
    } catch (const std::exception& e) {
        reportFailure(prompts, e);
        return false;
    }
}

} // namespace qvoj
