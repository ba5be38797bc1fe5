#pragma once
// The conventions every screen shares: the column of menu choices with a highlight panel
// behind each, the help line along the bottom, bold captions on the field being filled, the
// key rules on a choice, the default and cancel choices, and the small cursor and window
// routines. A screen builds its choices with MenuChoices and binds its fields with
// bindEntryField; it should not repeat any of this.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QVector>
#include <functional>

class QAbstractButton;
class QKeyEvent;

namespace qvoj {

// The program's title: the main window's caption and the title of its own messages.
inline const QString kProgramTitle = QStringLiteral("Quovara - Juvenile");

// Screens were laid out in twips; 15 twips make a pixel at 96 dpi. A part of a pixel counts
// as a whole one, so nothing laid out in twips is cut.
inline constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) {
    return (twips + kTwipsPerPixel - 1) / kTwipsPerPixel;
}

inline const QColor kCyan(0, 255, 255);
inline const QColor kBlue(0, 0, 255);
inline const QColor kWhite(255, 255, 255);

// One menu choice (cmdMenuChoiceN). Keys on a focused choice: typed characters are discarded,
// Enter clicks it, only the space bar reaches the button's own handling (which presses it),
// Tab/Down/Right go to the next control in the tab order and Shift+Tab/Up/Left to the previous.
// Esc is left to the screen, whose cancel choice takes it.
class MenuChoiceButton : public QPushButton {
    Q_OBJECT
public:
    explicit MenuChoiceButton(const QString& caption, QWidget* parent = nullptr);

signals:
    void focusGained();
    void focusLost();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// The coloured panel (sspMenuChoiceN) a choice sits on: cyan while the choice has the focus,
// blue otherwise.
class HighlightPanel : public QFrame {
    Q_OBJECT
public:
    explicit HighlightPanel(QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    QColor colour() const;
};

// The help line (MsgPanel): one sunken line along the bottom of a screen.
class MsgPanel : public QLabel {
    Q_OBJECT
public:
    explicit MsgPanel(QWidget* parent = nullptr);

    // Makes the line wide enough for each of these texts, so the screen is laid out for its
    // longest help text rather than growing (or cutting it) when that text appears.
    void reserveWidthFor(const QStringList& texts);
};

// The choices of one screen, index 0 first. Each choice is a button on its panel; the group
// lights the focused one, keeps the screen's focused index, puts the choice's help text on the
// help line and reports clicks as chosen(index).
class MenuChoices : public QObject {
    Q_OBJECT
public:
    // `screen` owns the widgets; `help` may be null for screens without a help line.
    MenuChoices(QWidget* screen, MsgPanel* help = nullptr);

    // Adds choice N (N = count so far): a panel named sspMenuChoiceN holding a button named
    // cmdMenuChoiceN. Returns the panel, for the screen's layout. An empty help text leaves the
    // help line as it is when the choice gets the focus.
    HighlightPanel* add(const QString& caption, const QString& helpText = QString());

    // Changes the help text of choice i (a choice whose text depends on the screen's state).
    void setHelpText(int i, const QString& helpText);

    int count() const { return int(buttons_.size()); }
    MenuChoiceButton* button(int i) const { return buttons_.at(i); }
    HighlightPanel* panel(int i) const { return panels_.at(i); }
    int focusedChoice() const { return focused_; }

    void reset();          // ResetMenuChoices for all of them
    void highlight(int k); // HighlightMenuChoice

    // What a screen does each time it becomes active again: no panel stays lit from before,
    // and the choice that holds the focus lights up again, its help text on the help line (at
    // once, rather than only when the platform next tells it about the focus).
    void screenActivated();

signals:
    void chosen(int index);

private:
    QWidget* screen_;
    MsgPanel* help_;
    QVector<MenuChoiceButton*> buttons_;
    QVector<HighlightPanel*> panels_;
    QVector<QString> helpTexts_;
    int focused_ = -1;
};

// The named routines, for any screen whose choices carry the documented object names.
void ResetMenuChoices(QWidget* window, int last);
void HighlightMenuChoice(QWidget* window, int last, int k);
void ClearInfoLabels(QWidget* window, int last); // lblInfo0..lblInfo<last> not bold
void SelectAllText();                            // in the focused control, when it has text
void CenterForm(QWidget* window);                // unless maximised
void WaitCursor();
void NormalCursor();

// Caption text bold or not, keeping the rest of the widget's font.
void setBold(QWidget* w, bool bold);

// The screen's default choice (Enter anywhere, unless the focus is on another choice) and
// cancel choice (Esc anywhere). A disabled or hidden choice is not taken.
void setDefaultChoice(QWidget* screen, QAbstractButton* choice);
void setCancelChoice(QWidget* screen, QAbstractButton* choice);

// An entry field: on focus its text is selected so typing replaces it, its caption (lblInfoN)
// turns bold and the help line shows its prompt; on leaving, the caption turns normal again and
// `onLeave` runs (the screen's own step for a field that was left). A message box or a list's
// own drop-down taking the focus for a moment is not leaving the field. The field is named by
// its caption and described by its prompt for screen readers.
void bindEntryField(QWidget* field, QLabel* caption, MsgPanel* help, const QString& prompt,
                    std::function<void()> onLeave = {});

// Enter on a field is the field's own: `onEnter` runs, and the key reaches neither the
// screen's default choice nor the dialog.
void bindEnterKey(QWidget* field, std::function<void()> onEnter);

// A key that types a character (not a shortcut such as Ctrl+A, nor Esc, Tab or Enter); with
// `withBackspace`, Backspace counts as one too.
bool typesCharacter(const QKeyEvent* e, bool withBackspace = false);

// The caption lblInfo<index> of an entry field, wide enough for its bold form, so lighting it
// up never moves or cuts anything.
QLabel* makeInfoLabel(QWidget* parent, int index, const QString& caption);

// A width for a field that shows `characters` characters of its font.
int fieldWidthFor(const QWidget* field, int characters);

// The name a screen reader gives a field: its caption without the closing colon.
QString accessibleCaption(const QString& caption);

} // namespace qvoj
