/*
 * Builds and runs the modal passphrase prompt: a ModalScreen with a wrapped help label over a
 * masked line edit on the left and its MenuChoices column on the right. Clicks arrive through
 * MenuChoices::chosen, where one lambda fills a PassphraseEntry held by reference and ends the
 * screen through finish. When the screen does not proceed, the entry goes back to its Cancel
 * default, and the field is emptied before the entry is returned.
 */
#include "app/shell/PassphrasePrompt.h"

#include "app/shell/ModalScreen.h"
#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qvoj {

PassphraseEntry AskPassphrase(Prompts& prompts, const QString& caption, const QString& help,
                              bool offerRecoveryKey, QWidget* parent) {
    ModalScreen window(nullptr, QStringLiteral("frmPassphrase"), caption, parent,
                       /*withHelpLine=*/false);
    QFrame* frame = window.frame();

    auto* lblHelpMsg = new QLabel(help, frame);
    lblHelpMsg->setObjectName(QStringLiteral("lblHelpMsg"));
    lblHelpMsg->setWordWrap(true);
    lblHelpMsg->setTextFormat(Qt::PlainText);
    lblHelpMsg->setMinimumWidth(320);
    auto* txtPassphrase = new QLineEdit(frame);
    txtPassphrase->setObjectName(QStringLiteral("txtPassphrase"));
    txtPassphrase->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    txtPassphrase->setEchoMode(QLineEdit::Password);
    txtPassphrase->setMaxLength(1024);
    txtPassphrase->setAccessibleName(QStringLiteral("Passphrase"));
    txtPassphrase->setAccessibleDescription(help);

    MenuChoices& choices = window.choices();
    const int ok = 0;
    // Indices follow the order of the add calls. With the recovery choice they are 0 OK, 1
    // recovery and 2 cancel. Without it cancel is 1 and recovery is -1, which chosen never
    // reports, so the recovery branch cannot be taken.
    const int recovery = offerRecoveryKey ? 1 : -1;
    const int cancel = offerRecoveryKey ? 2 : 1;
    auto* right = new QVBoxLayout;
    right->addWidget(choices.add(QStringLiteral("Information OK"),
                                 QStringLiteral("Go on with the passphrase typed.")));
    if (offerRecoveryKey)
        right->addWidget(choices.add(QStringLiteral("Use Recovery Key..."),
                                     QStringLiteral("The passphrase is lost: open with the "
                                                    "recovery key written down at the set-up.")));
    right->addWidget(choices.add(QStringLiteral("Cancel Input")));
    right->addStretch();

    auto* grid = new QGridLayout(frame);
    auto* left = new QVBoxLayout;
    left->addWidget(lblHelpMsg);
    left->addWidget(txtPassphrase);
    left->addStretch();
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    // Tab runs from the field to the first choice and then down the choices in the order they were
    // added.
    QWidget::setTabOrder(txtPassphrase, choices.button(0));
    for (int i = 1; i < choices.count(); ++i)
        QWidget::setTabOrder(choices.button(i - 1), choices.button(i));
    window.setDefaultChoice(ok);
    window.setCancelChoice(cancel);

    PassphraseEntry entry;
    QObject::connect(&choices, &MenuChoices::chosen, &window, [&](int index) {
        if (index == cancel) {
            window.finish(false);
            return;
        }
        if (index == recovery) {
            entry.choice = PassphraseEntry::Choice::RecoveryKey;
            window.finish(true);
            return;
        }
        // An empty field is refused with a message and the focus goes back to the field; the
        // screen stays open, so the user can type and choose again.
        if (txtPassphrase->text().isEmpty()) {
            prompts.message(Prompts::Icon::Question, QStringLiteral("Input required"),
                            QStringLiteral("Please enter the required password."), QMessageBox::Ok);
            txtPassphrase->setFocus();
            return;
        }
        entry.choice = PassphraseEntry::Choice::Ok;
        // NFC first, then UTF-8, so composed and decomposed forms of the same characters give the
        // same bytes.
        entry.text = txtPassphrase->text().normalized(QString::NormalizationForm_C).toStdString();
        window.finish(true);
    });

    choices.reset();
    window.body().fitFrame();
    txtPassphrase->setFocus();
    // Any ending that does not proceed resets the entry to Cancel with empty text.
    if (!window.run().proceeded())
        entry = PassphraseEntry();
    // What the field held goes with it; the copy handed on is the caller's to wipe.
    txtPassphrase->clear();
    return entry;
}

} // namespace qvoj
