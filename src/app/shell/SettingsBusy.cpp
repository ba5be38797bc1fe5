/*
 * Builds the text shown when the settings lock is held, and installs a busy handler on the
 * settings file that asks Retry or Cancel through the prompts.
 */
#include "app/shell/SettingsBusy.h"

#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "app/shell/TextBridge.h"
#include "core/base/FileSystem.h"
#include "core/shell/Settings.h"

#include <chrono>

namespace qvoj {

QString settingsBusyText(const SettingsFile& settings, const LockBusy& busy) {
    // The lock's patience is shown in whole seconds, truncated by duration_cast.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(kSettingsLockPatience).count();
    // Paths come in the file system's encoding (UTF-8); the core's texts are single-byte.
    const QString holder = busy.holder().empty() ? QStringLiteral("Another program")
                                                 : toQString(toSingleByte(busy.holder()));
    return QStringLiteral("The settings file %1 cannot be saved now: %2 has held its lock "
                          "(%3) for more than %4 seconds.\n\n"
                          "Retry waits for it again; Cancel leaves the setting unsaved.")
        .arg(toQString(toSingleByte(settings.path())), holder, toQString(toSingleByte(busy.path())),
             QString::number(seconds));
}

void askWhenSettingsBusy(SettingsFile& settings, Prompts& prompts) {
    // The handler keeps a pointer to the settings and a reference to the prompts, so both must
    // outlive every write that can call it.
    const SettingsFile* file = &settings;
    settings.onBusy([file, &prompts](const LockBusy& busy) {
        // Only an answer of Retry returns true; any other answer returns false.
        return prompts.message(Prompts::Icon::Warning, kProgramTitle, settingsBusyText(*file, busy),
                               QMessageBox::Retry | QMessageBox::Cancel,
                               QMessageBox::Retry) == QMessageBox::Retry;
    });
}

} // namespace qvoj
