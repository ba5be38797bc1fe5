#include "core/base/BackgroundSave.h"

#include "core/base/SafeWrite.h"

namespace qvoj {

BackgroundSave::~BackgroundSave() {
    stop();
}

void BackgroundSave::save(std::string path, std::string bytes) {
    std::lock_guard lock(mutex_);
    if (stopping_ || stopped_)
        return;
    waiting_ = Pending{std::move(path), std::move(bytes)};
    // The thread starts with the first save: a client who never takes the test costs none.
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    changed_.notify_all();
}

void BackgroundSave::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !busy_; });
}

void BackgroundSave::stop() {
    end(false);
}

void BackgroundSave::cancel() {
    end(true);
}

void BackgroundSave::end(bool dropWaiting) {
    {
        std::unique_lock lock(mutex_);
        if (dropWaiting)
            waiting_.reset();
        else
            changed_.wait(lock, [this] { return !waiting_ && !busy_; });
        stopping_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    stopped_ = true;
}

std::optional<bool> BackgroundSave::lastSaveHeld() const {
    std::lock_guard lock(mutex_);
    return lastHeld_;
}

std::uint64_t BackgroundSave::savesEnded() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

void BackgroundSave::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        if (!waiting_)
            return; // stopping, with nothing left to save
        Pending next = std::move(*waiting_);
        waiting_.reset();
        busy_ = true;
        lock.unlock();
        bool held = false;
        try {
            ReplaceFile(files_, next.path, next.bytes);
            held = true;
        } catch (const FileNotDurable&) {
            held = true; // it holds the bytes; the next save asks the disk again
        } catch (...) {
            // A disk that is full, gone or refuses: the next state handed over tries again.
        }
        lock.lock();
        busy_ = false;
        lastHeld_ = held;
        ++ended_;
        changed_.notify_all();
    }
}

} // namespace qvoj
