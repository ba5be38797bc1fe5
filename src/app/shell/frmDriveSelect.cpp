/*
 * Offers the data locations as a drop-down: removable volumes, the home folder and a default data
 * folder from places_, with the open location moved first and an Other folder entry last that
 * opens a folder chooser. fillList rebuilds the list on every show; selectionChanged and
 * chooseOtherFolder keep selected_ as the index into shown_ and result_ as its path, with Done
 * enabled only while something is chosen. done records chosen_ and creates the default data folder
 * when that is what was accepted.
 */
#include "app/shell/frmDriveSelect.h"

#include "app/shell/FocusRules.h"
#include "app/shell/PressGuard.h"
#include "app/shell/Prompts.h"
#include "core/shell/DataLocation.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>

namespace qvoj {
namespace {

// The folder will hold clients' names: its owner's only.
void makeDataFolder(const QString& path) {
    try {
        CreateDataFolder(systemFileSystem(), QFile::encodeName(path).toStdString());
    } catch (const FileError&) {
        // The failure shows up, with its cause, when the location is opened.
    }
}

// Executable here means the folder can be entered.
bool usable(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isWritable() && info.isExecutable();
}

bool isRemovableMount(const QString& root) {
    static const QStringList parents = {QStringLiteral("/media"), QStringLiteral("/run/media"),
                                        QStringLiteral("/mnt")};
    return std::any_of(parents.begin(), parents.end(), [&](const QString& parent) {
        // The slash keeps a sibling such as /mediafoo out; /media/usb and /mnt itself match.
        return root == parent || root.startsWith(parent + QLatin1Char('/'));
    });
}

} // namespace

frmDriveSelect::frmDriveSelect(Prompts& prompts, QWidget* parent, PlaceSource places)
    : QDialog(parent), prompts_(prompts),
      places_(places ? std::move(places) : PlaceSource(&frmDriveSelect::machinePlaces)),
      chooseFolder_([](QWidget* parent, const QString& start) {
          return QFileDialog::getExistingDirectory(
              parent, QStringLiteral("Choose the folder of the data disk"), start);
      }) {
    setObjectName(QStringLiteral("frmDriveSelect"));
    setWindowTitle(QStringLiteral("Please Select Drive "));
    setModal(true);

    lblPrompt_ = new QLabel(
        QStringLiteral(" Choose the drive associated with the data disk. (Usually A: or E:)"),
        this);
    lblPrompt_->setObjectName(QStringLiteral("lblPrompt"));

    drDrive_ = new QComboBox(this);
    drDrive_->setObjectName(QStringLiteral("drDrive"));
    drDrive_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    drDrive_->setMinimumContentsLength(30);
    drDrive_->setPlaceholderText(QStringLiteral("(choose the data disk)"));
    drDrive_->setAccessibleName(QStringLiteral("Data disk"));
    drDrive_->view()->setAccessibleName(QStringLiteral("Data disks"));
    lblPrompt_->setBuddy(drDrive_);
    wheelOnlyWithFocus(drDrive_);
    // The Enter held from the question before does not take "Done" for a disk nobody chose.
    guardPresses();

    cmdhelp_ = new QPushButton(QStringLiteral("Help"), this);
    cmdhelp_->setObjectName(QStringLiteral("cmdhelp"));
    // Help never takes Enter; Done is the default.
    cmdhelp_->setAutoDefault(false);
    cmdDone_ = new QPushButton(QStringLiteral("Done"), this);
    cmdDone_->setObjectName(QStringLiteral("cmdDone"));
    cmdDone_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdhelp_);
    buttons->addWidget(cmdDone_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt_);
    layout->addWidget(drDrive_);
    layout->addLayout(buttons);

    connect(drDrive_, &QComboBox::currentIndexChanged, this, &frmDriveSelect::selectionChanged);
    connect(cmdhelp_, &QPushButton::clicked, this, [this] {
        prompts_.message(Prompts::Icon::None, QString(), helpText(), QMessageBox::Ok);
    });
    connect(cmdDone_, &QPushButton::clicked, this, &QDialog::accept);
}

QString frmDriveSelect::otherFolderCaption() {
    return QStringLiteral("Other folder...");
}

QString frmDriveSelect::helpText() {
    return QStringLiteral("Use the dropdown box to select the drive that the floppy data \n"
                          "diskette or USB Flash Drive is in. Floppy drives are usually A: or\n"
                          "B: and USB drives are usually E: or F:");
}

QString frmDriveSelect::defaultDataFolder() {
    return QDir(QDir::homePath()).filePath(QStringLiteral("QVOJ-Data"));
}

QList<DrivePlace> frmDriveSelect::machinePlaces() {
    QList<DrivePlace> places;
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    // Sorted by root path so the list comes out in the same order every time.
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    for (const QStorageInfo& volume : volumes) {
        if (!volume.isValid() || !volume.isReady() || !isRemovableMount(volume.rootPath()) ||
            !usable(volume.rootPath()))
            continue;
        const QString name = volume.displayName();
        // The caption is the name alone when it is the root path, else "name (root)".
        places.append({name == volume.rootPath()
                           ? name
                           : QStringLiteral("%1 (%2)").arg(name, volume.rootPath()),
                       volume.rootPath(), false});
    }
    const QString home = QDir::homePath();
    places.append({QStringLiteral("Home folder (%1)").arg(home), home, false});
    const QString data = defaultDataFolder();
    // The only place here flagged to be created when chosen, so it need not exist yet.
    places.append({QStringLiteral("QVOJ data folder (%1)").arg(data), data, true});
    return places;
}

void frmDriveSelect::showEvent(QShowEvent* event) {
    // Refilled at each show, so volumes plugged in since the last time appear.
    fillList();
    adjustSize(); // a longer volume name than last time must not be cut off
    QDialog::showEvent(event);
    drDrive_->setFocus(); // the arrow keys pick a place at once
}

void frmDriveSelect::fillList() {
    // Refilling is not a choice by the user: the result must not move with it.
    const QSignalBlocker blocker(drDrive_);
    shown_ = places_();
    const QString open = openLocation_ ? openLocation_() : QString();
    if (!open.isEmpty()) {
        // The open location first, whatever kind of place it is.
        const auto it = std::find_if(shown_.begin(), shown_.end(),
                                     [&](const DrivePlace& p) { return p.path == open; });
        // A location not among the places gets its own Open now entry; one that is, is moved
        // rather than listed twice.
        DrivePlace place = it != shown_.end() ? *it
                                              : DrivePlace{QStringLiteral("Open now (%1)").arg(open),
                                                           open, false};
        if (it != shown_.end())
            shown_.erase(it);
        shown_.prepend(place);
    }
    if (!result_.isEmpty() && std::none_of(shown_.begin(), shown_.end(), [&](const DrivePlace& p) {
            return p.path == result_;
        }))
        shown_.append({result_, result_, false}); // a folder picked earlier with the chooser
    drDrive_->clear();
    for (const DrivePlace& place : shown_)
        drDrive_->addItem(place.caption, place.path);
    // The Other folder entry carries no path and sits at index shown_.size(), which
    // selectionChanged tests for.
    drDrive_->addItem(otherFolderCaption());

    // The last choice made here, else the location open now.
    const QString preselect = !result_.isEmpty() ? result_ : open;
    // Example: places A, Home, Data with Home open and no earlier choice become Home, A, Data,
    // Other, and Home at index 0 is preselected.
    int current = -1;
    // Without a break the last matching entry wins; with no match the index stays -1, leaving the
    // placeholder shown and Done disabled.
    for (int i = 0; i < shown_.size(); ++i)
        if (!preselect.isEmpty() && shown_[i].path == preselect)
            current = i;
    drDrive_->setCurrentIndex(current);
    selected_ = current;
    if (current >= 0)
        result_ = shown_[current].path;
    cmdDone_->setEnabled(current >= 0);
}

void frmDriveSelect::selectionChanged(int index) {
    // The Other folder entry, just past the places.
    if (index == shown_.size()) {
        chooseOtherFolder();
        return;
    }
    // A -1 from the list leaves the earlier choice as it was.
    if (index >= 0 && index < shown_.size()) {
        selected_ = index;
        result_ = shown_[index].path;
    }
    // Done follows selected_, so a -1 keeps an earlier choice's Done enabled.
    cmdDone_->setEnabled(selected_ >= 0);
}

void frmDriveSelect::chooseOtherFolder() {
    const QString start = !result_.isEmpty() ? result_ : QDir::homePath();
    // An empty chooseFolder_ counts as a cancelled choice.
    const QString folder = chooseFolder_ ? chooseFolder_(this, start) : QString();
    // Held so setting the index below does not land back in selectionChanged and open the chooser
    // again.
    const QSignalBlocker blocker(drDrive_);
    if (folder.isEmpty()) {
        drDrive_->setCurrentIndex(selected_); // nothing chosen: back to where the list was
        cmdDone_->setEnabled(selected_ >= 0);
        return;
    }
    // Cleaned so a trailing slash or dot does not make a second entry for a listed place.
    const QString path = QDir::cleanPath(folder);
    int index = -1;
    for (int i = 0; i < shown_.size(); ++i)
        if (shown_[i].path == path)
            index = i;
    if (index < 0) {
        index = int(shown_.size());
        shown_.append({path, path, false});
        // Inserted at shown_.size(), just before Other folder, which stays last.
        drDrive_->insertItem(index, path, path);
    }
    drDrive_->setCurrentIndex(index);
    selected_ = index;
    result_ = path;
    cmdDone_->setEnabled(true);
}

void frmDriveSelect::done(int r) {
    // Runs for accept and reject alike; only an accepted choice counts.
    chosen_ = r == QDialog::Accepted && selected_ >= 0;
    if (chosen_)
        for (const DrivePlace& place : shown_)
            if (place.createWhenChosen && place.path == result_ && !QDir(place.path).exists())
                makeDataFolder(place.path);
    QDialog::done(r);
}

} // namespace qvoj
