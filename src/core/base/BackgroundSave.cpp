#include "core/base/BackgroundSave.h"

#include "core/base/SafeWrite.h"

#include <system_error>

namespace qvoj {

BackgroundSave::~BackgroundSave() {
    stop();
}

void BackgroundSave::save(std::string path, std::string bytes) {
    std::unique_lock lock(mutex_);
    if (stopping_ || stopped_)
        return;
    waiting_ = Pending{std::move(path), std::move(bytes)};
    // The thread starts with the first save: a client who never takes the test costs none.
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: this save is made here and now, rather than not at all.
            Pending now = std::move(*waiting_);
            waiting_.reset();
            lock.unlock();
            const bool held = saveNow(now);
            lock.lock();
            lastHeld_ = held;
            ++ended_;
            changed_.notify_all();
            return;
        }
    }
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

bool BackgroundSave::saveNow(const Pending& state) {
    try {
        ReplaceFile(files_, state.path, state.bytes);
        return true;
    } catch (const FileNotDurable&) {
        return true; // it holds the bytes; the next save asks the disk again
    } catch (...) {
        // A disk that is full, gone or refuses: the next state handed over tries again.
        return false;
    }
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
        const bool held = saveNow(next);
        lock.lock();
        busy_ = false;
        lastHeld_ = held;
        ++ended_;
        changed_.notify_all();
    }
}

} // namespace qvoj
