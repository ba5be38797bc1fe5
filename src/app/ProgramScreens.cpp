#include "app/ProgramScreens.h"

#include "app/shell/DataLocationPrompts.h"
#include "app/shell/Screens.h"
#include "app/shell/frmAbout.h"
#include "app/testing/InterruptedTestOffer.h"
#include "app/testing/frmPresentQA.h"
#include "core/shell/ProgramState.h"

namespace qvoj {

void registerProgramScreens(const ProgramServices& services) {
    Screens& screens = *services.screens;
    Prompts* prompts = services.prompts;

    screens.registerScreen(ScreenId::About, [](QWidget* parent) {
        frmAbout about(parent);
        about.setSplash(false);
        about.showAbout();
    });
    screens.registerScreen(ScreenId::PresentQA, [services](QWidget* parent) {
        PresentTest(*services.state, *services.prompts, services.sound, parent);
    });
    screens.setDataLocationUi([prompts](QWidget* parent) -> std::unique_ptr<DataLocationUi> {
        return std::make_unique<DataLocationPrompts>(*prompts, parent);
    });
    screens.setAfterStartUp(
        [services](QWidget* menu) { return OfferInterruptedTests(services, menu); });
}

} // namespace qvoj
