#pragma once
// The screens' answer to the data-location dialogue of the core: the drive dialog and the
// three kinds of message it needs, every message through the Prompts service.
#include "app/shell/frmDriveSelect.h"
#include "core/shell/DataLocation.h"

#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace qvoj {

class Prompts;

class DataLocationPrompts : public DataLocationUi {
public:
    // Shows the drive dialog modally and gives back the folder chosen, or empty when it was
    // left without a choice (Esc, or its window closed).
    using DriveDialog = std::function<QString()>;

    // Without `driveDialog`, one frmDriveSelect of its own is shown each time, the same one
    // every time so its last choice carries over between displays; `places` feeds its list
    // and `openLocation` tells it which folder is open now.
    explicit DataLocationPrompts(Prompts& prompts, QWidget* parent = nullptr,
                                 DriveDialog driveDialog = {},
                                 frmDriveSelect::PlaceSource places = {},
                                 frmDriveSelect::OpenLocation openLocation = {});
    ~DataLocationPrompts() override;
    DataLocationPrompts(const DataLocationPrompts&) = delete;
    DataLocationPrompts& operator=(const DataLocationPrompts&) = delete;

    // A folder path is handed to the core in the file system's own encoding, not converted
    // as text: it is a name on disk, and must reach the disk byte for byte.
    std::string askForDrive() override;
    bool askYesNo(const std::string& text) override;
    bool askOkCancel(const std::string& title, const std::string& text) override;
    void showMessage(const std::string& text) override;
    // No is the default: a new client file is made only on a deliberate Yes.
    bool confirmNewClientFile(const std::string& folder) override;
    // The passphrase prompt (PassphrasePrompt.h), with "Use Recovery Key...".
    UnlockAnswer askPassphrase(const std::string& folder, const std::string& problem) override;
    // The input box, unmasked: the key is typed from paper, and a mistyped group is easier
    // to find when it can be seen.
    std::optional<std::string> askRecoveryKey(const std::string& folder,
                                              const std::string& problem) override;
    std::optional<std::string> askNewPassphrase(const std::string& folder) override;
    // Away from the screen's thread (SlowWork.h).
    void runSlowWork(const std::function<void()>& work) override;

private:
    QString showOwnDialog();

    Prompts& prompts_;
    QWidget* parent_;
    DriveDialog driveDialog_;
    frmDriveSelect::PlaceSource places_;
    frmDriveSelect::OpenLocation openLocation_;
    QPointer<frmDriveSelect> dialog_;
};

// A new passphrase for a data disk, typed twice in the passphrase prompt until both agree and it
// is long enough (NewPassphraseRefusal, said in a box), or nothing when a prompt was left. The
// prompts and the box carry `caption`, the title of the work that asks.
std::optional<std::string> AskNewPassphrase(Prompts& prompts, const QString& caption,
                                            QWidget* parent = nullptr);

} // namespace qvoj
