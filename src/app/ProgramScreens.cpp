#include "app/ProgramScreens.h"

#include "app/clients/frmClientInfo.h"
#include "app/clients/frmCourtHistory.h"
#include "app/clients/frmSupervisorOptions.h"
#include "app/scoring/frmPrintSelected.h"
#include "app/scoring/frmViewReport.h"
#include "app/shell/DataLocationPrompts.h"
#include "app/shell/Screens.h"
#include "app/shell/frmAbout.h"
#include "app/testing/InterruptedTestOffer.h"
#include "app/testing/frmNewEntry.h"
#include "app/testing/frmPresentQA.h"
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
    // The report options the supervisor screen sets (its summary box) and the report screens
    // it opens make their reports with.
    auto reportOptions = std::make_shared<ReportOptions>();
    screens.registerScreen(ScreenId::SupervisorOptions, [services, reportOptions](QWidget* parent) {
        frmSupervisorOptions(services, *reportOptions, parent).run();
    });
    screens.registerScreen(ScreenId::ViewReport, [services, reportOptions](QWidget* parent) {
        frmViewReport(services, *reportOptions, parent).run();
    });
    screens.registerScreen(ScreenId::PrintSelected, [services, reportOptions](QWidget* parent) {
        frmPrintSelected(services, *reportOptions, parent).run();
    });
    screens.registerScreen(ScreenId::PresentQA, [services](QWidget* parent) {
        PresentTest(*services.state, *services.prompts, services.sound, parent);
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
    screens.setAfterStartUp(
        [services](QWidget* menu) { return OfferInterruptedTests(services, menu); });
}

} // namespace qvoj
