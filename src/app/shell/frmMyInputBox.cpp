#include "app/shell/frmMyInputBox.h"

#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qvoj {

void frmMyInputBox::showModal(QWidget* parent) {
    // Load.
    QDialog window(parent);
    window.setObjectName(QStringLiteral("frmMyInputBox"));
    window.setWindowTitle(caption_);
    cancelled_ = false;

    auto* lblHelpMsg = new QLabel(&window);
    lblHelpMsg->setObjectName(QStringLiteral("lblHelpMsg"));
    lblHelpMsg->setWordWrap(true);
    lblHelpMsg->setTextFormat(Qt::PlainText);
    lblHelpMsg->setMinimumWidth(260);
    auto* txtInput = new QLineEdit(&window);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    // The mask character is "*", whatever the platform's style would pick.
    txtInput->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    auto* choices = new MenuChoices(&window);
    HighlightPanel* okPanel = choices->add(QStringLiteral("Information OK"));
    HighlightPanel* cancelPanel = choices->add(QStringLiteral("Cancel Input"));

    auto* grid = new QGridLayout(&window);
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
    QWidget::setTabOrder(txtInput, choices->button(0));
    QWidget::setTabOrder(choices->button(0), choices->button(1));

    setDefaultChoice(&window, choices->button(0));
    setCancelChoice(&window, choices->button(1));

    bool accepted = false;
    QObject::connect(choices, &MenuChoices::chosen, &window, [&](int index) {
        if (index == 1) {
            cancelled_ = true;
            window.reject();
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
        accepted = true;
        window.accept();
    });

    // Activation.
    txtInput->setMaxLength(inputLength_ > 0 ? inputLength_ : 32767);
    lblHelpMsg->setText(helpMessage_);
    if (passwordInput_)
        txtInput->setEchoMode(QLineEdit::Password);
    choices->reset();
    window.adjustSize();
    CenterForm(&window);
    txtInput->setFocus();

    window.exec();

    // Closing the window any other way than with a choice is a cancel, never an accept.
    if (!accepted)
        cancelled_ = true;
    passwordInput_ = false;
}

} // namespace qvoj
