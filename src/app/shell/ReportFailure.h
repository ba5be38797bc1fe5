#pragma once
// One path from a failure to the user's message box: every screen that catches what the core
// throws shows it here, with the text and icon its kind calls for.
#include <QString>
#include <exception>
#include <functional>

namespace qvoj {

class Prompts;

// The message a failure is shown with.
struct FailureMessage {
    enum class Kind { Critical, Warning };
    Kind kind;
    QString text;
};

// A file operation that failed: "Error <number>:<operation> <file>: <description>".
// The client file refused as it stands, a scoring run that cannot finish, a question bank
// that cannot be used: their own messages, which name the file and what is wrong with it.
FailureMessage failureMessage(const std::exception& e);

// Shows the failure in a box with an OK button under `title`.
void reportFailure(Prompts& prompts, const std::exception& e, const QString& title);
// ... under the program's title.
void reportFailure(Prompts& prompts, const std::exception& e);

// Runs `save`, showing under the program's title whatever it throws. True when the data is
// stored: also when the disk did not confirm the save, after saying so, since the file holds it.
// False, after saying why, when nothing was stored and the screen keeps what was typed.
bool saveReportingFailure(Prompts& prompts, const std::function<void()>& save);

} // namespace qvoj
