/*
 * Drives the print progress window, which has a label, a bar and one Cancel choice. The Cancel
 * button, Esc (the cancel choice) and the close button all lead to cancel(). cancel() shows
 * "Cancelling...", disables the button and emits cancelled once. From then on, progress updates
 * that are still queued are ignored. Only runEnded, queued from the print thread's end, closes the
 * window.
 */
#include "app/scoring/frmPrintProgress.h"

#include "app/shell/Module1.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace qvoj {

namespace {

const QString kCancelHelp =
    QStringLiteral("Stop printing. Reports the printer has already taken are still printed.");
const QString kCancellingText = QStringLiteral("Cancelling...");

} // namespace

frmPrintProgress::frmPrintProgress(QWidget* parent)
    : ModalScreen(nullptr, QStringLiteral("frmPrintProgress"), QStringLiteral("Printing Reports"),
                  parent) {
    lblProgress_ = new QLabel(frame());
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));
    lblProgress_->setAccessibleName(QStringLiteral("Progress"));
    lblProgress_->setTextFormat(Qt::PlainText);
    // As wide as its longest text, so the window does not change size as the run goes on.
    lblProgress_->setMinimumWidth(lblProgress_->fontMetrics().horizontalAdvance(
                                      QStringLiteral("Preparing report 51 of 51...")) +
                                  8);
    prgReports_ = new QProgressBar(frame());
    prgReports_->setObjectName(QStringLiteral("prgReports"));
    prgReports_->setAccessibleName(QStringLiteral("Reports done"));
    prgReports_->setTextVisible(false);
    // A 0..1 range with value 0 shows an empty bar until the first progress arrives.
    prgReports_->setRange(0, 1);
    prgReports_->setValue(0);

    HighlightPanel* cancelPanel = choices().add(QStringLiteral("Cancel"), kCancelHelp);
    msgPanel()->reserveWidthFor({kCancelHelp});
    auto* grid = new QGridLayout(frame());
    grid->addWidget(lblProgress_, 0, 0);
    grid->addWidget(prgReports_, 1, 0);
    grid->addWidget(cancelPanel, 0, 1, 2, 1, Qt::AlignTop);
    // Makes Esc take Cancel.
    setCancelChoice(0);
    connect(&choices(), &MenuChoices::chosen, this, [this] { cancel(); });
    body().fitFrame();
    choices().button(0)->setFocus();
}

void frmPrintProgress::showProgress(const QString& text, int done, int count) {
    // Progress calls still in the queue after a cancel must not overwrite "Cancelling...".
    if (cancelRequested_)
        return;
    lblProgress_->setText(text);
    // A count of 0 still gives the range 0..1, because a 0..0 range would make the bar a busy
    // indicator. For example, done 3 of count 51 shows 3/51, and done 60 is clamped to 51.
    prgReports_->setRange(0, std::max(count, 1));
    prgReports_->setValue(std::clamp(done, 0, std::max(count, 1)));
}

void frmPrintProgress::runEnded() {
    ended_ = true;
    // The window finishes with false when the supervisor cancelled, and with true otherwise.
    finish(!cancelRequested_);
}

void frmPrintProgress::reject() {
    // Once the run has ended, the close button closes the window as usual.
    if (ended_) {
        ModalScreen::reject();
        return;
    }
    cancel();
}

void frmPrintProgress::cancel() {
    // A second click, or a cancel after the end, does nothing, so cancelled is emitted at most
    // once.
    if (cancelRequested_ || ended_)
        return;
    cancelRequested_ = true;
    lblProgress_->setText(kCancellingText);
    choices().button(0)->setEnabled(false);
    emit cancelled();
}

} // namespace qvoj
