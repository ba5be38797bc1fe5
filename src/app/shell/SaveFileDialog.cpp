/*
 * Runs a save-mode file dialogue with the given filter, suffix and suggested name, and returns the
 * first selected path, or an empty string when cancelled.
 */
#include "app/shell/SaveFileDialog.h"

#include <QFileDialog>

namespace qvoj {

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& suffix, const QString& suggested) {
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(suggested);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace qvoj
