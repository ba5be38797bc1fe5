// The main menu's "Edit Current Client" through the real screens, with the keyboard only: the
// client's information, court history and answers changed, the third counted change locking
// the client information, the file holding exactly the accepted changes; and no edit without a
// data location.
#include "core/clients/ClientInfo.h"
#include "support/ClientsOnFile.h"
#include "support/Keyboard.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScreenSteps.h"
#include "support/ScreenTestMain.h"
#include "support/ShippedBank.h"

#include <QDialog>

using namespace qvoj;
using namespace qvoj::test;

namespace {

// From the main menu: client `row` + 1 chosen in the list, then "Edit Current Client".
void editClient(Program& p, int row) {
    // Back from a flow, the menu is the active window again.
    p.menu->activateWindow();
    QApplication::setActiveWindow(p.menu.get());
    p.list()->setFocus();
    QTRY_COMPARE(focused(), static_cast<QWidget*>(p.list()));
    for (int i = 0; i < p.list()->count() && p.list()->currentRow() != row; ++i)
        press(p.list()->currentRow() < row ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(p.list()->currentRow(), row);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), p.choice(0));
    press(Qt::Key_Return);
}

} // namespace

class EditFlowTest : public QObject {
    Q_OBJECT

private slots:
    void aSupervisorEditsAClientWithTheKeyboardOnly() {
        Program p;
        installShippedBank(p.programDir.path());
        const std::vector<ClientRecord> clients = {sampleClient("Ann"), sampleClient("Bob"),
                                                   sampleClient("Cy")};
        std::string bytes;
        for (const ClientRecord& r : clients)
            bytes += r.bytes();
        p.dataDir.write(kClientFileName, bytes);
        QVERIFY(p.start());

        ModalDriver driver;
        step(driver, "frmClientInfo", [](QWidget* w) {
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);
            retype(QStringLiteral("Bea"));
            press(Qt::Key_Return);
            retype(QStringLiteral("16"));
            press(Qt::Key_Return);
            type(QStringLiteral("2"));
            press(Qt::Key_Return); // the third change: "Edit Limit Reached", fields locked
            QTRY_COMPARE(focused(), w->findChild<QWidget*>(QStringLiteral("cmdMenuChoice0")));
            press(Qt::Key_Return);
        });
        step(driver, "frmCourtHistory", [](QWidget*) {
            press(Qt::Key_Tab, Qt::ShiftModifier); // from "Information OK" back to item 10
            retype(QStringLiteral("4"));
            press(Qt::Key_Return);
            press(Qt::Key_Return);
        });
        step(driver, "frmNewEntry", [](QWidget*) {
            type(QStringLiteral("2")); // item 1
            press(Qt::Key_Down);
            type(QStringLiteral("0")); // item 3
            for (int grid = 0; grid < 4; ++grid)
                press(Qt::Key_Tab);
            press(Qt::Key_Return); // Save
        });
        editClient(p, 1);
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(p.prompts.shown.size(), 1);
        QCOMPARE(p.prompts.shown[0].title, QStringLiteral("Edit Limit Reached"));

        ClientRecord edited = clients[1];
        edited.set(Field::Name, "Bea");
        edited.set(Field::Age, "16");
        edited.set(Field::Gender, "2");
        edited.set(Field::EditCount, "3");
        edited.set(Field::Assaults, "4");
        edited.setAnswer(1, '2');
        edited.setAnswer(3, '0');
        const std::string after = p.dataDir.read(kClientFileName);
        QCOMPARE(after, std::string(clients[0].bytes()) + std::string(edited.bytes()) +
                            std::string(clients[2].bytes()));
        QCOMPARE(p.lines().at(1), line(2, QStringLiteral("Bea")));

        // Opened again: locked from the start; the court history is left with its cancel.
        step(driver, "frmClientInfo", [](QWidget* w) {
            QCOMPARE(w->findChild<QWidget*>(QStringLiteral("txtName"))->isEnabled(), false);
            press(Qt::Key_Return);
        });
        step(driver, "frmCourtHistory", [](QWidget*) {
            press(Qt::Key_Tab);
            press(Qt::Key_Return);
        });
        editClient(p, 1);
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(p.prompts.shown.size(), 2);
        QCOMPARE(p.prompts.shown[1].title, QStringLiteral("Edit Limit Reached"));
        QCOMPARE(p.dataDir.read(kClientFileName), after);
        QCOMPARE(p.state.CurrentClient, 2); // the edit leaves the client it edited current
    }

    void noEditWithoutADataLocation() {
        // The remembered location's file holds more clients than the program can: refused, and
        // start-up ends without a data location.
        Program p(clientNames(kMaxClients + 1));
        const std::string before = p.dataDir.read(kClientFileName);
        QVERIFY(p.start());
        QVERIFY(p.state.ClientFilePath.empty());
        p.prompts.shown.clear();
        bool opened = false;
        p.screens.registerScreen(ScreenId::ClientInfo, [&](QWidget*, ClientSession*) {
            opened = true;
            return ScreenOutcome{};
        });
        p.menu->choiceAction(0);
        QVERIFY(!opened);
        QCOMPARE(p.prompts.shown.size(), 1);
        QVERIFY(p.prompts.shown[0].text.startsWith(QStringLiteral("No data location is open")));
        QCOMPARE(p.dataDir.read(kClientFileName), before);
    }
};

QVOJ_SCREEN_TEST(EditFlowTest)
#include "EditFlowTest.moc"
