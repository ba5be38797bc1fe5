#pragma once
// The drive dialog: where is the data disk? On this platform a "drive" is a folder: the
// location open now (first, and selected), a mounted removable volume the user may read and
// write, the user's home folder, the default data folder in it, or any other folder picked
// with the desktop's folder chooser ("Other folder..."). Done is there once a place is
// selected; Esc and the window's close button leave without a choice.
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace qvoj {

class Prompts;

struct DrivePlace {
    QString caption;               // what the list shows
    QString path;                  // the folder stored as the data location
    bool createWhenChosen = false; // made on the spot when it is picked and does not exist
};

class frmDriveSelect : public QDialog {
    Q_OBJECT
public:
    using PlaceSource = std::function<QList<DrivePlace>()>;
    // The folder open now (empty when none is), and the desktop's folder chooser (empty when
    // the user cancels it).
    using OpenLocation = std::function<QString()>;
    using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;

    // `places` is asked for the list each time the dialog is shown (disks come and go);
    // by default it is machinePlaces().
    explicit frmDriveSelect(Prompts& prompts, QWidget* parent = nullptr, PlaceSource places = {});

    void setOpenLocation(OpenLocation open) { openLocation_ = std::move(open); }
    void setFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

    // Mounted removable volumes (under /media, /run/media and /mnt) that the user may read and
    // write, in path order, then the home folder, then the default data folder "QVOJ-Data" in
    // it.
    static QList<DrivePlace> machinePlaces();
    static QString defaultDataFolder();
    static QString otherFolderCaption();

    // The folder of the last selection made in the list, kept from one display to the next;
    // empty when nothing was ever selected.
    const QString& result() const { return result_; }
    // The last display ended with Done (not Esc or the window's close button).
    bool chosen() const { return chosen_; }

    // The exact help text.
    static QString helpText();

    // Every way out (Done, Esc, closing the window) only hides the dialog; the default data
    // folder is created here when it is the result.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList();
    void selectionChanged(int index);
    void chooseOtherFolder();

    Prompts& prompts_;
    PlaceSource places_;
    OpenLocation openLocation_;
    FolderChooser chooseFolder_;
    QList<DrivePlace> shown_; // the list's places; the last item, "Other folder...", is not one
    QString result_;
    int selected_ = -1;
    bool chosen_ = false;

    QLabel* lblPrompt_;
    QComboBox* drDrive_;
    QPushButton* cmdhelp_;
    QPushButton* cmdDone_;
};

} // namespace qvoj
