#pragma once
// How an entry screen refuses a value: a beep, then a message box with the critical-stop icon
// and an OK button; the screen then puts the focus back into the field.
#include <QString>

namespace qvoj {

class Prompts;

// The title of the court history's and the answer screens' refusals.
inline const QString kDataEntryErrorTitle = QStringLiteral("Data Entry Error");

void refuseEntry(Prompts& prompts, const QString& title, const QString& text);

} // namespace qvoj
