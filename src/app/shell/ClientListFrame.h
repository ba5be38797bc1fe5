#pragma once
// The client list in its frame (fraClient with lbNameDisplay): one line per client on file,
// "<slot>-<name>", the slot kept with each line so a name holding a "-" or a digit can never
// pick another client. The frame lights up (cyan, caption bold and black) while the list has
// the focus, and the list's help text is then on the help line. The main menu shows it, and
// the print selection (several lines at once).
#include <QFrame>
#include <QList>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace qvoj {

class MsgPanel;
struct ProgramState;

class ClientListFrame : public QFrame {
    Q_OBJECT
public:
    ClientListFrame(QWidget* parent, MsgPanel* help, const QString& helpText,
                    const QString& caption = QStringLiteral("Client List"));

    QListWidget* list() const { return lbNameDisplay_; }

    // The lines of slots 1..ClientCount, nothing selected.
    void fill(const ProgramState& state);
    void clear();
    // Several lines may be selected at once (the print selection).
    void setMultiSelect(bool on);

    // The slot of the selected line (the first one), 0 when none is selected.
    int selectedSlot() const;
    // Every selected slot, in list order.
    QList<int> selectedSlots() const;
    static int slotOf(const QListWidgetItem* item);

    // What the list does when it gets the focus: false sends the focus on instead (the main
    // menu with no clients), and the frame stays unlit.
    void setFocusGate(std::function<bool()> gate) { focusGate_ = std::move(gate); }

signals:
    void selectionChanged();
    // A key reached the list (the main menu re-checks its edit choice).
    void keyPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setLit(bool lit);

    MsgPanel* help_;
    QString helpText_;
    QLabel* caption_;
    QListWidget* lbNameDisplay_;
    std::function<bool()> focusGate_;
};

} // namespace qvoj
