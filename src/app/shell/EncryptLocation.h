#pragma once
// The main menu's Options, "Encrypt Data Location..." and "Change Data Passphrase...", both
// behind the Secret Code like the supervisor's other operations. The rules and the files are
// the core's (core/vault/LocationSetUp.h); these are the dialogues.
class QWidget;

namespace qvoj {

class DataLocationUi;
class Prompts;
class SettingsFile;
struct ProgramState;

// A new, empty encrypted data location in a folder the supervisor picks, or the clients of a
// plain one (the open one, or another the supervisor picks) encrypted: the advice about the
// disk, the passphrase twice, the recovery key shown once and two of its groups typed back
// before anything is written. The location set up is then the open one, and remembered. True
// when a location was set up (the menu shows its clients then).
bool EncryptDataLocationDialogue(Prompts& prompts, SettingsFile& settings, ProgramState& state,
                                 DataLocationUi& locations, QWidget* parent = nullptr);

// The open encrypted location's passphrase changed: the current one first, then the new one
// twice; only the client file's header is written. True when it was changed.
bool ChangeDataPassphraseDialogue(Prompts& prompts, SettingsFile& settings, ProgramState& state,
                                  QWidget* parent = nullptr);

} // namespace qvoj
