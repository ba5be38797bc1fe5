/*
 * Builds the input box afresh on each showModal call and runs it modally. A ModalScreen on the
 * stack is filled with a label, a line edit and two choices, then run until a choice or a close
 * ends it. The chosen handler does the deciding: "Cancel Input" finishes without proceeding, and
 * "Information OK" refuses empty text with a message, otherwise copying the text to inputValue_
 * before finishing. An optional countdown polls a deadline every 200 ms and keeps the field and OK
 * disabled until it ends. After the run, cancelled_ comes from the outcome, and countdown_ and
 * passwordInput_ are cleared so they apply to one display only.
 */
#include "app/shell/frmMyInputBox.h"

#include "app/shell/ModalScreen.h"
#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"

#include <QDeadlineTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace qvoj {

void frmMyInputBox::showModal(QWidget* parent) {
    // Load.
    ModalScreen window(nullptr, QStringLiteral("frmMyInputBox"), caption_, parent,
                       /*withHelpLine=*/false);
    cancelled_ = false;
    QFrame* frame = window.frame();

    auto* lblHelpMsg = new QLabel(frame);
    lblHelpMsg->setObjectName(QStringLiteral("lblHelpMsg"));
    lblHelpMsg->setWordWrap(true);
    lblHelpMsg->setTextFormat(Qt::PlainText);
    lblHelpMsg->setMinimumWidth(260);
    auto* txtInput = new QLineEdit(frame);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    // The mask character is "*", whatever the platform's style would pick.
    txtInput->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    MenuChoices& choices = window.choices();
    HighlightPanel* okPanel = choices.add(QStringLiteral("Information OK"));
    HighlightPanel* cancelPanel = choices.add(QStringLiteral("Cancel Input"));

    auto* grid = new QGridLayout(frame);
    auto* left = new QVBoxLayout;
    left->addWidget(lblHelpMsg);
    left->addWidget(txtInput);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(okPanel);
    right->addWidget(cancelPanel);
    right->addStretch();
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    QWidget::setTabOrder(txtInput, choices.button(0));
    QWidget::setTabOrder(choices.button(0), choices.button(1));

    window.setDefaultChoice(0);
    window.setCancelChoice(1);

    // The handler captures window, txtInput and the other locals by reference. This holds because
    // the connection is tied to window and both end when showModal returns. Because empty text is
    // refused, OK never stores an empty InputValue.
    QObject::connect(&choices, &MenuChoices::chosen, &window, [&](int index) {
        if (index == 1) {
            window.finish(false);
            return;
        }
        if (txtInput->text().isEmpty()) {
            prompts_->message(Prompts::Icon::Question, QStringLiteral("Input required"),
                              passwordInput_ ? QStringLiteral("Please enter the required password.")
                                             : QStringLiteral("Please enter the required data."),
                              QMessageBox::Ok);
            txtInput->setFocus();
            return;
        }
        inputValue_ = txtInput->text();
        window.finish(true);
    });

    // Activation.
    txtInput->setMaxLength(inputLength_ > 0 ? inputLength_ : 32767);
    lblHelpMsg->setText(helpMessage_);
    txtInput->setAccessibleName(caption_.isEmpty() ? QStringLiteral("Input") : caption_);
    txtInput->setAccessibleDescription(helpMessage_);
    // The echo mode is set per display. Since passwordInput_ is cleared after the run, a later
    // display is unmasked unless the caller sets it again.
    if (passwordInput_)
        txtInput->setEchoMode(QLineEdit::Password);
    choices.reset();
    window.body().fitFrame();
    txtInput->setFocus();

    // A wait before the entry is taken: the field and "Information OK" come back when it ends.
    QTimer countdown;
    // The wait runs only when both a positive number of seconds and a waitText callback are set.
    if (countdown_ > 0 && waitText_) {
        const QDeadlineTimer deadline(qint64(countdown_) * 1000);
        // deadline is captured by value so every tick reads the same end time. countdown is
        // captured by reference so the last tick can stop it.
        const auto tick = [&, deadline] {
            const qint64 ms = deadline.remainingTime();
            const bool waiting = ms > 0;
            // The seconds are rounded up. With countdown_ = 5, 4200 ms left gives (4200+999)/1000
            // = 5 and 1 ms left gives 1. Only at 0 does the help message return, so the label
            // never shows 0.
            const QString text = waiting ? waitText_(int((ms + 999) / 1000)) : helpMessage_;
            lblHelpMsg->setText(text);
            txtInput->setAccessibleDescription(text);
            txtInput->setEnabled(!waiting);
            choices.button(0)->setEnabled(!waiting);
            if (!waiting) {
                countdown.stop();
                txtInput->setFocus();
            }
        };
        // The first tick runs at once, so the field and OK are disabled before the window first
        // appears rather than 200 ms later.
        tick();
        // The field and OK are disabled at this point, so Cancel is the one choice that can hold
        // the focus.
        choices.button(1)->setFocus();
        QObject::connect(&countdown, &QTimer::timeout, &window, tick);
        countdown.start(200);
    }
    // Cleared before the run so the wait belongs to this display alone. waitText_ is kept but
    // unused until seconds are set again.
    countdown_ = 0;

    // Closing the window any other way than with a choice is a cancel, never an accept.
    cancelled_ = !window.run().proceeded();
    passwordInput_ = false;
}

} // namespace qvoj
