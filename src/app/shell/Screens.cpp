#include "app/shell/Screens.h"

#include "app/shell/DataLocationPrompts.h"
#include "core/shell/ProgramState.h"
#include "app/shell/Prompts.h"
#include "app/shell/frmAbout.h"

namespace qvoj {

Screens::Screens(ProgramState& state, Prompts& prompts) : state_(state), prompts_(prompts) {
    registerScreen(screen::About, [](QWidget* parent) {
        frmAbout about(parent);
        about.setSplash(false);
        about.showAbout();
    });
    dataLocationUi_ = [&prompts](QWidget* parent) -> std::unique_ptr<DataLocationUi> {
        return std::make_unique<DataLocationPrompts>(prompts, parent);
    };
}

void Screens::registerScreen(const QString& name, Opener opener) {
    openers_.insert(name, std::move(opener));
}

void Screens::open(const QString& name, QWidget* parent) {
    if (auto it = openers_.constFind(name); it != openers_.constEnd()) {
        it.value()(parent);
        return;
    }
    // Nothing was done, so nothing may go on as if it had been.
    state_.ProceedFlag = false;
    prompts_.message(Prompts::Icon::Information, notAvailableTitle(), notAvailableText(),
                     QMessageBox::Ok);
}

std::unique_ptr<DataLocationUi> Screens::dataLocationUi(QWidget* parent) const {
    return dataLocationUi_(parent);
}

QString Screens::notAvailableTitle() {
    return QStringLiteral("Quovara - Juvenile");
}

QString Screens::notAvailableText() {
    return QStringLiteral("This part of the program is not available in this version.");
}

} // namespace qvoj
