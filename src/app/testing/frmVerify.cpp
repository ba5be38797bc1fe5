/*
 * Runs a second keying of a filed client's answers against those on record, one keystroke at a
 * time, and saves the result. The constructor takes the session's answer target and builds a
 * Verification from the record's answers. Every key pressed in the current-question box is caught
 * by eventFilter and passed to typed, which feeds it to Verification and then either redraws the
 * two question frames through showPosition or hands the end of a pass to passEnded. A pass that
 * needs corrections keeps the screen open for more keying; any other end saves the keyed answers
 * through store and closes the screen.
 */
#include "app/testing/frmVerify.h"

#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "app/shell/TextBridge.h"
#include "app/testing/KeyedAnswersSave.h"
#include "core/shell/ProgramState.h"
#include "core/testing/ClientSession.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qvoj {

namespace {

QString questionLabel(int item) {
    // For example, item 12 gives "Question #12".
    return QStringLiteral("Question #") + QString::number(item);
}

// A question's frame: its "Question #" label above a one-digit box.
struct QuestionFrame {
    QGroupBox* frame;
    QLabel* label;
    QLineEdit* box;
};
QuestionFrame questionFrame(QWidget* parent, const QString& title, const QString& frameName,
                            const QString& labelName, const QString& boxName) {
    QuestionFrame q;
    q.frame = new QGroupBox(title, parent);
    q.frame->setObjectName(frameName);
    auto* layout = new QVBoxLayout(q.frame);
    q.label = new QLabel(q.frame);
    q.label->setObjectName(labelName);
    // Wide enough for the longest label, so the frames never move.
    q.label->setMinimumWidth(q.label->fontMetrics().horizontalAdvance(questionLabel(149)) + 8);
    q.box = new QLineEdit(q.frame);
    q.box->setObjectName(boxName);
    q.box->setAlignment(Qt::AlignCenter);
    q.box->setFixedWidth(fieldWidthFor(q.box, 3));
    layout->addWidget(q.label, 0, Qt::AlignHCenter);
    layout->addWidget(q.box, 0, Qt::AlignHCenter);
    return q;
}

} // namespace

frmVerify::frmVerify(const ProgramServices& services, ClientSession& client, QWidget* parent)
    : ModalScreen(services.state, QStringLiteral("frmVerify"),
                  QStringLiteral("Test Data Input Verification"), parent),
      services_(services), client_(client), target_(client.answerTarget()),
      verification_(target_.record().view(Field::Answers)) {
    client_.markVerification();
    auto* outer = new QVBoxLayout(frame());
    outer->setContentsMargins(12, 12, 12, 12);
    frAll_ = new QGroupBox(QStringLiteral("Data Verification"), frame());
    frAll_->setObjectName(QStringLiteral("frAll"));
    outer->addWidget(frAll_);
    auto* layout = new QVBoxLayout(frAll_);
    layout->setSpacing(10);

    auto* questions = new QHBoxLayout;
    questions->setSpacing(16);

    const QuestionFrame current =
        questionFrame(frAll_, QStringLiteral("Current Question"), QStringLiteral("Frame2"),
                      QStringLiteral("lblCurQuestion"), QStringLiteral("txtCurQuestion"));
    lblCurQuestion_ = current.label;
    txtCurQuestion_ = current.box;
    // The box never holds what is typed: every key is the screen's.
    txtCurQuestion_->installEventFilter(this);
    questions->addWidget(current.frame);

    const QuestionFrame previous =
        questionFrame(frAll_, QStringLiteral("Previous Question"), QStringLiteral("Frame1"),
                      QStringLiteral("lblPrevQuestion"), QStringLiteral("txtPrevQuestion"));
    frame1_ = previous.frame;
    lblPrevQuestion_ = previous.label;
    txtPrevQuestion_ = previous.box;
    // The previous answer is for display only; it takes no focus, so Tab goes from the current box
    // straight to Cancel.
    txtPrevQuestion_->setReadOnly(true);
    txtPrevQuestion_->setFocusPolicy(Qt::NoFocus);
    questions->addWidget(frame1_);
    // The previous question's frame keeps its place while it is hidden.
    QSizePolicy keep = frame1_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    frame1_->setSizePolicy(keep);
    layout->addLayout(questions);

    bindEntryField(txtCurQuestion_, nullptr, msgPanel(), toQString(kVerifyEntryHelp));
    txtCurQuestion_->setAccessibleName(questionLabel(1));

    layout->addWidget(choices().add(QStringLiteral("Cancel"), toQString(kVerifyCancelHelp)), 0,
                      Qt::AlignHCenter);
    choices().button(0)->setObjectName(QStringLiteral("cmdCancel"));
    // Cancel finishes unstored; store is never reached, so nothing keyed is written.
    connect(&choices(), &MenuChoices::chosen, this, [this] { finish(false); });
    // Closing the window counts as Cancel, button 0.
    setWindowCloseChoice(0);
    QWidget::setTabOrder(txtCurQuestion_, choices().button(0));

    msgPanel()->reserveWidthFor({toQString(kVerifyEntryHelp), toQString(kVerifyCancelHelp)});
    msgPanel()->setText(toQString(kVerifyEntryHelp));
    // Draws the starting position before the screen is first shown.
    showPosition();

    body().setFrameLift(kStandardFrameLiftTwips);
    body().fitFrame();
}

void frmVerify::activated() {
    ModalScreen::activated();
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    txtCurQuestion_->setFocus(Qt::OtherFocusReason);
}

bool frmVerify::eventFilter(QObject* watched, QEvent* e) {
    // Only key presses in the current box are taken over; every other event goes to the base
    // class.
    if (watched != txtCurQuestion_ || e->type() != QEvent::KeyPress)
        return ModalScreen::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    // Tab, Backtab and keys held with Ctrl, Alt or Meta return false, so Qt still moves focus and
    // runs shortcuts.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Only the first character of the key's text is used; keys with no text, such as arrows, are
    // swallowed with nothing typed. Returning true keeps the line edit from changing.
    if (!key->text().isEmpty())
        typed(key->text().front(), key->isAutoRepeat());
    return true;
}

void frmVerify::typed(QChar c, bool repeat) {
    // A character outside ASCII reaches Verification as '\0'; the auto-repeat flag goes with every
    // keystroke.
    const Verification::KeyResult r = verification_.typeCharacter(
        Keystroke{c.unicode() < 0x80 ? char(c.unicode()) : '\0', repeat});
    if (r.beep)
        services_.prompts->beep();
    // When the keystroke ends a pass, passEnded decides what is shown next, so the position is not
    // redrawn here.
    if (r.end != Verification::End::None) {
        passEnded(r.end);
        return;
    }
    showPosition();
}

// Redraws both frames from Verification: the current item's label, then the previous item and its
// keyed digit. The previous frame is hidden when there is no previous item, and its space is kept.
void frmVerify::showPosition() {
    const int item = verification_.currentItem();
    lblCurQuestion_->setText(questionLabel(item));
    txtCurQuestion_->setAccessibleName(questionLabel(item));
    const std::optional<int> previous = verification_.previousItem();
    frame1_->setVisible(previous.has_value());
    lblPrevQuestion_->setText(previous ? questionLabel(*previous) : QString());
    txtPrevQuestion_->setAccessibleName(lblPrevQuestion_->text());
    const std::optional<char> digit = verification_.previousDigit();
    txtPrevQuestion_->setText(digit ? QString(QChar::fromLatin1(*digit)) : QString());
}

void frmVerify::passEnded(Verification::End end) {
    Prompts& prompts = *services_.prompts;
    const auto show = [&](const VerificationBox& box) {
        prompts.message(Prompts::Icon::None, toQString(box.title), toQString(box.text),
                        QMessageBox::Ok);
    };
    // The supervisor is told corrections are needed, and keying goes on in this screen from the
    // position Verification now gives, with focus back in the box.
    if (end == Verification::End::CorrectionsNeeded) {
        show(kCorrectionsNeededBox);
        showPosition();
        txtCurQuestion_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The answers are written before the supervisor is told the verification is complete.
    if (!store()) {
        finish(false);
        return;
    }
    // The screen is marked stored only after store succeeds.
    setStored();
    // Any end other than NoCorrections is shown the corrected box.
    show(end == Verification::End::NoCorrections ? kNoCorrectionsBox : kCorrectedBox);
    finish(true);
}

bool frmVerify::store() {
    // Saving is retried for as long as the supervisor answers Yes; any other answer returns false,
    // and the screen then finishes unstored.
    while (!saveKeyedAnswers(services_, this, client_, target_, verification_.keyed())) {
        if (services_.prompts->message(Prompts::Icon::Question, toQString(kCorrectedBox.title),
                                       QStringLiteral("The verified answers were not saved. "
                                                      "Try to save them again?"),
                                       QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::Yes) != QMessageBox::Yes)
            return false;
    }
    return true;
}

ScreenOutcome frmVerify::open(const ProgramServices& services, ClientSession& client,
                              QWidget* parent) {
    // Builds the screen and runs it modally; the outcome is run's.
    return frmVerify(services, client, parent).run();
}

} // namespace qvoj
