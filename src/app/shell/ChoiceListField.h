#pragma once
// A choice list of an entry screen: a fixed list of entries, none chosen until the user
// chooses one (the position of the chosen entry is what is stored). Up and Down move through
// the entries; every character typed on it is handed to the screen (keyTyped), whose rules
// choose an entry, open the list or refuse the key. (Enter is given to it with bindEnterKey.)
#include <QComboBox>

namespace qvoj {

class ChoiceListField : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceListField(QWidget* parent = nullptr);

    // Chooses no entry: the field is empty.
    void clearChoice() { setCurrentIndex(-1); }

signals:
    void keyTyped(QChar typed);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace qvoj
