#pragma once
// A one-line entry field with the key rules the entry screens share: a character that has no
// single-byte form in the client file is refused with a beep instead of being stored as "?",
// and a screen may narrow the characters a field takes. (Enter is given to the field with
// bindEnterKey.)
#include <QLineEdit>
#include <functional>

namespace qvoj {

class Prompts;

class EntryField : public QLineEdit {
    Q_OBJECT
public:
    EntryField(Prompts& prompts, QWidget* parent = nullptr);

    // Typed characters for which `takes` is false are refused with a beep (a date field's
    // digits, a full count field).
    void setCharacterFilter(std::function<bool(QChar)> takes) { takes_ = std::move(takes); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    bool refusesText(const QString& typed) const;

    Prompts& prompts_;
    std::function<bool(QChar)> takes_;
};

// True when every character of `text` can be stored in the client file as it is.
bool isStorableText(const QString& text);

} // namespace qvoj
