#pragma once
// The file dialogue in which the supervisor names a file to save (a PDF, a spreadsheet).
#include <QString>

class QWidget;

namespace qvoj {

// Asks for the name of a file to save under `caption`, showing the files that match `filter`
// ("PDF documents (*.pdf)"), `suggested` filled in, `suffix` added when the name has none.
// Returns the chosen path, or an empty string when the supervisor cancelled.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& suffix, const QString& suggested);

} // namespace qvoj
