/*
 * Refuses the edit when no client file path is set or CurrentClient lies outside 1 to ClientCount;
 * otherwise it returns nothing.
 */
#include "core/clients/EditFlow.h"

namespace qvoj {

std::optional<std::string> EditRefusal(const ProgramState& state) {
    if (state.ClientFilePath.empty())
        return "No data location is open, so there is no client to edit. Choose one with "
               "Options, Select Data Drive.";
    if (state.CurrentClient < 1 || state.CurrentClient > state.ClientCount)
        return "Select a client in the Client List first.";
    return std::nullopt;
}

} // namespace qvoj
