#pragma once
// The supervisor utilities (caption "Supervisor Options"): three tabs, reports (the viewer,
// the print selection or every report printed), verification of keyed answers, and the
// deletion of every client's name. "Execute Selection" asks for the Secret Code and runs the
// chosen operation; whatever it does, the screen then closes.
#include "app/shell/ModalScreen.h"
#include "core/clients/SupervisorOptions.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QTabWidget;

namespace qvoj {

class HighlightPanel;
struct ProgramServices;
struct ReportOptions;

class frmSupervisorOptions : public ModalScreen {
    Q_OBJECT
public:
    // `reportOptions` are the options every report made while the screen is open is made
    // with: the summary box sets them, and they are reset when the screen goes.
    frmSupervisorOptions(const ProgramServices& services, ReportOptions& reportOptions,
                         QWidget* parent = nullptr);
    ~frmSupervisorOptions() override;

    // The deletion of names's question, line by line.
    static QString deleteNamesWarning();

protected:
    void activated() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildReportsTab();
    QWidget* buildCommentsTab(const QString& objectName, const QString& text);
    void tabChanged(int index);
    void execute();
    void printAll();
    void deleteNames();
    void verify();

    const ProgramServices& services_;
    ReportOptions& reportOptions_;
    SupervisorTabs tabs_;
    bool closing_ = false;

    QLabel* lblNameDisplay_ = nullptr;
    HighlightPanel* tabPanel_ = nullptr;
    QTabWidget* sstSupervisorOperations_ = nullptr;
    QButtonGroup* printOptions_ = nullptr;
    std::array<QRadioButton*, 3> optPrintOption_{};
    QCheckBox* chkSumPage_ = nullptr;
};

} // namespace qvoj
