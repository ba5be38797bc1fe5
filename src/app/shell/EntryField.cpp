/*
 * Keeps characters that have no single-byte form out of an entry field by every route: a validator
 * for pastes and drops, keyPressEvent for typed keys and the paste shortcut, and inputMethodEvent
 * for composed text. A screen's own character filter applies only to typed and composed text, not
 * to pastes.
 */
#include "app/shell/EntryField.h"

#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "core/base/Text.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>

namespace qvoj {

namespace {

// Whatever way text arrives (a paste from the context menu, a drop), it is refused whole when
// a character of it could not be stored.
class SingleByteValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Never Intermediate, so a change holding any unstorable character is rejected whole.
    State validate(QString& input, int&) const override {
        return isStorableText(input) ? Acceptable : Invalid;
    }
};

} // namespace

// Empty text is storable.
bool isStorableText(const QString& text) {
    for (const QChar c : text)
        if (!qvoj::hasSingleByteForm(char32_t(c.unicode())))
            return false;
    return true;
}

EntryField::EntryField(Prompts& prompts, QWidget* parent) : QLineEdit(parent), prompts_(prompts) {
    setValidator(new SingleByteValidator(this));
}

bool EntryField::refusesText(const QString& typed) const {
    if (!isStorableText(typed))
        return true;
    if (takes_)
        for (const QChar c : typed)
            if (!takes_(c))
                return true;
    return false;
}

void EntryField::keyPressEvent(QKeyEvent* e) {
    // The whole clipboard is refused if one character of it cannot be stored. The key is swallowed
    // with a beep.
    if (e->matches(QKeySequence::Paste)) {
        const QString pasted = QApplication::clipboard()->text();
        if (!isStorableText(pasted)) {
            e->accept();
            prompts_.beep();
            return;
        }
    }
    if (typesCharacter(e) && refusesText(e->text())) {
        e->accept();
        prompts_.beep();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void EntryField::inputMethodEvent(QInputMethodEvent* e) {
    // An empty commit string, as while text is still being composed, always passes through.
    if (!e->commitString().isEmpty() && refusesText(e->commitString())) {
        e->accept();
        prompts_.beep();
        return;
    }
    QLineEdit::inputMethodEvent(e);
}

} // namespace qvoj
