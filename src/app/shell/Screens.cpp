/*
 * Maps each ScreenId to its object name and to a registered opener. open runs the opener, or, when
 * none is registered, shows a notice through the prompts and ends cancelled.
 */
#include "app/shell/Screens.h"

#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"

namespace qvoj {

namespace {

// Indexed by ScreenId, so the order must match the enum; at() throws std::out_of_range for an id
// outside it.
constexpr std::array<const char*, kScreenCount> kScreenNames = {
    "frmAbout",
    "frmClientInfo",
    "frmCourtHistory",
    "frmNewEntry",
    "frmSelectEntryMethod",
    "frmSelectLanguage",
    "frmPresentQA",
    "frmVerify",
    "frmSupervisorOptions",
    "frmViewReport",
    "frmPrintSelected",
    "frmActivityLog",
};

} // namespace

QString screenName(ScreenId id) {
    return QString::fromLatin1(kScreenNames.at(std::size_t(id)));
}

Screens::Screens(Prompts& prompts) : prompts_(prompts) {}

void Screens::registerScreen(ScreenId id, Opener opener) {
    openers_.at(std::size_t(id)) = std::move(opener);
}

ScreenOutcome Screens::open(ScreenId id, QWidget* parent, ClientSession* client) {
    // An empty std::function tests false, so an id never registered, or registered with an empty
    // opener, falls through to the notice.
    if (const Opener& opener = openers_.at(std::size_t(id)))
        return opener(parent, client);
    // Nothing was done, so nothing may go on as if it had been.
    prompts_.message(Prompts::Icon::Information, notAvailableTitle(), notAvailableText(),
                     QMessageBox::Ok);
    return {StepEnd::Cancel, false};
}

std::unique_ptr<DataLocationUi> Screens::dataLocationUi(QWidget* parent) const {
    return dataLocationUi_ ? dataLocationUi_(parent) : nullptr;
}

QString Screens::notAvailableTitle() {
    return kProgramTitle;
}

QString Screens::notAvailableText() {
    return QStringLiteral("This part of the program is not available in this version.");
}

} // namespace qvoj
