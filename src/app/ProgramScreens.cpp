/*
 * Fills the Screens registry with an opener for each screen of the program, then installs the
 * data-location dialogue factory and the after-start-up step. Each opener is a lambda that takes
 * the parent widget and an optional client session, builds its screen on the stack, runs it
 * modally and returns its outcome. The openers keep their own copies of services, so they use the
 * pointers inside it after this function returns. The three report screens also share one
 * ReportOptions object.
 */
#include "app/ProgramScreens.h"

#include "app/clients/frmClientInfo.h"
#include "app/clients/frmCourtHistory.h"
#include "app/clients/frmSupervisorOptions.h"
#include "app/scoring/frmPrintSelected.h"
#include "app/scoring/frmViewReport.h"
#include "app/shell/DataLocationPrompts.h"
#include "app/shell/Screens.h"
#include "app/shell/frmAbout.h"
#include "app/shell/frmActivityLog.h"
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

    // The About box is shown without its splash behaviour, and this opener always reports Proceed,
    // whatever the user does in it.
    screens.registerScreen(ScreenId::About, [](QWidget* parent, ClientSession*) {
        frmAbout about(parent);
        about.setSplash(false);
        about.showAbout();
        return ScreenOutcome{StepEnd::Proceed};
    });
    // The report options the supervisor screen sets (its summary box) and the report screens
    // it opens make their reports with.
    auto reportOptions = std::make_shared<ReportOptions>();
    // Each opener holds its own copy of the shared pointer, so the options outlive this function.
    // A change made on the supervisor screen is what the view and print screens read later.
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
    screens.registerScreen(ScreenId::ActivityLog, [services](QWidget* parent, ClientSession*) {
        return frmActivityLog(services, parent).run();
    });
    screens.registerScreen(ScreenId::SelectEntryMethod,
                           [services](QWidget* parent, ClientSession*) {
                               return frmSelectEntryMethod(services, parent).run();
                           });

    // The screens that work on a client: each is given the client's session, and opens for
    // none without one (nothing to work on, so nothing may go on as if it had).
    using ClientScreen = ScreenOutcome (*)(const ProgramServices&, ClientSession&, QWidget*);
    // The helper captures the registry by reference, which holds only while this function runs.
    // The opener it registers copies services and the function pointer, and returns a default
    // ScreenOutcome when it is called without a session.
    const auto client = [&](ScreenId id, ClientScreen open) {
        screens.registerScreen(id, [services, open](QWidget* parent, ClientSession* c) {
            return c ? open(services, *c, parent) : ScreenOutcome{};
        });
    };
    // Capture-less lambdas convert to the ClientScreen function pointer; screens that already have
    // a static opener of that shape are passed directly below.
    client(ScreenId::ClientInfo, [](const ProgramServices& s, ClientSession& c, QWidget* parent) {
        return frmClientInfo(s, c, parent).run();
    });
    client(ScreenId::CourtHistory, [](const ProgramServices& s, ClientSession& c, QWidget* parent) {
        return frmCourtHistory(s, c, parent).run();
    });
    client(ScreenId::SelectLanguage, &frmSelectLanguage::open);
    client(ScreenId::PresentQA, &PresentTest);
    client(ScreenId::NewEntry, &frmNewEntry::open);
    client(ScreenId::Verify, &frmVerify::open);
    ProgramState* state = services.state;
    // The factory builds new prompts each time it is asked. Its last argument reads
    // state->DataPath when it is called, not now, and decodes it with the platform's file-name
    // encoding.
    screens.setDataLocationUi([prompts, state](QWidget* parent) -> std::unique_ptr<DataLocationUi> {
        return std::make_unique<DataLocationPrompts>(
            *prompts, parent, DataLocationPrompts::DriveDialog{}, frmDriveSelect::PlaceSource{},
            [state] { return QFile::decodeName(QByteArray::fromStdString(state->DataPath)); });
    });
    screens.setAfterStartUp(
        [services](QWidget* menu) { return OfferInterruptedTests(services, menu); });
}

} // namespace qvoj
