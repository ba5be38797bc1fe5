#include "app/shell/Module1.h"

#include "app/shell/PressGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

namespace qvoj {

namespace {

bool isEnterKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

bool isPlainEnter(const QKeyEvent* e) {
    return isEnterKey(e) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Takes Enter from a field before the field, the screen's shortcuts or the dialog see it.
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QObject* field, std::function<void()> onEnter)
        : QObject(field), onEnter_(std::move(onEnter)) {}

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (!isPlainEnter(key))
            return false;
        e->accept();
        if (e->type() == QEvent::KeyPress && !key->isAutoRepeat())
            onEnter_();
        return true;
    }

private:
    std::function<void()> onEnter_;
};

// Shift+Tab reaches a widget as Backtab; both are handled by QWidget before keyPressEvent.
bool movesToNext(int key) {
    return key == Qt::Key_Down || key == Qt::Key_Right;
}
bool movesToPrevious(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Left;
}

void setChoiceLook(QWidget* window, int i, const QColor& colour, bool bold) {
    if (auto* panel = window->findChild<QWidget*>(QStringLiteral("sspMenuChoice%1").arg(i))) {
        if (auto* hp = qobject_cast<HighlightPanel*>(panel)) {
            hp->setColour(colour);
        } else {
            QPalette p = panel->palette();
            p.setColor(QPalette::Window, colour);
            panel->setPalette(p);
            panel->setAutoFillBackground(true);
        }
    }
    if (auto* button = window->findChild<QWidget*>(QStringLiteral("cmdMenuChoice%1").arg(i)))
        setBold(button, bold);
}

// Watches one entry field for the focus rules of bindEntryField.
class EntryFieldWatcher : public QObject {
public:
    EntryFieldWatcher(QWidget* field, QLabel* caption, MsgPanel* help, QString prompt,
                      std::function<void()> onLeave)
        : QObject(field), field_(field), caption_(caption), help_(help), prompt_(std::move(prompt)),
          onLeave_(std::move(onLeave)) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == field_ && e->type() == QEvent::FocusIn) {
            SelectAllText();
            // A mouse click places the cursor after the focus arrives; select again after it.
            QTimer::singleShot(0, field_, [f = field_] {
                if (f->hasFocus())
                    SelectAllText();
            });
            if (caption_)
                setBold(caption_, true);
            if (help_)
                help_->setText(prompt_);
        } else if (watched == field_ && e->type() == QEvent::FocusOut) {
            if (caption_)
                setBold(caption_, false);
            // A screen that has closed (and is being taken down) is left by nobody.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            if (onLeave_ && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason && field_->window()->isVisible())
                onLeave_();
        }
        return false;
    }

private:
    QWidget* field_;
    // The caption may go before the field when the screen is taken down.
    QPointer<QLabel> caption_;
    QPointer<MsgPanel> help_;
    QString prompt_;
    std::function<void()> onLeave_;
};

void bindShortcut(QWidget* screen, QAbstractButton* choice, const QList<QKeySequence>& keys) {
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, screen);
        shortcut->setContext(Qt::WindowShortcut);
        // A held Enter or Esc chooses once: its repeats would choose again on whatever the
        // first press brought up.
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, choice, [choice] {
            if (choice->isEnabled() && choice->isVisible())
                choice->click();
        });
    }
}

} // namespace

MenuChoiceButton::MenuChoiceButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    // Enter is this class's business, not the dialog's default-button logic.
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    // A choice is made by a press of its own, never by the second half of a double click
    // or the repeats of a held key that brought it up.
    guardPresses();
}

bool MenuChoiceButton::event(QEvent* e) {
    // Enter on a focused choice clicks that choice, even when the screen's default choice
    // listens for Enter as a shortcut.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (isPlainEnter(ke)) {
            e->accept();
            return true;
        }
    }
    return QPushButton::event(e);
}

void MenuChoiceButton::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Space) {
        QPushButton::keyPressEvent(e);
        return;
    }
    if (key == Qt::Key_Escape) {
        e->ignore(); // the screen's cancel choice, if it has one
        return;
    }
    e->accept();
    if (isEnterKey(e)) {
        if (!e->isAutoRepeat())
            click();
    } else if (movesToNext(key)) {
        focusNextChild();
    } else if (movesToPrevious(key)) {
        focusPreviousChild();
    }
}

void MenuChoiceButton::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space) {
        QPushButton::keyReleaseEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    e->accept();
}

void MenuChoiceButton::focusInEvent(QFocusEvent* e) {
    QPushButton::focusInEvent(e);
    emit focusGained();
}

void MenuChoiceButton::focusOutEvent(QFocusEvent* e) {
    QPushButton::focusOutEvent(e);
    emit focusLost();
}

HighlightPanel::HighlightPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    setColour(kBlue);
}

void HighlightPanel::setColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

QColor HighlightPanel::colour() const {
    return palette().color(QPalette::Window);
}

MsgPanel::MsgPanel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("MsgPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setMargin(3);
    setMinimumHeight(fontMetrics().height() + 12);
    setTextFormat(Qt::PlainText);
}

void MsgPanel::reserveWidthFor(const QStringList& texts) {
    int widest = 0;
    for (const QString& t : texts)
        widest = std::max(widest, fontMetrics().horizontalAdvance(t));
    const QMargins m = contentsMargins();
    setMinimumWidth(widest + 2 * margin() + m.left() + m.right() + 2);
}

MenuChoices::MenuChoices(QWidget* screen, MsgPanel* help)
    : QObject(screen), screen_(screen), help_(help) {}

HighlightPanel* MenuChoices::add(const QString& caption, const QString& helpText) {
    const int index = count();
    auto* panel = new HighlightPanel(screen_);
    panel->setObjectName(QStringLiteral("sspMenuChoice%1").arg(index));
    auto* button = new MenuChoiceButton(caption, panel);
    button->setObjectName(QStringLiteral("cmdMenuChoice%1").arg(index));
    // What a screen reader says: the caption, then the help line's text for it.
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setAccessibleDescription(helpText);
    // Wide enough for the bold caption of the focused choice, so lighting up never clips it.
    QFont bold = button->font();
    bold.setBold(true);
    button->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(caption) + 28);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(button);

    connect(button, &MenuChoiceButton::focusGained, this, [this, index] {
        highlight(index);
        focused_ = index;
        if (help_ && !helpTexts_.at(index).isEmpty())
            help_->setText(helpTexts_.at(index));
    });
    connect(button, &MenuChoiceButton::focusLost, this, [this, index] {
        panels_.at(index)->setColour(kBlue);
        setBold(buttons_.at(index), false);
    });
    connect(button, &QPushButton::clicked, this, [this, index] { emit chosen(index); });

    buttons_.push_back(button);
    panels_.push_back(panel);
    helpTexts_.push_back(helpText);
    return panel;
}

void MenuChoices::setHelpText(int i, const QString& helpText) {
    helpTexts_[i] = helpText;
    buttons_.at(i)->setAccessibleDescription(helpText);
    if (help_ && focused_ == i && buttons_.at(i)->hasFocus() && !helpText.isEmpty())
        help_->setText(helpText);
}

void MenuChoices::reset() {
    ResetMenuChoices(screen_, count() - 1);
}

void MenuChoices::highlight(int k) {
    HighlightMenuChoice(screen_, count() - 1, k);
}

void MenuChoices::screenActivated() {
    reset();
    QWidget* focused = screen_->window()->focusWidget();
    for (int i = 0; i < count(); ++i) {
        // A choice hidden with its frame (the entry method's, during the test) holds the focus
        // in name only: it neither lights up nor puts its help on the line.
        if (buttons_.at(i) == focused && focused->isEnabled() && focused->isVisible()) {
            highlight(i);
            focused_ = i;
            if (help_ && !helpTexts_.at(i).isEmpty())
                help_->setText(helpTexts_.at(i));
        }
    }
}

void ResetMenuChoices(QWidget* window, int last) {
    for (int i = 0; i <= last; ++i)
        setChoiceLook(window, i, kBlue, false);
}

void HighlightMenuChoice(QWidget* window, int last, int k) {
    ResetMenuChoices(window, last);
    setChoiceLook(window, k, kCyan, true);
}

void ClearInfoLabels(QWidget* window, int last) {
    for (int i = 0; i <= last; ++i)
        if (auto* label = window->findChild<QWidget*>(QStringLiteral("lblInfo%1").arg(i)))
            setBold(label, false);
}

void SelectAllText() {
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setSelection(0, int(edit->text().size()));
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        spin->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->lineEdit())
            combo->lineEdit()->selectAll();
    } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
        text->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->selectAll();
    }
}

void CenterForm(QWidget* window) {
    if (!window || window->isMaximized())
        return;
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    window->move(area.left() + (area.width() - frame.width()) / 2,
                 area.top() + (area.height() - frame.height()) / 2);
}

void WaitCursor() {
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
}

void NormalCursor() {
    // One call undoes any number of WaitCursor calls, as a single pointer setting would.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QApplication::processEvents();
}

void setBold(QWidget* w, bool bold) {
    QFont f = w->font();
    if (f.bold() == bold)
        return;
    f.setBold(bold);
    w->setFont(f);
}

void setDefaultChoice(QWidget* screen, QAbstractButton* choice) {
    bindShortcut(screen, choice, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
}

void setCancelChoice(QWidget* screen, QAbstractButton* choice) {
    bindShortcut(screen, choice, {QKeySequence(Qt::Key_Escape)});
}

void bindEntryField(QWidget* field, QLabel* caption, MsgPanel* help, const QString& prompt,
                    std::function<void()> onLeave) {
    if (caption) {
        if (field->accessibleName().isEmpty())
            field->setAccessibleName(accessibleCaption(caption->text()));
        caption->setBuddy(field);
    }
    field->setAccessibleDescription(prompt);
    field->installEventFilter(
        new EntryFieldWatcher(field, caption, help, prompt, std::move(onLeave)));
}

void bindEnterKey(QWidget* field, std::function<void()> onEnter) {
    field->installEventFilter(new EnterKeyFilter(field, std::move(onEnter)));
}

bool typesCharacter(const QKeyEvent* e, bool withBackspace) {
    const QString typed = e->text();
    if (typed.isEmpty() ||
        (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    return typed.at(0).isPrint() || (withBackspace && e->key() == Qt::Key_Backspace);
}

QLabel* makeInfoLabel(QWidget* parent, int index, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QStringLiteral("lblInfo%1").arg(index));
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(caption) + 4);
    return label;
}

int fieldWidthFor(const QWidget* field, int characters) {
    // Digits are wider than the average character; the frame and the cursor need room too.
    const QFontMetrics fm = field->fontMetrics();
    return std::max(fm.averageCharWidth() * characters,
                    fm.horizontalAdvance(QString(characters, QLatin1Char('0')))) +
           16;
}

QString accessibleCaption(const QString& caption) {
    QString name = QString(caption).remove(QLatin1Char('&')).trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

} // namespace qvoj
