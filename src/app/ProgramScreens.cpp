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

    screens.registerScreen(ScreenId::About, [](QWidget* parent, ClientSession*) {
        frmAbout about(parent);
        about.setSplash(false);
        about.showAbout();
        return ScreenOutcome{StepEnd::Proceed};
    });
    // The report options the supervisor screen sets (its summary box) and the report screens
    // it opens make their reports with.
    auto reportOptions = std::make_shared<ReportOptions>();
    screens.registerScreen(ScreenId::SupervisorOptions,
                           [services, reportOptions](QWidget* parent, ClientSession*) {
                               return frmSupervisorOptions(services, *reportOptions, parent).run();
                           });
    screens.registerScreen(ScreenId::ViewReport,
                           [services, reportOptions](QWidget* parent, ClientSession*) {
                               return frmViewReport(services, *reportOptions, parent).run();
                           });
    screens.registerScreen(ScreenId::PrintSelected,
                           [services, reportOptions](QWidget* parent, ClientSession*) {
                               return frmPrintSelected(services, *reportOptions, parent).run();
                           });
    screens.registerScreen(ScreenId::SelectEntryMethod,
                           [services](QWidget* parent, ClientSession*) {
                               return frmSelectEntryMethod(services, parent).run();
                           });

    // The screens that work on a client: each is given the client's session.
    screens.registerScreen(ScreenId::ClientInfo, [services](QWidget* parent, ClientSession* c) {
        return frmClientInfo(services, *c, parent).run();
    });
    screens.registerScreen(ScreenId::CourtHistory, [services](QWidget* parent, ClientSession* c) {
        return frmCourtHistory(services, *c, parent).run();
    });
    screens.registerScreen(ScreenId::SelectLanguage, [services](QWidget* parent, ClientSession* c) {
        return frmSelectLanguage::open(services, *c, parent);
    });
    screens.registerScreen(ScreenId::PresentQA, [services](QWidget* parent, ClientSession* c) {
        return PresentTest(services, *c, parent);
    });
    screens.registerScreen(ScreenId::NewEntry, [services](QWidget* parent, ClientSession* c) {
        return frmNewEntry::open(services, *c, parent);
    });
    screens.registerScreen(ScreenId::Verify, [services](QWidget* parent, ClientSession* c) {
        return frmVerify::open(services, *c, parent);
    });
    ProgramState* state = services.state;
    screens.setDataLocationUi([prompts, state](QWidget* parent) -> std::unique_ptr<DataLocationUi> {
        return std::make_unique<DataLocationPrompts>(
            *prompts, parent, DataLocationPrompts::DriveDialog{}, frmDriveSelect::PlaceSource{},
            [state] { return QFile::decodeName(QByteArray::fromStdString(state->DataPath)); });
    });
    screens.setAfterStartUp(
        [services](QWidget* menu) { return OfferInterruptedTests(services, menu); });
}

} // namespace qvoj
