/*
 * Builds the client-list frame and keeps its look and the help line in step with the list's focus.
 * fill writes one line per slot and stores the slot number on each item under kSlotRole;
 * selectedSlot, selectedSlots and slotOf read that role back instead of parsing the line's text.
 * The frame filters its own list's events: focus in lights the frame and puts the help text up
 * (unless the focus gate refuses), focus out dims it and clears the help, and each key press is
 * signalled through keyPressed.
 */
#include "app/shell/ClientListFrame.h"

#include "app/shell/Module1.h"
#include "app/shell/TextBridge.h"
#include "core/shell/ProgramState.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace qvoj {

namespace {
// Qt::UserRole is the first item-data role free for the program's own use; the slot number lives
// there.
constexpr int kSlotRole = Qt::UserRole;
}

ClientListFrame::ClientListFrame(QWidget* parent, MsgPanel* help, const QString& helpText,
                                 const QString& caption)
    : QFrame(parent), help_(help), helpText_(helpText) {
    setObjectName(QStringLiteral("fraClient"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QStringLiteral("fraClientCaption"));
    lbNameDisplay_ = new QListWidget(this);
    lbNameDisplay_->setObjectName(QStringLiteral("lbNameDisplay"));
    lbNameDisplay_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Wide enough for a two-digit slot, the dash and a run of wide characters plus 24 pixels, and
    // tall enough for 14 lines of the list's font.
    lbNameDisplay_->setMinimumWidth(lbNameDisplay_->fontMetrics().horizontalAdvance(
                                        QStringLiteral("51-WWWWWWWWWWWWWWWWWWWWW")) +
                                    24);
    lbNameDisplay_->setMinimumHeight(lbNameDisplay_->fontMetrics().height() * 14);
    lbNameDisplay_->setAccessibleName(caption);
    lbNameDisplay_->setAccessibleDescription(helpText);
    // The frame sees the list's focus and key events before the list handles them.
    lbNameDisplay_->installEventFilter(this);
    connect(lbNameDisplay_, &QListWidget::itemSelectionChanged, this,
            &ClientListFrame::selectionChanged);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(caption_);
    layout->addWidget(lbNameDisplay_, 1);
    // Starts dim: the list has no focus yet.
    setLit(false);
}

void ClientListFrame::fill(const ProgramState& state) {
    // Cleared first, so a refill never doubles the lines.
    lbNameDisplay_->clear();
    // Slots run 1..ClientCount inclusive, so ClientRecords is indexed from 1 and at() throws when
    // it holds fewer entries; ClientCount 3 gives the lines "1-…", "2-…", "3-…", and 0 or less
    // leaves the list empty.
    for (int slot = 1; slot <= state.ClientCount; ++slot) {
        const std::string name = state.ClientRecords.at(std::size_t(slot)).get(Field::Name);
        auto* item =
            new QListWidgetItem(QString::number(slot) + QLatin1Char('-') + toQString(name));
        item->setData(kSlotRole, slot);
        lbNameDisplay_->addItem(item);
    }
}

void ClientListFrame::clear() {
    lbNameDisplay_->clear();
}

void ClientListFrame::setMultiSelect(bool on) {
    lbNameDisplay_->setSelectionMode(on ? QAbstractItemView::MultiSelection
                                        : QAbstractItemView::SingleSelection);
}

int ClientListFrame::slotOf(const QListWidgetItem* item) {
    // A null item gives 0, the same "none" value selectedSlot returns with nothing selected.
    return item ? item->data(kSlotRole).toInt() : 0;
}

int ClientListFrame::selectedSlot() const {
    const auto selected = lbNameDisplay_->selectedItems();
    return selected.isEmpty() ? 0 : slotOf(selected.first());
}

QList<int> ClientListFrame::selectedSlots() const {
    QList<int> chosen;
    // Walks the rows in order rather than taking selectedItems, so the slots come out in list
    // order, not in the order they were clicked.
    for (int row = 0; row < lbNameDisplay_->count(); ++row) {
        const QListWidgetItem* item = lbNameDisplay_->item(row);
        if (item->isSelected())
            chosen << slotOf(item);
    }
    return chosen;
}

// The palettes are copies, changed and set back: the frame's Window colour and the caption's text
// colour switch together, and the caption is bold only while lit.
void ClientListFrame::setLit(bool lit) {
    QPalette frame = palette();
    frame.setColor(QPalette::Window, lit ? kCyan : kBlue);
    setPalette(frame);
    QPalette caption = caption_->palette();
    caption.setColor(QPalette::WindowText, lit ? QColor(Qt::black) : kWhite);
    caption_->setPalette(caption);
    setBold(caption_, lit);
}

bool ClientListFrame::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lbNameDisplay_) {
        switch (e->type()) {
        case QEvent::FocusIn:
            // A gate that answers false leaves the frame unlit and the help line untouched; the
            // event still goes on to the list.
            if (focusGate_ && !focusGate_())
                break;
            setLit(true);
            if (help_)
                help_->setText(helpText_);
            break;
        case QEvent::FocusOut:
            // Dims and clears the help unconditionally, even after a FocusIn the gate refused.
            setLit(false);
            if (help_)
                help_->clear();
            break;
        case QEvent::KeyPress: {
            // Nothing selected yet: the first step with an arrow key selects the first line,
            // whichever arrow it is and wherever the list's own cursor sits, so the keyboard
            // never skips a client or leaves the choice unmade.
            const int key = static_cast<QKeyEvent*>(e)->key();
            // With five clients and nothing selected, Up as well as Down selects row 0; in single
            // selection setCurrentRow also selects it, and returning true consumes the key so the
            // list does not move on past that row. Multi-selection is left to the list.
            if ((key == Qt::Key_Down || key == Qt::Key_Up) && lbNameDisplay_->count() > 0 &&
                lbNameDisplay_->selectionMode() == QAbstractItemView::SingleSelection &&
                lbNameDisplay_->selectedItems().isEmpty()) {
                lbNameDisplay_->setCurrentRow(0);
                emit keyPressed();
                return true;
            }
            // Every other key is signalled too and then handed on to the list.
            emit keyPressed();
            break;
        }
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, e);
}

} // namespace qvoj
