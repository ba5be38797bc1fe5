#include "app/shell/frmDriveSelect.h"

#include "app/shell/Prompts.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>

namespace qvoj {
namespace {

bool isRemovableMount(const QString& root) {
    static const QStringList parents = {QStringLiteral("/media"), QStringLiteral("/run/media"),
                                        QStringLiteral("/mnt")};
    return std::any_of(parents.begin(), parents.end(), [&](const QString& parent) {
        return root == parent || root.startsWith(parent + QLatin1Char('/'));
    });
}

} // namespace

frmDriveSelect::frmDriveSelect(Prompts& prompts, QWidget* parent, PlaceSource places)
    : QDialog(parent), prompts_(prompts),
      places_(places ? std::move(places) : PlaceSource(&frmDriveSelect::machinePlaces)) {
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
    // Shown while nothing is selected, so the empty result is what the user sees.
    drDrive_->setPlaceholderText(QStringLiteral("(choose the data disk)"));
    lblPrompt_->setBuddy(drDrive_);

    cmdhelp_ = new QPushButton(QStringLiteral("Help"), this);
    cmdhelp_->setObjectName(QStringLiteral("cmdhelp"));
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
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    for (const QStorageInfo& volume : volumes) {
        if (!volume.isValid() || !volume.isReady() || !isRemovableMount(volume.rootPath()))
            continue;
        const QString name = volume.displayName();
        places.append({name == volume.rootPath()
                           ? name
                           : QStringLiteral("%1 (%2)").arg(name, volume.rootPath()),
                       volume.rootPath(), false});
    }
    const QString home = QDir::homePath();
    places.append({QStringLiteral("Home folder (%1)").arg(home), home, false});
    const QString data = defaultDataFolder();
    places.append({QStringLiteral("QVOJ data folder (%1)").arg(data), data, true});
    return places;
}

void frmDriveSelect::showEvent(QShowEvent* event) {
    fillList();
    adjustSize(); // a longer volume name than last time must not be cut off
    QDialog::showEvent(event);
    drDrive_->setFocus(); // the arrow keys pick a place at once
}

void frmDriveSelect::fillList() {
    // Refilling is not a choice by the user: the result must not move with it.
    const QSignalBlocker blocker(drDrive_);
    shown_ = places_();
    drDrive_->clear();
    int current = -1;
    for (int i = 0; i < shown_.size(); ++i) {
        drDrive_->addItem(shown_[i].caption, shown_[i].path);
        if (!result_.isEmpty() && shown_[i].path == result_)
            current = i;
    }
    drDrive_->setCurrentIndex(current);
}

void frmDriveSelect::selectionChanged(int index) {
    if (index >= 0 && index < shown_.size())
        result_ = shown_[index].path;
}

void frmDriveSelect::done(int r) {
    for (const DrivePlace& place : shown_)
        if (place.createWhenChosen && place.path == result_ && !QDir(place.path).exists())
            QDir().mkpath(place.path); // a failure shows up when the location is opened
    QDialog::done(r);
}

} // namespace qvoj
