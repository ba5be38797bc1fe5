#pragma once
// The drive dialog: where is the data disk? On this platform a "drive" is a folder: a mounted
// removable volume, the user's home folder, or the default data folder in it. The dialog's
// result is the chosen folder's path, and stays empty until the user changes the selection.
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

    // `places` is asked for the list each time the dialog is shown (disks come and go);
    // by default it is machinePlaces().
    explicit frmDriveSelect(Prompts& prompts, QWidget* parent = nullptr, PlaceSource places = {});

    // Mounted removable volumes (under /media, /run/media and /mnt) in path order, then the
    // home folder, then the default data folder "QVOJ-Data" in it.
    static QList<DrivePlace> machinePlaces();
    static QString defaultDataFolder();

    // The folder of the last selection made in the list, kept from one display to the next;
    // empty when the list was never touched.
    const QString& result() const { return result_; }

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

    Prompts& prompts_;
    PlaceSource places_;
    QList<DrivePlace> shown_;
    QString result_;

    QLabel* lblPrompt_;
    QComboBox* drDrive_;
    QPushButton* cmdhelp_;
    QPushButton* cmdDone_;
};

} // namespace qvoj
