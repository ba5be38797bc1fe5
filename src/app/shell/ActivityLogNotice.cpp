#include "app/shell/ActivityLogNotice.h"

#include "app/shell/Prompts.h"
#include "core/audit/ActivityLog.h"

namespace qvoj {

void showActivityLogNotices(ActivityLog& log, Prompts& prompts) {
    log.onNotice([&prompts](const std::string& notice) {
        // The log's texts are UTF-8, as its paths and lines are, not the records' single bytes.
        prompts.message(Prompts::Icon::Warning, QStringLiteral("Activity Log"),
                        QString::fromStdString(notice), QMessageBox::Ok);
    });
}

} // namespace qvoj
