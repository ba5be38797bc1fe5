#pragma once
// The delimited-text convention of the scoring tables and the report texts file: values are
// separated by commas or line ends, blanks around a value are ignored, a value may be
// enclosed in double quotes, and a skip line reads and drops the rest of the current line
// (after a value that ended at a line end, the whole next line). Whole lines are read the
// same way. Every failure names the file and the line.
#include <cstddef>
#include <string>
#include <string_view>

namespace qvoj {

class DelimitedReader {
public:
    // `fileName` is used in messages only.
    DelimitedReader(std::string_view bytes, std::string fileName)
        : bytes_(bytes), fileName_(std::move(fileName)) {}

    // The next value. Blank lines before it are passed over. `what` names the value for the
    // message when the file ends before it.
    std::string readValue(std::string_view what);
    // The next value as a 16-bit signed whole number, in [low, high].
    int readInt(std::string_view what, int low = -32768, int high = 32767);
    // The rest of the current line, without its line end.
    std::string readLine(std::string_view what);
    void skipLine(std::string_view what) { readLine(what); }

    // Line number (1-based) of the read position, for messages.
    int lineNumber() const { return lineAt(pos_); }
    const std::string& fileName() const { return fileName_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }

    [[noreturn]] void fail(const std::string& message) const;

private:
    int lineAt(std::size_t pos) const;
    void consumeLineEnd();
    [[noreturn]] void failEnd(std::string_view what) const;

    std::string_view bytes_;
    std::string fileName_;
    std::size_t pos_ = 0;
    std::size_t mark_ = 0; // start of the value or line read last, for messages
};

} // namespace qvoj
