#include "app/ProgramScreens.h"

#include "app/clients/frmClientInfo.h"
#include "app/clients/frmCourtHistory.h"
#include "app/shell/DataLocationPrompts.h"
#include "app/shell/Screens.h"
#include "app/shell/frmAbout.h"
#include "app/testing/frmNewEntry.h"
#include "app/testing/frmSelectEntryMethod.h"
#include "app/testing/frmSelectLanguage.h"
#include "app/testing/frmVerify.h"
#include "core/shell/ProgramState.h"

#include <QFile>

namespace qvoj {

void registerProgramScreens(const ProgramServices& services) {
    Screens& screens = *services.screens;
    Prompts* prompts = services.prompts;

    screens.registerScreen(ScreenId::About, [](QWidget* parent) {
        frmAbout about(parent);
        about.setSplash(false);
        about.showAbout();
    });
    ProgramState* state = services.state;
    screens.registerScreen(ScreenId::ClientInfo, [state, prompts](QWidget* parent) {
        frmClientInfo screen(*state, *prompts, parent);
        screen.run();
    });
    screens.registerScreen(ScreenId::CourtHistory, [state, prompts](QWidget* parent) {
        frmCourtHistory screen(*state, *prompts, parent);
        screen.run();
    });
    screens.registerScreen(ScreenId::SelectEntryMethod, [services](QWidget* parent) {
        frmSelectEntryMethod screen(services, parent);
        screen.run();
    });
    screens.registerScreen(ScreenId::SelectLanguage, [state, prompts](QWidget* parent) {
        frmSelectLanguage::open(*state, *prompts, parent);
    });
    screens.registerScreen(ScreenId::NewEntry,
                           [services](QWidget* parent) { frmNewEntry::open(services, parent); });
    screens.registerScreen(ScreenId::Verify,
                           [services](QWidget* parent) { frmVerify::open(services, parent); });
    screens.setDataLocationUi([prompts, state](QWidget* parent) -> std::unique_ptr<DataLocationUi> {
        return std::make_unique<DataLocationPrompts>(
            *prompts, parent, DataLocationPrompts::DriveDialog{}, frmDriveSelect::PlaceSource{},
            [state] { return QFile::decodeName(QByteArray::fromStdString(state->DataPath)); });
    });
}

} // namespace qvoj
