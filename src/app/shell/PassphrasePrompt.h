#pragma once
// The prompt for an encrypted data location's passphrase (and for a new one): the input box's
// shape, a help text over a masked field, with "Information OK", "Cancel Input" and, where the
// passphrase is to open a location, "Use Recovery Key..." between them.
#include <QString>
#include <string>

class QWidget;

namespace qvoj {

class Prompts;

struct PassphraseEntry {
    enum class Choice { Ok, RecoveryKey, Cancel };
    Choice choice = Choice::Cancel;
    // What was typed, UTF-8 in one Unicode form (NFC), so that the same passphrase typed on
    // another keyboard derives the same key; only with Ok.
    std::string text;
};

// Shows the prompt modally under `caption` and returns what was chosen. The field takes any
// length; an empty one is refused as the input box refuses it.
PassphraseEntry AskPassphrase(Prompts& prompts, const QString& caption, const QString& help,
                              bool offerRecoveryKey, QWidget* parent = nullptr);

} // namespace qvoj
