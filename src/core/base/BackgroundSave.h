#pragma once
// Saving a file over and over off the caller's thread, for a file that holds a state which
// keeps changing (the recovery file of a test under way): the caller hands each new state
// over and goes on at once, while one thread of its own saves them one after another, each
// whole and synced through ReplaceFile (SafeWrite.h), in the order they were handed over.
// Only the newest state matters, so a state handed over while an earlier one is still
// waiting takes its place: the thread is at most one save behind the caller, and a slow disk
// costs saves, never the caller's time.
//
// Nothing here reports to anyone: the caller asks how the last save went when it suits it,
// on its own thread.
#include "core/base/FileSystem.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qvoj {

class BackgroundSave {
public:
    explicit BackgroundSave(FileSystem& files) : files_(files) {}
    // Finishes what was handed over (stop()).
    ~BackgroundSave();
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

    // Hands `bytes` over to be saved at `path`, in place of a state still waiting. Never waits
    // for the disk. Ignored once the saving has stopped.
    void save(std::string path, std::string bytes);
    // Waits until every state handed over is saved, or failed to be.
    void wait();
    // wait(), then stops: nothing is written after it returns, and later saves are ignored.
    void stop();
    // Drops a state still waiting, waits for the save under way, and stops as stop() does.
    void cancel();

    // How the last save that ended went: true when the file holds its bytes (also when the
    // disk did not confirm the folder), false when it failed; nothing before any ended.
    std::optional<bool> lastSaveHeld() const;
    // Saves that ended since this was made.
    std::uint64_t savesEnded() const;

private:
    struct Pending {
        std::string path;
        std::string bytes;
    };
    void run();
    void end(bool dropWaiting);
    bool saveNow(const Pending& state);

    FileSystem& files_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Pending> waiting_;
    bool busy_ = false;
    bool stopping_ = false;
    bool stopped_ = false;
    std::optional<bool> lastHeld_;
    std::uint64_t ended_ = 0;
    std::thread thread_;
};

} // namespace qvoj
