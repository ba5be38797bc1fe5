#include "app/shell/DataLocationPrompts.h"

#include "app/shell/Prompts.h"
#include "app/shell/TextBridge.h"

#include <QFile>

namespace qvoj {

DataLocationPrompts::DataLocationPrompts(Prompts& prompts, QWidget* parent, DriveDialog driveDialog,
                                         frmDriveSelect::PlaceSource places,
                                         frmDriveSelect::OpenLocation openLocation)
    : prompts_(prompts), parent_(parent), driveDialog_(std::move(driveDialog)),
      places_(std::move(places)), openLocation_(std::move(openLocation)) {}

DataLocationPrompts::~DataLocationPrompts() {
    delete dialog_.data(); // null when its parent window has already taken it along
}

QString DataLocationPrompts::showOwnDialog() {
    if (!dialog_) {
        dialog_ = new frmDriveSelect(prompts_, parent_, places_);
        dialog_->setOpenLocation(openLocation_);
    }
    dialog_->exec();
    return dialog_ && dialog_->chosen() ? dialog_->result() : QString();
}

std::string DataLocationPrompts::askForDrive() {
    const QString folder = driveDialog_ ? driveDialog_() : showOwnDialog();
    return QFile::encodeName(folder).toStdString();
}

bool DataLocationPrompts::askYesNo(const std::string& text) {
    return prompts_.message(Prompts::Icon::Question, QString(), toQString(text),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool DataLocationPrompts::askOkCancel(const std::string& title, const std::string& text) {
    return prompts_.message(Prompts::Icon::Critical, toQString(title), toQString(text),
                            QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool DataLocationPrompts::confirmNewClientFile(const std::string& folder) {
    return prompts_.message(
               Prompts::Icon::Question, QString(), toQString(NewClientFileQuestion(folder)),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void DataLocationPrompts::showMessage(const std::string& text) {
    prompts_.message(Prompts::Icon::None, QString(), toQString(text), QMessageBox::Ok);
}

} // namespace qvoj
