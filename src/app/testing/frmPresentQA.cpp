#include "app/testing/frmPresentQA.h"

#include "app/shell/Module1.h"
#include "app/shell/PressGuard.h"
#include "app/shell/Prompts.h"
#include "app/shell/ReportFailure.h"
#include "app/shell/TextBridge.h"
#include "app/testing/SoundPlayer.h"
#include "core/base/ErrorText.h"
#include "core/base/SafeWrite.h"
#include "core/shell/ProgramState.h"
#include "core/testing/ClientSession.h"
#include "core/testing/QuestionBank.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace qvoj {

namespace {

// The largest screen the test is laid out for, and the room left around it on a smaller one
// for the window's title bar and the help line.
constexpr QSize kLargest(960, 660);
constexpr QSize kMargin(24, 90);

constexpr int kQuestionPointSize = 15;
constexpr int kAnswerPointSize = 14;

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys that only move through a long instruction text.
bool scrollsText(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
}

void setColours(QWidget* w, const QColor& background, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, text);
    w->setPalette(p);
}

QString screenText(const std::string& singleByte) {
    // The texts keep the CR LF line ends they were written with; the screen wants one.
    return toQString(singleByte).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// An answer text: clicking it chooses its answer (the screen watches its presses).
class AnswerText : public QLabel {
public:
    explicit AnswerText(QWidget* parent) : QLabel(parent) {
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
        setAutoFillBackground(true);
        setMargin(6);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        QPalette p = palette();
        p.setColor(QPalette::Window, kWhite);
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
    }
};

} // namespace

frmPresentQA::frmPresentQA(const ProgramServices& services, ClientSession& client, QWidget* parent)
    : ModalScreen(services.state, QStringLiteral("frmPresentQA"), QString(), parent),
      prompts_(*services.prompts), sound_(services.sound), client_(client),
      texts_(&presentationTextsFor(language_)) {
    buildScreen();
    setLanguage(client_.language());

    // Seen before the focused control: the abort key and the back key.
    auto* abort = new QShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F10), this);
    connect(abort, &QShortcut::activated, this, &frmPresentQA::abortTest);
    auto* back = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(back, &QShortcut::activated, this, &frmPresentQA::goBack);
}

frmPresentQA::~frmPresentQA() {
    // Closing the screen closes the player; the player outlives the screen.
    StopSound();
    if (sound_)
        sound_->setErrorHandler({});
}

QPlainTextEdit* frmPresentQA::textBox(QWidget* parent, const QString& name,
                                      const QString& accessibleName) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    // Its keys, and its focus, are this screen's business.
    box->installEventFilter(this);
    return box;
}

void frmPresentQA::buildScreen() {
    QFrame* frame = this->frame();

    fraInstructions_ = new QGroupBox(QStringLiteral("Instructions"), frame);
    fraInstructions_->setObjectName(QStringLiteral("fraInstructions"));
    txtInstructions_ = textBox(fraInstructions_, QStringLiteral("txtInstructions"),
                               QStringLiteral("Instructions"));
    txtInstructions_->setFocusPolicy(Qt::StrongFocus);
    (new QVBoxLayout(fraInstructions_))->addWidget(txtInstructions_);

    frQandA_ = new QWidget(frame);
    frQandA_->setObjectName(QStringLiteral("frQandA"));
    fraQuestions_ = new QGroupBox(QStringLiteral("Question"), frQandA_);
    fraQuestions_->setObjectName(QStringLiteral("fraQuestions"));
    txtQuestion_ =
        textBox(fraQuestions_, QStringLiteral("txtQuestion"), QStringLiteral("Question"));
    // Not a tab stop: the client reaches it with Up from the first answer, or a click.
    txtQuestion_->setFocusPolicy(Qt::ClickFocus);
    txtQuestion_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont questionFont = txtQuestion_->font();
    questionFont.setPointSize(kQuestionPointSize);
    txtQuestion_->setFont(questionFont);
    txtQuestion_->setFixedHeight(QFontMetrics(questionFont).lineSpacing() * 3 + 16);
    setColours(txtQuestion_, kBlue, kWhite);
    (new QVBoxLayout(fraQuestions_))->addWidget(txtQuestion_);

    fraAnswer_ = new QGroupBox(QStringLiteral("Choose Answer"), frQandA_);
    fraAnswer_->setObjectName(QStringLiteral("fraAnswer"));
    auto* answers = new QVBoxLayout(fraAnswer_);
    answers->setSpacing(8);
    QFont answerFont = font();
    answerFont.setPointSize(kAnswerPointSize);
    MenuChoices& rows = choices();
    for (int i = 0; i < kAnswerRows; ++i) {
        HighlightPanel* panel = rows.add(QString());
        panel->setParent(fraAnswer_);
        auto* button = rows.button(i);
        button->setFixedWidth(34);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        auto* text = new AnswerText(panel);
        text->setObjectName(QStringLiteral("txtButtonText%1").arg(i));
        text->setFont(answerFont);
        static_cast<QHBoxLayout*>(panel->layout())->addWidget(text, 1);
        panel->layout()->setContentsMargins(7, 7, 7, 7);
        txtButtonText_[std::size_t(i)] = text;
        answers->addWidget(panel);
        connect(button, &MenuChoiceButton::focusGained, this,
                [this, i] { answerFocused(i, true); });
        connect(button, &MenuChoiceButton::focusLost, this, [this, i] { answerFocused(i, false); });
    }
    answers->addStretch(1);
    // Their presses and keys: where and on what an answer went down.
    for (int i = 0; i < kAnswerRows; ++i) {
        rows.button(i)->installEventFilter(this);
        txtButtonText_[std::size_t(i)]->installEventFilter(this);
    }
    connect(&rows, &MenuChoices::chosen, this, &frmPresentQA::selectAnswer);
    for (int i = 1; i < kAnswerRows; ++i)
        QWidget::setTabOrder(rows.button(i - 1), rows.button(i));

    auto* qa = new QVBoxLayout(frQandA_);
    qa->setContentsMargins(0, 0, 0, 0);
    qa->addWidget(fraQuestions_);
    qa->addWidget(fraAnswer_, 1);

    // The Spanish help lines are longer than a small screen is wide: they wrap, rather than
    // widen the window past the screen's edge.
    msgPanel()->setWordWrap(true);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(fraInstructions_, 1);
    layout->addWidget(frQandA_, 1);
    frQandA_->hide();

    // As large as the screen allows, up to the size the test was laid out for.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() - kMargin : kLargest;
    const QSize size = kLargest.boundedTo(room).expandedTo(QSize(560, 400));
    frame->setFixedSize(size);
    body().stage()->setMinimumSize(size);
}

void frmPresentQA::setLanguage(const std::string& language) {
    language_ = language;
    texts_ = &presentationTextsFor(language_);
    setWindowTitle(toQString(texts_->title));
    setAccessibleName(windowTitle());
    txtInstructions_->setAccessibleDescription(toQString(texts_->instructionsHelp));
    txtQuestion_->setAccessibleDescription(toQString(texts_->questionHelp));
}

bool frmPresentQA::load() {
    try {
        std::vector<PresentedItem> items = client_.presentedItems();
        if (const std::optional<InterruptedTest>& resumed = client_.resumed())
            presentation_.emplace(std::move(items), resumed->itemAnswer, resumed->item);
        else
            presentation_.emplace(std::move(items));
    } catch (const QuestionBankError& e) {
        prompts_.message(Prompts::Icon::Critical, kProgramTitle,
                         toQString(e.what()) +
                             QStringLiteral("\n\nThe test cannot be given on screen until the "
                                            "question bank is repaired."),
                         QMessageBox::Ok);
        return false;
    }
    return true;
}

void frmPresentQA::activated() {
    ModalScreen::activated();
    if (started_ || !presentation_)
        return;
    started_ = true;
    InitSound();
    client_.beginTest();
    apply(presentation_->start());
}

void frmPresentQA::reject() {}

void frmPresentQA::InitSound() {
    audioOn_ = sound_ && sound_->hasDevice();
    soundFolder_ = SoundFolder(state().SoundPath, state().paths.programDir(), language_);
    if (sound_)
        sound_->setErrorHandler(
            [this](int code, const QString& description) { soundFailed(code, description); });
    instructionTexts_ = BuildInstructionTexts(language_);
    const QString help = toQString(audioOn_ ? texts_->answerHelp : texts_->answerHelpSilent);
    for (int i = 0; i < kAnswerRows; ++i)
        choices().button(i)->setAccessibleDescription(help);
}

void frmPresentQA::PlaySound(const std::string& name) {
    if (!audioOn_ || closing_)
        return;
    StopSound();
    if (name.empty())
        return;
    // A file that is not there (or cannot be looked at) is passed over in silence.
    const QString path = QFile::decodeName((soundFolder_ + trimBlanks(name)).c_str());
    if (!QFileInfo(path).isFile())
        return;
    sound_->play(path);
}

void frmPresentQA::StopSound() {
    if (audioOn_ && sound_)
        sound_->stop();
}

void frmPresentQA::soundFailed(int code, const QString& description) {
    if (IsSilentSoundError(code))
        return;
    // Shown once the key or focus change that played the sound has been handled, not from
    // inside it.
    const QString text = toQString(ErrorText(code, fromQString(description)));
    QTimer::singleShot(0, this, [this, text] {
        prompts_.message(Prompts::Icon::Critical, QStringLiteral("Sound Error"), text,
                         QMessageBox::Ok);
    });
}

void frmPresentQA::TestInstructions(int section) {
    fraInstructions_->show();
    txtInstructions_->setPlainText(screenText(instructionTexts_.at(std::size_t(section))));
    fitInstructionsFont();
    txtInstructions_->moveCursor(QTextCursor::Start);
    // The instructions take the focus before the questions are hidden, so no answer takes it
    // on the way (and plays its sound).
    if (txtInstructions_->hasFocus())
        instructionsFocused();
    else
        txtInstructions_->setFocus(Qt::OtherFocusReason);
    frQandA_->hide();
}

void frmPresentQA::fitInstructionsFont() {
    // The longest text fits without scrolling: the largest size from 14 points down that does.
    QFont f = txtInstructions_->font();
    QTextDocument probe;
    probe.setDocumentMargin(txtInstructions_->document()->documentMargin());
    probe.setPlainText(txtInstructions_->toPlainText());
    const int width = txtInstructions_->viewport()->width() - 4;
    const int height = txtInstructions_->viewport()->height() - 4;
    for (int size = 14; size >= 8; --size) {
        f.setPointSize(size);
        probe.setDefaultFont(f);
        probe.setTextWidth(width);
        if (probe.size().height() <= height)
            break;
    }
    txtInstructions_->setFont(f);
}

void frmPresentQA::instructionsFocused() {
    msgPanel()->setText(toQString(texts_->instructionsHelp));
    for (QLabel* text : txtButtonText_)
        setBold(text, false);
}

void frmPresentQA::showQuestion() {
    const PresentedItem& item = presentation_->current();
    txtQuestion_->setPlainText(toQString(item.question));
    txtQuestion_->moveCursor(QTextCursor::Start);
    frQandA_->show();
    focusQuestion();
    fraInstructions_->hide();
    for (int i = 0; i < kAnswerRows; ++i) {
        const bool shown = item.rowShown(i);
        const QString text = shown ? toQString(item.answers[std::size_t(i)]) : QString();
        txtButtonText_[std::size_t(i)]->setText(text);
        // The answers are numbered, as the instructions of the numbered section call them.
        choices().button(i)->setText(shown ? QString::number(i + 1) : QString());
        choices().button(i)->setAccessibleName(text);
        choices().panel(i)->setVisible(shown);
    }
}

void frmPresentQA::focusQuestion() {
    if (txtQuestion_->hasFocus())
        questionFocused(true);
    else
        txtQuestion_->setFocus(Qt::OtherFocusReason);
}

void frmPresentQA::questionFocused(bool in) {
    if (!in) {
        setColours(txtQuestion_, kBlue, kWhite);
        return;
    }
    setColours(txtQuestion_, kCyan, Qt::black);
    msgPanel()->setText(toQString(texts_->questionHelp));
    PlaySound(presentation_->current().questionSound);
}

void frmPresentQA::answerFocused(int row, bool in) {
    setBold(txtButtonText_[std::size_t(row)], in);
    if (!in)
        return;
    msgPanel()->setText(choices().button(row)->accessibleDescription());
    PlaySound(presentation_->current().answerSounds[std::size_t(row)]);
}

int frmPresentQA::answerRowOf(const QObject* watched) const {
    // Asked while the screen is being built, too.
    for (int i = 0; i < choices().count(); ++i)
        if (watched == choices().button(i) || watched == txtButtonText_[std::size_t(i)])
            return i;
    return -1;
}

void frmPresentQA::answerPressEvent(int row, bool onText, QEvent* e) {
    if (!presentation_)
        return;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return;
        // What was on screen when the button went down is what it answers, if anything.
        if (e->type() == QEvent::MouseButtonPress || !press_)
            press_ = presentation_->pressNow();
        press_->repeat = press_->repeat || pressRepeats(e);
        pressedRow_ = row;
        return;
    case QEvent::MouseButtonRelease: {
        // A click on the answer text chooses its answer, as the button's own click does.
        QWidget* text = txtButtonText_[std::size_t(row)];
        const auto* mouse = static_cast<QMouseEvent*>(e);
        if (onText && mouse->button() == Qt::LeftButton && pressedRow_ == row &&
            text->rect().contains(mouse->position().toPoint()) &&
            choices().button(row)->isVisible())
            selectAnswer(row);
        return;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(e);
        if ((isEnter(key->key()) || key->key() == Qt::Key_Space) && !key->isAutoRepeat()) {
            press_ = presentation_->pressNow();
            pressedRow_ = row;
        }
        return;
    }
    default:
        return;
    }
}

bool frmPresentQA::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txtQuestion_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        questionFocused(e->type() == QEvent::FocusIn);
    if (watched == txtInstructions_ && e->type() == QEvent::FocusIn)
        instructionsFocused();
    if (const int row = answerRowOf(watched); row >= 0)
        answerPressEvent(row, watched == txtButtonText_[std::size_t(row)], e);
    if (e->type() != QEvent::KeyPress)
        return ModalScreen::eventFilter(watched, e);

    const auto* key = static_cast<QKeyEvent*>(e);
    if (watched == txtInstructions_) {
        if (isEnter(key->key()) || key->key() == Qt::Key_Tab)
            apply(presentation_->instructionsDone({presentation_->showing(), key->isAutoRepeat()}));
        else if (scrollsText(key->key()) && key->modifiers() == Qt::NoModifier)
            return false;
        return true;
    }
    if (watched == txtQuestion_) {
        // Every key in the question box is discarded; Down goes on to the first answer.
        if (key->key() == Qt::Key_Down)
            choices().button(0)->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Up from the first answer, and Tab from any, go to the question, which is read again.
    if ((watched == choices().button(0) && key->key() == Qt::Key_Up) ||
        (answerRowOf(watched) >= 0 && key->key() == Qt::Key_Tab &&
         !(key->modifiers() & ~Qt::KeypadModifier))) {
        focusQuestion();
        return true;
    }
    return ModalScreen::eventFilter(watched, e);
}

void frmPresentQA::selectAnswer(int row) {
    if (!presentation_ || closing_)
        return;
    // A click without a press the screen saw (a screen reader's "press") is a fresh one.
    const Press press = press_ && pressedRow_ == row ? *press_ : presentation_->pressNow();
    press_.reset();
    const Presentation::Step step = presentation_->select(row, press);
    if (step.show == Presentation::Show::Unchanged)
        return;
    setBold(txtButtonText_[std::size_t(row)], false);
    choices().panel(row)->setColour(kBlue);
    // The answer is handed to the recovery file's saving, which goes on off this thread: the
    // next question, its sound and the client's next key never wait for the disk.
    keepTest();
    apply(step);
}

void frmPresentQA::goBack() {
    if (!presentation_ || closing_)
        return;
    apply(presentation_->back());
}

void frmPresentQA::apply(const Presentation::Step& step) {
    if (step.beep)
        prompts_.beep();
    if (step.completedPart > 0) {
        StopSound();
        frQandA_->hide();
        msgPanel()->clear();
        const bool test = step.completedPart == 4;
        prompts_.message(Prompts::Icon::None, toQString(texts_->noteTitle),
                         toQString(test ? texts_->testComplete : texts_->partComplete),
                         QMessageBox::Ok);
        if (!test)
            frQandA_->show();
        // Back to this window, so the focus moves that follow light up and play at once,
        // also where no window manager hands the focus back after the box.
        activateWindow();
    }
    switch (step.show) {
    case Presentation::Show::Unchanged:
        return;
    case Presentation::Show::Instructions:
        StopSound();
        TestInstructions(step.instructions);
        txtInstructions_->repaint();
        PlaySound(InstructionSound(step.instructions));
        return;
    case Presentation::Show::Question:
        showQuestion();
        return;
    case Presentation::Show::Finished:
        finishTest();
        return;
    }
}

void frmPresentQA::finishTest() {
    closing_ = true;
    StopSound();
    for (;;) {
        try {
            client_.finishTest(presentation_->itemAnswer());
            break;
        } catch (const FileNotDurable& e) {
            // Stored and counted, but the disk did not confirm it: the recovery file stays
            // until a later start finds the client on file.
            reportFailure(prompts_, e);
            break;
        } catch (const std::exception& e) {
            // Not stored: the client is given up with its session, and what the recovery file
            // holds comes back at the next start.
            if (!retryStore(e))
                break;
        }
    }
    if (client_.committed())
        setStored();
    // The client has finished either way: the supervisor's code comes next.
    finish(true);
}

bool frmPresentQA::retryStore(const std::exception& e) {
    const QString text =
        toQString(client_.unstoredTestMessage(e)) + QStringLiteral("\n\nRetry to try again.");
    return prompts_.message(Prompts::Icon::Critical, kProgramTitle, text,
                            QMessageBox::Retry | QMessageBox::Cancel,
                            QMessageBox::Retry) == QMessageBox::Retry;
}

void frmPresentQA::abortTest() {
    if (closing_)
        return;
    closing_ = true;
    StopSound();
    client_.abortTest();
    finish(StepEnd::Abort);
}

void frmPresentQA::keepTest() {
    if (presentation_)
        client_.keepTest(presentation_->resumeItem(), presentation_->itemAnswer());
}

ScreenOutcome PresentTest(const ProgramServices& services, ClientSession& client, QWidget* parent) {
    frmPresentQA screen(services, client, parent);
    // Nothing was asked of the client: a new client goes as if cancelled, an interrupted
    // test keeps its file for a later try.
    if (!screen.load())
        return {};
    return screen.run();
}

} // namespace qvoj
