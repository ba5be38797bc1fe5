// qvoj: the desktop program. Builds the program state, makes sure only one copy runs per
// program folder, and hands over to the main menu, whose load step is the start-up.
#include "app/ProgramScreens.h"
#include "app/scoring/CupsPrinter.h"
#include "app/shell/ActivityLogNotice.h"
#include "app/shell/Application.h"
#include "app/shell/EncryptLocationCommand.h"
#include "app/shell/Module1.h"
#include "app/shell/Prompts.h"
#include "app/shell/Screens.h"
#include "app/shell/SetSecretCode.h"
#include "app/shell/SettingsBusy.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/frmMainMenu.h"
#include "app/testing/QtSoundPlayer.h"
#include "core/base/ProgramPaths.h"
#include "core/scoring/PrintRun.h"
#include "core/scoring/ReportFiles.h"
#include "core/shell/ProgramState.h"
#include "core/shell/Settings.h"
#include "core/shell/Version.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

// What the command line asked for. A non-empty error means parsing stopped at the bad argument; an
// empty programDir means the executable's folder is used.
struct CommandLine {
    std::string programDir;
    bool maintenance = false;
    bool setSecretCode = false;
    // encryptLocation makes main run only the encryption command; passphraseFd is accepted only
    // together with it.
    std::optional<std::string> encryptLocation;
    std::optional<int> passphraseFd;
    bool help = false;
    bool version = false;
    std::string error;
};

// Printed to stdout for --help, and to stderr after each command-line error.
const char* const kUsage =
    "Usage: qvoj [--program-dir DIR] [--maintenance]\n"
    "       qvoj [--program-dir DIR] --set-secret-code\n"
    "       qvoj [--program-dir DIR] --encrypt-data-location DIR [--passphrase-fd N]\n"
    "\n"
    "  --program-dir DIR   the program folder (default: the folder of this executable)\n"
    "  --maintenance       offer the maintenance command that adds the non-deviant test client\n"
    "  --set-secret-code   set a new Secret Code from this terminal, then end\n"
    "  --encrypt-data-location DIR\n"
    "                      make DIR a new, empty encrypted data location, or encrypt the plain\n"
    "                      one there; print its recovery key once, then end\n"
    "  --passphrase-fd N   with --encrypt-data-location: the passphrase is the first line read\n"
    "                      from file descriptor N (else it is typed twice at the terminal)\n"
    "  --help              show this text\n"
    "  --version           show the version\n";

// Our own options; Qt's (-platform and the like) are left for QApplication to take.
CommandLine parse(int argc, char** argv) {
    // Unknown arguments are skipped here and checked only after QApplication has removed its own.
    // An error stops the loop, so arguments after a bad one are not looked at.
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--program-dir") {
            if (i + 1 >= argc) {
                cl.error = "--program-dir needs a folder";
                break;
            }
            cl.programDir = argv[++i];
        } else if (arg.rfind("--program-dir=", 0) == 0) {
            // The joined form takes the rest of the argument, so "--program-dir=/opt/q" gives
            // "/opt/q".
            cl.programDir = arg.substr(std::strlen("--program-dir="));
        } else if (arg == "--maintenance") {
            cl.maintenance = true;
        } else if (arg == "--set-secret-code") {
            cl.setSecretCode = true;
        } else if (arg == "--encrypt-data-location" || arg == "--passphrase-fd") {
            if (i + 1 >= argc) {
                cl.error = arg + " needs a value";
                break;
            }
            const std::string value = argv[++i];
            if (arg == "--encrypt-data-location") {
                cl.encryptLocation = value;
            } else if (value.empty() || value.size() > 6 ||
                       value.find_first_not_of("0123456789") != std::string::npos) {
                cl.error = "--passphrase-fd needs a file descriptor number";
                break;
            } else {
                cl.passphraseFd = std::stoi(value);
            }
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--version") {
            cl.version = true;
        }
    }
    return cl;
}

// Our options that can still be on the command line once the Qt application exists. The encryption
// options are not here because main has already returned when either one is given; startsWith
// accepts both forms of --program-dir.
bool isOurs(const QString& arg) {
    return arg == QLatin1String("--maintenance") || arg == QLatin1String("--set-secret-code") ||
           arg == QLatin1String("--help") || arg == QLatin1String("-h") ||
           arg == QLatin1String("--version") || arg.startsWith(QLatin1String("--program-dir"));
}

// Resident memory in kilobytes, read from the VmRSS line: "VmRSS:    20480 kB" gives 20480.
// Returns -1 when the file cannot be opened or has no such line.
long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // readLine gives an empty array at the end of the file, which ends the loop.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The shared objects the process has mapped (libraries and plugins), each counted once.
int mappedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> seen;
    for (QByteArray line = maps.readLine(); !line.isEmpty(); line = maps.readLine()) {
        const QByteArray path = line.mid(line.indexOf('/')).trimmed();
        // Lines without a '/' name no file and are skipped.
        if (line.indexOf('/') >= 0 && path.contains(".so"))
            seen.insert(path);
    }
    // Each distinct path counts once, however many regions it is mapped in; any path containing
    // ".so", such as a versioned "libc.so.6", counts.
    return int(seen.size());
}

// The sound device, looked for when the on-screen test first needs it rather than at every
// start: Qt's multimedia back end and the sound server's connection cost the start-up time a
// supervisor waits through, and most starts never play a sound.
class SoundOnFirstUse : public qvoj::SoundPlayer {
public:
    bool hasDevice() const override { return player().hasDevice(); }
    // hasDevice and play create the Qt player on their first call. stop() does not create it, so
    // stopping before any sound has played does nothing.
    void play(const QString& file) override { player().play(file); }
    void stop() override {
        if (player_)
            player_->stop();
    }

private:
    // player() is const so that hasDevice can create the player, which is why player_ is mutable;
    // the const_cast gives the error handler a non-const pointer for reportError.
    qvoj::QtSoundPlayer& player() const {
        if (!player_) {
            player_ = std::make_unique<qvoj::QtSoundPlayer>();
            auto* self = const_cast<SoundOnFirstUse*>(this);
            player_->setErrorHandler([self](int code, const QString& description) {
                self->reportError(code, description);
            });
        }
        return *player_;
    }

    // Empty until the first call that needs sound.
    mutable std::unique_ptr<qvoj::QtSoundPlayer> player_;
};

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();

    // help and version are checked before the error, so "qvoj --help --program-dir" prints the
    // usage and exits with 0.
    const CommandLine cl = parse(argc, argv);
    if (cl.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("qvoj %s\n", qvoj::kProgramVersion);
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "qvoj: %s\n\n%s", cl.error.c_str(), kUsage);
        // Exit code 2 for every command-line mistake; help, version, a second copy and an ended
        // load give 0.
        return 2;
    }
    // A folder given on the command line is made absolute against the current folder.
    const std::string programDir = cl.programDir.empty()
                                       ? qvoj::executableDir()
                                       : QDir(QString::fromLocal8Bit(cl.programDir.c_str()))
                                             .absolutePath()
                                             .toLocal8Bit()
                                             .toStdString();
    const qvoj::ProgramPaths paths = qvoj::ProgramPaths::forExecutableDir(programDir);

    // The Secret Code and encryption commands run before any QApplication exists and before the
    // single-copy check, and end with their own exit code.
    if (cl.setSecretCode) {
        qvoj::SettingsFile settings(paths.settingsFile());
        return qvoj::runSetSecretCode(settings);
    }
    if (cl.encryptLocation)
        return qvoj::runEncryptDataLocation(paths, *cl.encryptLocation, cl.passphraseFd, std::cout,
                                            std::cerr);
    // Reached only without --encrypt-data-location, so a passphrase descriptor on its own is an
    // error.
    if (cl.passphraseFd) {
        std::fprintf(stderr, "qvoj: --passphrase-fd goes with --encrypt-data-location\n\n%s",
                     kUsage);
        return 2;
    }

    // QApplication removes the Qt options it knows from its argument list, so each argument left
    // must be ours or the value given after --program-dir.
    QApplication app(argc, argv);
    qvoj::setUpApplication();
    for (const QString& arg : QCoreApplication::arguments().mid(1)) {
        // The folder value is matched against the raw text the user typed, not against the
        // absolute path built above.
        if (!isOurs(arg) && arg != QString::fromLocal8Bit(cl.programDir.c_str())) {
            std::fprintf(stderr, "qvoj: unknown option %s\n\n%s", qPrintable(arg), kUsage);
            return 2;
        }
    }

    qvoj::WaitCursor();
    qvoj::SingleInstance instance;
    // When another copy already holds this program folder, this one ends quietly with 0.
    if (!instance.tryBecomePrimary(QString::fromLocal8Bit(paths.programDir().c_str())))
        return 0;
    // The report copies a print run that was killed left behind hold clients' names.
    qvoj::RemoveLeftoverPrintFolders(qvoj::DefaultTempParent());
    // Leftovers are removed only after this copy has become the primary one.
    qvoj::RemoveRuntimeLeftovers(qvoj::systemFileSystem());

    qvoj::ProgramState state(paths);
    qvoj::SettingsFile settings(paths.settingsFile());
    qvoj::MessageBoxPrompts prompts;
    qvoj::askWhenSettingsBusy(settings, prompts);
    qvoj::showActivityLogNotices(state.log(), prompts);
    qvoj::Screens screens(prompts);
    SoundOnFirstUse sound;
    // services holds raw pointers to objects on main's stack; the window, declared after them, is
    // destroyed before any of them.
    qvoj::ProgramServices services;
    services.state = &state;
    services.settings = &settings;
    services.prompts = &prompts;
    services.screens = &screens;
    qvoj::CupsPrinter printer;
    services.printer = &printer;
    services.sound = &sound;
    qvoj::registerProgramScreens(services);
    qvoj::MainMenuOptions options;
    options.maintenance = cl.maintenance;
    qvoj::frmMainMenu window(state, settings, prompts, screens, options);
    // The prompts shown earlier, such as the settings-busy question, appeared before any window
    // existed; from here on they have the main window as parent.
    prompts.setParent(&window);
    QObject::connect(&instance, &qvoj::SingleInstance::activationRequested, &window,
                     &qvoj::frmMainMenu::bringToFront);
    QObject::connect(&window, &qvoj::frmMainMenu::exitRequested, &app, &QCoreApplication::quit);

    // load() is the start-up; false ends the program with 0 without showing the window.
    if (!window.load())
        return 0;
    window.show();

    // The start-up bench: the start-up's own work (the splash's timed wipe and close left out),
    // the memory in use and the libraries loaded once the menu is on screen, then end.
    if (qEnvironmentVariableIntValue("QVOJ_BENCH_EXIT_AFTER_STARTUP") == 1) {
        QApplication::processEvents();
        // startup_work_ms leaves out the splash wait: 900 ms elapsed with a 600 ms splash wait
        // prints 300.
        std::printf("startup_work_ms=%lld\nrss_kb=%ld\nsplash_wait_ms=%lld\nmapped_libraries=%d\n",
                    static_cast<long long>(clock.elapsed() - window.splashWaitMs()),
                    residentKilobytes(), static_cast<long long>(window.splashWaitMs()),
                    mappedLibraries());
        std::fflush(stdout);
        return 0;
    }
    // Otherwise the event loop runs until exitRequested quits the application.
    return app.exec();
}
