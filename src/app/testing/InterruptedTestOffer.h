#pragma once
// At start-up, once the main menu is on screen: each on-screen test that a crash, a power cut
// or a closed window interrupted is told to the supervisor (whose test, at which item), who
// may resume it at that item or discard it, behind the Secret Code, or leave it for the next
// start. A test that had ended but whose answers were not stored is offered for storing. The
// recovery files that cannot be used are told first, all in one box, and left.
class QWidget;

namespace qvoj {

struct ProgramServices;

// True when the client list may have changed.
bool OfferInterruptedTests(const ProgramServices& services, QWidget* menu);

} // namespace qvoj
