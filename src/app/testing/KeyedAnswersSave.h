#pragma once
// Saving the answers the answer sheet and the verification keyed, and telling the supervisor
// what went wrong. A changed or removed data disk is offered to be opened again, as the main
// menu does; the keyed answers stay with the screen either way, for another try.
#include <string_view>

class QWidget;

namespace qvoj {

class AnswerTarget;
class ClientSession;
struct ProgramServices;

// Stores `answers` on `target` through the client's session. True when they are stored (also
// when the disk did not confirm the save, after saying so); false, after saying why, when
// nothing was stored.
bool saveKeyedAnswers(const ProgramServices& services, QWidget* parent, ClientSession& client,
                      const AnswerTarget& target, std::string_view answers);

} // namespace qvoj
