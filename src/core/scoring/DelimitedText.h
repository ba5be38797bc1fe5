#pragma once
// The delimited-text convention of the scoring tables and the report texts file: values are
// separated by commas or line ends, blanks around a value are ignored, a value may be
// enclosed in double quotes, and a skip line reads and drops the rest of the current line
// (after a value that ended at a line end, the whole next line). Whole lines are read the
// same way. Every failure names the file and the line.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace qvoj {

// What a value is, for a message: a fixed text, or a function that builds the text only when
// a message is needed (the tables hold a few thousand values, and naming each one up front
// would cost more than reading it).
class Describe {
public:
    Describe(const char* text) : text_(text) {}
    Describe(const std::string& text) : text_(text) {}
    template <typename F>
    requires std::is_invocable_r_v<std::string, const F&> Describe(const F& f)
        : object_(&f), call_([](const void* o) { return (*static_cast<const F*>(o))(); }) {}

    std::string operator()() const { return call_ ? call_(object_) : std::string(text_); }

private:
    std::string_view text_;
    const void* object_ = nullptr;
    std::string (*call_)(const void*) = nullptr;
};

class DelimitedReader {
public:
    // `fileName` is used in messages only.
    DelimitedReader(std::string_view bytes, std::string fileName)
        : bytes_(bytes), fileName_(std::move(fileName)) {}

    // The next value. Blank lines before it are passed over. `what` names the value for the
    // message when the file ends before it.
    std::string readValue(Describe what);
    // The next value as a 16-bit signed whole number, in [low, high].
    int readInt(Describe what, int low = -32768, int high = 32767);
    // The rest of the current line, without its line end.
    std::string readLine(Describe what);
    void skipLine(Describe what) { readLine(what); }

    // Nothing but blanks and line ends may follow; otherwise fails with `message`, naming the
    // line where more begins.
    void expectEnd(const std::string& message);
    // True when the last value ended its line (and no comma went on with another).
    bool atLineStart() const {
        return pos_ == 0 || pos_ >= bytes_.size() || isLineEnd(bytes_[pos_ - 1]);
    }

    // Line number (1-based) of the read position, for messages.
    int lineNumber() const { return lineAt(pos_); }
    // Line number of the value or line read last.
    int lastLine() const { return lineAt(mark_); }
    const std::string& fileName() const { return fileName_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }

    [[noreturn]] void fail(const std::string& message) const;

private:
    static bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
    int lineAt(std::size_t pos) const;
    void consumeLineEnd();
    [[noreturn]] void failEnd(const Describe& what) const;

    std::string_view bytes_;
    std::string fileName_;
    std::size_t pos_ = 0;
    std::size_t mark_ = 0; // start of the value or line read last, for messages
};

} // namespace qvoj
