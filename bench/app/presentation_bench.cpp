// The on-screen test, timed as a client meets it (a bench, not a test):
//   - from Enter on an answer to the next question painted;
//   - from Enter on an answer to the next key taken: a key pressed at once after Enter, as a
//     quick client presses one, reaches the screen only once everything Enter set off on the
//     screen's thread is done (saving the answer included, when it is saved there);
//   - from the question painted to its sound reaching the output device, heard on the
//     device's monitor (needs a sound server with a monitor source; see
//     scripts/bench-presentation.sh, which starts a private null sink);
//   - the resident memory once a whole test has been taken.
// The data disk is the temporary folder's, or one made slow: with a third argument N, every
// call that waits for the medium (sync, data sync, folder sync, the erasing of an old
// version) takes N ms more, as on a slow USB stick.
// Run: scripts/bench-presentation.sh [build-folder] [language]
#include "SilentPrompts.h"
#include "app/testing/QtSoundPlayer.h"
#include "app/testing/frmPresentQA.h"
#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "core/testing/ClientSession.h"
#include "support/ForwardingFileSystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace qvoj;
using Clock = std::chrono::steady_clock;

using bench::SilentPrompts;

// The data disk, each wait for the medium made `flushMs` longer.
class SlowDisk : public test::ForwardingFileSystem {
public:
    explicit SlowDisk(int flushMs) : delay_(flushMs) {}
    void sync(OpenFile& f) override {
        wait();
        real().sync(f);
    }
    void syncData(OpenFile& f) override {
        wait();
        real().syncData(f);
    }
    void syncFolder(const std::string& folder) override {
        wait();
        real().syncFolder(folder);
    }
    bool erase(OpenFile& f, std::uint64_t names) override {
        wait(); // it writes zeros and waits until they are on the medium
        return real().erase(f, names);
    }

private:
    void wait() const {
        if (delay_.count() > 0)
            std::this_thread::sleep_for(delay_);
    }
    std::chrono::milliseconds delay_;
};

// A key no control of the screen acts on, pressed right after Enter: the moment it reaches
// the focused control is the moment the screen takes keys again.
constexpr int kProbeKey = Qt::Key_F13;

class KeyClock : public QObject {
public:
    KeyClock() { qApp->installEventFilter(this); }
    Clock::time_point taken{};
    bool waiting = false;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == kProbeKey &&
            watched->isWidgetType()) {
            if (waiting) {
                taken = Clock::now();
                waiting = false;
            }
            return true;
        }
        return false;
    }
    void press(QWidget* focus) {
        waiting = true;
        QCoreApplication::postEvent(focus,
                                    new QKeyEvent(QEvent::KeyPress, kProbeKey, Qt::NoModifier));
    }
};

// The moment a widget was last painted.
class PaintClock : public QObject {
public:
    explicit PaintClock(QWidget* w) { w->installEventFilter(this); }
    Clock::time_point last{};
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            last = Clock::now();
        return false;
    }
};

// Listens to the output device's monitor and notes when sound first arrives after being armed.
class Monitor {
public:
    explicit Monitor(const std::string& source) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"parec",
                                         "--raw",
                                         "--format=s16le",
                                         "--channels=1",
                                         "--rate=22050",
                                         "--latency-msec=2",
                                         "--process-time-msec=2",
                                         "-d",
                                         source};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            pid_ = -1;
            return;
        }
        fd_ = fds[0];
        reader_ = std::thread([this] { run(); });
    }
    ~Monitor() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM); // the listener this bench started, and only it
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable())
            reader_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return pid_ > 0; }
    void arm() {
        heard_ = false;
        armed_ = true;
    }
    bool heard() const { return heard_; }
    bool heardAnything() const { return anything_; }
    Clock::time_point when() const { return when_; }
    // Time since the monitor last heard anything.
    double quietMs() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - lastSound_.load()).count();
    }

private:
    void run() {
        short buf[44]; // 2 ms
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0)
                break;
            short peak = 0;
            for (ssize_t i = 0; i < n / 2; ++i)
                peak = std::max<short>(peak, short(std::abs(buf[i])));
            if (peak > 300) {
                lastSound_ = Clock::now();
                anything_ = true;
                if (armed_ && !heard_) {
                    when_ = Clock::now();
                    heard_ = true;
                    armed_ = false;
                }
            }
        }
    }
    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::atomic<bool> armed_{false}, heard_{false}, anything_{false};
    std::atomic<Clock::time_point> lastSound_{Clock::now()};
    Clock::time_point when_{};
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char* what, std::vector<double> v) {
    if (v.empty()) {
        std::printf("%-34s no samples\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::size_t(q * double(v.size() - 1))]; };
    std::printf("%-34s n=%3zu  median %7.2f ms  p90 %7.2f ms  max %7.2f ms\n", what, v.size(),
                at(0.5), at(0.9), v.back());
}

// Milliseconds of silence at the start of a speech file, which no player can shorten.
double leadingSilenceMs(const std::string& wav) {
    QFile f(QString::fromStdString(wav));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray b = f.readAll();
    const auto* s = reinterpret_cast<const short*>(b.constData() + 44);
    const qsizetype n = (b.size() - 44) / 2;
    for (qsizetype i = 0; i < n; ++i)
        if (std::abs(s[i]) > 300)
            return double(i) * 1000.0 / 22050.0;
    return 0;
}

long residentKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

void settle(int msec) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < msec)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string language = argc > 1 ? argv[1] : "English";
    const std::string monitorSource = argc > 2 ? argv[2] : "qvoj_null.monitor";
    const int flushMs = argc > 3 ? std::atoi(argv[3]) : 0;

    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("qvoj-bench-" + std::to_string(::getpid()));
    fs::create_directories(work / "data");
    SlowDisk disk(flushMs);
    ProgramState state{ProgramPaths(QVOJ_PROGRAM_DIR, work.string()), disk};
    state.SoundPath = "c:";
    state.DataPath = (work / "data").string();
    state.ClientFilePath = (work / "data" / kClientFileName).string();
    CreateClientFile(*state.files, state.ClientFilePath);
    LoadClientFile(state);
    ClientSession client(state, ClientSession::Kind::NewClient);
    StartNewClient(state, todayMmDdYyyy());
    state.current().set(Field::Name, "Bench Client");
    client.setLanguage(language);

    SilentPrompts prompts;
    QtSoundPlayer player;
    Monitor monitor(monitorSource);
    const bool listening = player.hasDevice() && monitor.ok();
    std::printf("language %s, sound device %s, monitor %s, %d ms more per flush\n",
                language.c_str(), player.hasDevice() ? "yes" : "no",
                listening ? monitorSource.c_str() : "none", flushMs);

    ProgramServices services;
    services.state = &state;
    services.prompts = &prompts;
    services.sound = &player;
    frmPresentQA screen(services, client, nullptr);
    if (!screen.load())
        return 1;
    screen.show();
    screen.activateWindow();
    QApplication::setActiveWindow(&screen);
    settle(200);
    auto* question = screen.findChild<QPlainTextEdit*>(QStringLiteral("txtQuestion"));
    PaintClock painted(question->viewport());
    KeyClock keys;
    auto focus = [] { return QApplication::focusWidget(); };
    // The listener's own start is no part of the figures: it first hears the instructions.
    QElapsedTimer warmUp;
    warmUp.start();
    while (listening && !monitor.heardAnything() && warmUp.elapsed() < 5000)
        settle(10);
    QTest::keyClick(focus(), Qt::Key_Return);
    QTest::keyClick(focus(), Qt::Key_Return);
    settle(50);

    std::vector<double> enterToPaint, enterToKey, paintToSound;
    double leadIn = 0;
    for (int item = 1; item <= 149; ++item) {
        QTest::keyClick(focus(), Qt::Key_Down);
        const bool timeSound = listening && item < 149 && item % 2 == 0;
        if (timeSound) {
            player.stop();
            QElapsedTimer quiet;
            quiet.start();
            while (monitor.quietMs() < 120 && quiet.elapsed() < 3000)
                settle(10);
            monitor.arm();
        }
        const auto before = painted.last;
        const auto t0 = Clock::now();
        QTest::keyClick(focus(), Qt::Key_Return);
        if (screen.presentation().finished())
            break;
        // Section ends: the instructions come first; the question follows their Enter.
        if (screen.presentation().showingInstructions()) {
            QTest::keyClick(focus(), Qt::Key_Return);
            continue;
        }
        keys.press(focus());
        while ((painted.last == before || keys.waiting) && ms(Clock::now() - t0) < 1000)
            QApplication::processEvents();
        if (!keys.waiting)
            enterToKey.push_back(ms(keys.taken - t0));
        if (painted.last == before)
            continue;
        enterToPaint.push_back(ms(painted.last - t0));
        if (timeSound) {
            QElapsedTimer wait;
            wait.start();
            while (!monitor.heard() && wait.elapsed() < 2000)
                QApplication::processEvents(QEventLoop::AllEvents, 2);
            if (monitor.heard()) {
                paintToSound.push_back(ms(monitor.when() - painted.last));
                if (std::getenv("QVOJ_BENCH_VERBOSE"))
                    std::printf("item %d: %.1f ms\n", screen.presentation().currentItem(),
                                paintToSound.back());
                leadIn += leadingSilenceMs(screen.soundFolder() +
                                           screen.presentation().current().questionSound);
            }
        }
    }
    const long rss = residentKb("VmRSS:"), peak = residentKb("VmHWM:");

    report("Enter to next question painted", enterToPaint);
    report("Enter to next key taken", enterToKey);
    report("question painted to sound heard", paintToSound);
    if (!paintToSound.empty())
        std::printf("%-34s %.1f ms on average (inside the files, part of the above)\n",
                    "silence leading the speech", leadIn / double(paintToSound.size()));
    std::printf("resident memory after the test      %.1f MB (peak %.1f MB)\n", rss / 1024.0,
                peak / 1024.0);
    std::printf("stored: %d client(s)\n", state.ClientCount);
    fs::remove_all(work);
    return 0;
}
