#pragma once
// The activity log's viewer (caption "Activity Log"), from the main menu's Options behind the
// Secret Code: every line of the data location's log, newest first, for every client or one
// chosen in the client list (or typed by number there), with the chain's state above them.
// "Save as CSV" writes the lines shown to a file the supervisor names. Nothing here changes
// the log.
#include "app/shell/ModalScreen.h"

#include <QDate>
#include <QElapsedTimer>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QTableView;

namespace qvoj {

class LogViewer;
class LogTableModel;
struct ProgramServices;

class frmActivityLog : public ModalScreen {
    Q_OBJECT
public:
    // Asks where to save the spreadsheet, offering `suggested`; an empty answer saves nothing.
    using AskCsvFile = std::function<QString(QWidget* parent, const QString& suggested)>;

    // `askCsvFile` defaults to the platform's file dialog.
    explicit frmActivityLog(const ProgramServices& services, QWidget* parent = nullptr,
                            AskCsvFile askCsvFile = {});
    ~frmActivityLog() override;

    // The file name "Save as CSV" offers: the day, and the client shown (0: every client), in
    // the user's documents folder.
    static QString suggestedCsvName(int slot, const QDate& day);

protected:
    void activated() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showClient(int index);
    void saveAsCsv();

    const ProgramServices& services_;
    AskCsvFile askCsvFile_;
    std::unique_ptr<LogViewer> viewer_;
    LogTableModel* model_;
    QComboBox* cmbClient_;
    QLabel* lblChain_;
    QTableView* grdLog_;
    bool loaded_ = false;
    QElapsedTimer typingClock_; // when each digit of a client's number was typed
};

} // namespace qvoj
