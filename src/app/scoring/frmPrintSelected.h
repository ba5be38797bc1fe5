#pragma once
// The print selection (caption "Print Selected Reports"): the client list, several lines at
// once, with instructions beside it. "Print Selected" makes every chosen client's report
// first and prints them afterwards, in list order; "Select All" chooses every client;
// "Return to Main Menu" prints nothing.
#include "app/shell/ModalScreen.h"
#include "core/scoring/ReportWriter.h"

class QPlainTextEdit;

namespace qvoj {

class ClientListFrame;
struct ProgramServices;

class frmPrintSelected : public ModalScreen {
    Q_OBJECT
public:
    frmPrintSelected(const ProgramServices& services, const ReportOptions& options,
                     QWidget* parent = nullptr);

    ClientListFrame* clientList() const { return fraClient_; }

    // The lines of the instructions box.
    static const QStringList& instructions();

protected:
    void activated() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void enablePrintSelected();
    void printSelected();

    const ProgramServices& services_;
    const ReportOptions options_; // as they stood when the screen was opened
    ClientListFrame* fraClient_;
    QPlainTextEdit* txtInstructions_;
};

} // namespace qvoj
