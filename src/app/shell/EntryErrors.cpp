/*
 * Refuses an entry with a beep, then a critical message box with only an OK button.
 */
#include "app/shell/EntryErrors.h"

#include "app/shell/Prompts.h"

namespace qvoj {

void refuseEntry(Prompts& prompts, const QString& title, const QString& text) {
    prompts.beep();
    prompts.message(Prompts::Icon::Critical, title, text, QMessageBox::Ok);
}

} // namespace qvoj
