#pragma once
// The report viewer (caption "Client Report"): scores the current client each time it
// becomes active, shows the whole report in a fixed-pitch box, and prints it or saves it as
// a PDF. Up, Down, Page Up and Page Down anywhere in the viewer go to the report box.
#include "app/shell/ModalScreen.h"
#include "core/scoring/ReportWriter.h"

#include <QDate>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace qvoj {

struct ProgramServices;

class frmViewReport : public ModalScreen {
    Q_OBJECT
public:
    // Asks where to save the PDF, offering `suggested`; an empty answer saves nothing.
    using AskPdfFile = std::function<QString(QWidget* parent, const QString& suggested)>;

    // `options` are the report options in force (the supervisor's summary box); `askPdfFile`
    // defaults to the platform's file dialog.
    frmViewReport(const ProgramServices& services, const ReportOptions& options,
                  QWidget* parent = nullptr, AskPdfFile askPdfFile = {});

    QPlainTextEdit* reportBox() const { return Text1_; }

    // The file name "Save as PDF..." offers: the client's number and the day, in the user's
    // documents folder.
    static QString suggestedPdfName(int slot, const QDate& day);

protected:
    void activated() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void printReport();
    void saveAsPdf();

    const ProgramServices& services_;
    const ReportOptions options_; // as they stood when the screen was opened
    AskPdfFile askPdfFile_;
    QPlainTextEdit* Text1_;
    QPushButton* cmdPrintReport_;
    QPushButton* cmdSaveAsPdf_;
    QPushButton* cmdCancel_;
    std::string report_; // the bytes shown, as REPORT.PRN held them
};

} // namespace qvoj
