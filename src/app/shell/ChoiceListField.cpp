#include "app/shell/ChoiceListField.h"

#include <QKeyEvent>

namespace qvoj {

namespace {

bool isEnter(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

ChoiceListField::ChoiceListField(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    // The list shows all its entries when opened.
    setMaxVisibleItems(12);
}

bool ChoiceListField::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride && isEnter(static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return QComboBox::event(e);
}

void ChoiceListField::keyPressEvent(QKeyEvent* e) {
    if (isEnter(e)) {
        e->accept();
        if (!e->isAutoRepeat())
            emit enterPressed();
        return;
    }
    // Typed characters (the space bar and Backspace among them) are the screen's to judge; the
    // list's own search by typed text would choose entries the screen's rules do not.
    const QString typed = e->text();
    const bool character =
        !typed.isEmpty() && (typed.at(0).isPrint() || e->key() == Qt::Key_Backspace) &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (character) {
        e->accept();
        emit keyTyped(typed.at(0));
        return;
    }
    QComboBox::keyPressEvent(e);
}

} // namespace qvoj
