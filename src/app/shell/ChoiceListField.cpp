#include "app/shell/ChoiceListField.h"

#include "app/shell/FocusRules.h"
#include "app/shell/Module1.h"

#include <QKeyEvent>

namespace qvoj {

ChoiceListField::ChoiceListField(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    // The list shows all its entries when opened.
    setMaxVisibleItems(12);
    wheelOnlyWithFocus(this);
}

void ChoiceListField::keyPressEvent(QKeyEvent* e) {
    // Typed characters (the space bar and Backspace among them) are the screen's to judge; the
    // list's own search by typed text would choose entries the screen's rules do not.
    if (typesCharacter(e, /*withBackspace=*/true)) {
        e->accept();
        emit keyTyped(e->text().at(0));
        return;
    }
    QComboBox::keyPressEvent(e);
}

} // namespace qvoj
