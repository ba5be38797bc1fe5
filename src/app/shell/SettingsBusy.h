#pragma once
// When another program holds the settings lock (a second copy of this one, `qvoj
// --set-secret-code` waiting at its prompt), a write of the settings does not wait without
// end: after a few seconds the supervisor is told which file is held and by what, and chooses.
#include <QString>

namespace qvoj {

class LockBusy;
class Prompts;
class SettingsFile;

// The question asked: the settings file, its lock, who holds it when the system says.
QString settingsBusyText(const SettingsFile& settings, const LockBusy& busy);

// Makes every write of `settings` that finds the lock held ask, through `prompts`, with Retry
// (wait as long again) and Cancel (the write gives up with LockBusy, and its caller reports it
// as the failure it is).
void askWhenSettingsBusy(SettingsFile& settings, Prompts& prompts);

} // namespace qvoj
