#pragma once
// The sound device of the on-screen test, in the style of Prompts: the presentation screen
// plays through this interface, the program gives it the real player and the screen tests a
// scripted one that records what was played.
#include <QString>
#include <functional>

namespace qvoj {

class SoundPlayer {
public:
    // A failure other than a missing file: its number and description, for the
    // "Sound Error" box.
    using ErrorHandler = std::function<void(int code, const QString& description)>;

    virtual ~SoundPlayer() = default;

    // False when the machine has no usable output device: the test then runs silent.
    virtual bool hasDevice() const = 0;
    // Starts playing `file` in the background and returns at once; a sound still playing is
    // ended first. A file that does not exist plays nothing and says nothing.
    virtual void play(const QString& file) = 0;
    // Ends the sound that is playing, if any.
    virtual void stop() = 0;

    void setErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }

protected:
    void reportError(int code, const QString& description) {
        if (onError_)
            onError_(code, description);
    }

private:
    ErrorHandler onError_;
};

} // namespace qvoj
