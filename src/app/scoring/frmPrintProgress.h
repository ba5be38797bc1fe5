#pragma once
// The progress window of a print (caption "Printing Reports"): which report is being made or
// sent ("Printing report 3 of 51..."), a bar, and one choice, "Cancel", also taken by Esc and
// by the window's close button. Cancel stops the run at once where it waits for the printing
// system, otherwise before the next report; the window stays until the run has ended, saying
// so, so the supervisor always sees when printing is over.
#include "app/shell/ModalScreen.h"

class QLabel;
class QProgressBar;

namespace qvoj {

class frmPrintProgress : public ModalScreen {
    Q_OBJECT
public:
    explicit frmPrintProgress(QWidget* parent = nullptr);

    // Shows where the run is: `text` and `done` of `count` reports.
    void showProgress(const QString& text, int done, int count);
    // The run has ended: the window closes.
    void runEnded();

    bool cancelRequested() const { return cancelRequested_; }

signals:
    void cancelled();

protected:
    // The close button cancels; only the end of the run closes the window.
    void reject() override;

private:
    void cancel();

    QLabel* lblProgress_;
    QProgressBar* prgReports_;
    bool cancelRequested_ = false;
    bool ended_ = false;
};

} // namespace qvoj
