#pragma once
// A whole program for the main-menu and start-up tests: a program folder and a data folder
// of their own, scripted prompts, a scripted drive dialog, and a file system whose write test
// can be made to fail as a write-protected disk does (the tests run as root, where a
// read-only folder is still writable).
#include "app/ProgramScreens.h"
#include "app/shell/ActivityLogNotice.h"
#include "app/shell/DataLocationPrompts.h"
#include "app/shell/ProgramServices.h"
#include "app/shell/Screens.h"
#include "app/shell/frmMainMenu.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "core/shell/SecretCode.h"
#include "core/shell/Settings.h"
#include "core/testing/ClientSession.h"
#include "support/ForwardingFileSystem.h"
#include "support/ScriptedDevices.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QQueue>
#include <cerrno>
#include <memory>

namespace qvoj::test {

class ProtectableFileSystem : public ForwardingFileSystem {
public:
    bool writeProtected = false;
    // Where the protection holds: under this folder only (the data disk), or everywhere when
    // empty.
    std::string protectedFolder;
    // Writes to the activity log fail as on a disk with no room left (the client file's saves
    // still go through).
    bool logDiskFull = false;

    OpenFile createUnique(const std::string& f, const std::string& prefix) override {
        refuse(f);
        return real().createUnique(f, prefix);
    }
    OpenFile createNew(const std::string& p) override {
        refuse(p);
        return real().createNew(p);
    }
    OpenFile openInPlace(const std::string& p) override {
        refuse(p);
        return real().openInPlace(p);
    }
    OpenFile openForAppend(const std::string& p) override {
        refuse(p);
        return real().openForAppend(p);
    }
    void write(OpenFile& f, std::string_view bytes) override {
        if (logDiskFull && f.path().find("/DATA401.L") != std::string::npos)
            throw failedFileOperation("Cannot write", f.path(), ENOSPC);
        real().write(f, bytes);
    }

private:
    void refuse(const std::string& p) const {
        if (writeProtected && p.rfind(protectedFolder, 0) == 0)
            throw failedFileOperation("Cannot write", p, EROFS);
    }
};

// The stored form of the default Secret Code, made once: hashing is deliberately slow.
inline std::string defaultSecretCodeHash() {
    static const std::string hash = [] {
        TempDir dir;
        SettingsFile s(dir.file("qvoj.ini"));
        StoreDefaultSecretCode(s);
        return s.value("Settings", "SecretCodeHash").value_or("");
    }();
    return hash;
}

// The bytes of a client file holding these names.
inline std::string clientFileBytes(const QStringList& names) {
    std::string bytes;
    for (const QString& name : names) {
        ClientRecord r;
        r.set(Field::Name, name.toStdString());
        r.set(Field::Answers, std::string(kItemCount, '0'));
        bytes += r.bytes();
    }
    return bytes;
}

inline QStringList clientNames(int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("Client %1").arg(i);
    return names;
}

struct Program {
    TempDir programDir;
    TempDir dataDir;
    ProtectableFileSystem files;
    ProgramState state;
    SettingsFile settings;
    ScriptedPrompts prompts;
    // What the screens show their messages with: `prompts`, unless the test gives real boxes.
    Prompts& shownPrompts;
    // The printer the screens print to: every job recorded.
    ScriptedRawPrinter rawPrinter;
    ScriptedReportPrinter pagePrinter;
    ScriptedPrinter printer{rawPrinter, pagePrinter};
    Screens screens;
    QQueue<QString> driveAnswers; // what the drive dialog gives back, one per display
    int driveShown = 0;
    std::unique_ptr<frmMainMenu> menu;

    explicit Program(const QStringList& clients = {}, bool rememberData = true,
                     Prompts* boxes = nullptr)
        : state(ProgramPaths(programDir.path()), files), settings(programDir.file("qvoj.ini")),
          shownPrompts(boxes ? *boxes : prompts), screens(shownPrompts) {
        dataDir.write(kClientFileName, clientFileBytes(clients));
        if (rememberData) {
            // As a first start leaves it: the default Secret Code's hash, then the location.
            settings.write("Settings", "SecretCodeHash", defaultSecretCodeHash());
            WriteINIFilePath(settings, dataDir.path());
        }
        showActivityLogNotices(state.log(), shownPrompts);
        registerProgramScreens(services());
        // The real screens, but for the drive dialog, which answers as the test says.
        screens.setDataLocationUi([this](QWidget* parent) -> std::unique_ptr<DataLocationUi> {
            return std::make_unique<DataLocationPrompts>(shownPrompts, parent, [this] {
                ++driveShown;
                return driveAnswers.isEmpty() ? QString() : driveAnswers.dequeue();
            });
        });
    }

    // What the screens are given (for a test that opens one of its own).
    ProgramServices services() {
        ProgramServices s;
        s.state = &state;
        s.settings = &settings;
        s.prompts = &shownPrompts;
        s.screens = &screens;
        s.printer = &printer;
        return s;
    }

    // Start-up as the program runs it (the splash's close made quick); false when the
    // program ended during it.
    bool start(MainMenuOptions options = {}) {
        options.splashClosingInterval = 5;
        menu = std::make_unique<frmMainMenu>(state, settings, shownPrompts, screens, options);
        if (!menu->load())
            return false;
        menu->show();
        menu->activateWindow();
        QApplication::setActiveWindow(menu.get());
        return true;
    }

    // What this program seals its data location's recovery files with (made when missing), as
    // a test under way would have left them.
    RecoverySeal recoverySeal() const {
        ProgramState at(state.paths);
        at.ClientFilePath = dataDir.file(kClientFileName);
        return MakeRecoverySeal(at);
    }

    QListWidget* list() const {
        return menu->findChild<QListWidget*>(QStringLiteral("lbNameDisplay"));
    }
    QPushButton* choice(int i) const {
        return menu->findChild<QPushButton*>(QStringLiteral("cmdMenuChoice%1").arg(i));
    }
    QStringList lines() const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
};

// A list line as the menu shows it: slot number, "-", the 25-character name field.
inline QString line(int slot, const QString& name) {
    return QString::number(slot) + QLatin1Char('-') +
           name.leftJustified(25, QLatin1Char(' '), true);
}

} // namespace qvoj::test
