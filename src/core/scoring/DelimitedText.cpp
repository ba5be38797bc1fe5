/*
 * Reads values from a byte view by moving pos_ forward. readValue skips blanks and blank lines,
 * sets mark_ at the value's start, and stops after one comma or one line end. readInt builds on
 * readValue, and skipLine builds on readLine. Line numbers are counted from the start of the bytes
 * only when a message or caller asks for them. fail and failEnd throw ScoringError with the file
 * name, so malformed and truncated input both surface as one error type.
 */
#include "core/scoring/DelimitedText.h"

#include "core/base/Text.h"
#include "core/scoring/ScoringError.h"

#include <algorithm>
#include <charconv>

namespace qvoj {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEndChar(char c) {
    return c == '\r' || c == '\n';
}

// A value quoted in a message: printable, and short enough for one line.
std::string shown(std::string_view v) {
    // Cut at 40 bytes before being made printable; the "..." shows the value was longer.
    std::string out = printableText(v.substr(0, 40));
    if (v.size() > 40)
        out += "...";
    return "\"" + out + "\"";
}

} // namespace

int DelimitedReader::lineAt(std::size_t pos) const {
    const std::size_t end = std::min(pos, bytes_.size());
    int line = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (bytes_[i] == '\n' ||
            (bytes_[i] == '\r' && (i + 1 >= bytes_.size() || bytes_[i + 1] != '\n')))
            ++line;
    }
    return line;
}

void DelimitedReader::fail(const std::string& message) const {
    throw ScoringError(fileName_ + ", line " + std::to_string(lineAt(mark_)) + ": " + message);
}

void DelimitedReader::failEnd(const Describe& what) const {
    int lines = lineAt(bytes_.size());
    if (!bytes_.empty() && isLineEndChar(bytes_.back()))
        --lines;
    throw ScoringError(fileName_ + " ends too early: " + what() + " is missing (the file has " +
                       std::to_string(lines) + (lines == 1 ? " line)" : " lines)"));
}

void DelimitedReader::consumeLineEnd() {
    if (pos_ >= bytes_.size())
        return;
    if (bytes_[pos_] == '\r') {
        ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
            ++pos_;
    } else if (bytes_[pos_] == '\n') {
        ++pos_;
    }
}

std::string DelimitedReader::readValue(Describe what) {
    // Because blank lines are passed over here, an empty value comes only from two commas in a row
    // (blanks between) or from empty quotes.
    while (pos_ < bytes_.size() && (isBlank(bytes_[pos_]) || isLineEndChar(bytes_[pos_]))) {
        if (isBlank(bytes_[pos_]))
            ++pos_;
        else
            consumeLineEnd();
    }
    if (pos_ >= bytes_.size())
        failEnd(what);
    mark_ = pos_;

    std::string value;
    if (bytes_[pos_] == '"') {
        // A quoted value ends at its closing quote; whatever follows up to the next comma or
        // line end is not part of it.
        std::size_t end = pos_ + 1;
        // Stopping at a line end keeps an unclosed quote from swallowing the rest of the file;
        // quotes are not unescaped, so a second quote ends the value.
        while (end < bytes_.size() && bytes_[end] != '"' && !isLineEndChar(bytes_[end]))
            ++end;
        value.assign(bytes_.substr(pos_ + 1, end - pos_ - 1));
        pos_ = end;
        if (pos_ < bytes_.size() && bytes_[pos_] == '"')
            ++pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEndChar(bytes_[pos_]))
            ++pos_;
    } else {
        std::size_t end = pos_;
        while (end < bytes_.size() && bytes_[end] != ',' && !isLineEndChar(bytes_[end]))
            ++end;
        std::size_t last = end;
        // Trailing blanks are dropped; leading ones were skipped above.
        while (last > pos_ && isBlank(bytes_[last - 1]))
            --last;
        value.assign(bytes_.substr(pos_, last - pos_));
        pos_ = end;
    }
    // Only one separator is taken, a comma or else one line end, which is what atLineStart looks
    // back at.
    if (pos_ < bytes_.size() && bytes_[pos_] == ',')
        ++pos_;
    else
        consumeLineEnd();
    return value;
}

int DelimitedReader::readInt(Describe what, int low, int high) {
    const std::string v = readValue(what);
    int n = 0;
    const char* first = v.data();
    const char* last = v.data() + v.size();
    // from_chars rejects a leading plus, so it is skipped here; a lone "+" then leaves an empty
    // range and fails below.
    if (first != last && *first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, n);
    // A number beyond int gets the "whole number" message; one within int but outside [low, high]
    // gets the range message.
    if (v.empty() || ptr != last || ec != std::errc())
        fail(what() + ": a whole number was expected, found " + shown(v));
    if (n < low || n > high)
        fail(what() + ": " + std::to_string(n) + " is outside " + std::to_string(low) + " to " +
             std::to_string(high));
    return n;
}

void DelimitedReader::expectEnd(const std::string& message) {
    while (pos_ < bytes_.size() && (isBlank(bytes_[pos_]) || isLineEndChar(bytes_[pos_])))
        ++pos_;
    if (pos_ < bytes_.size()) {
        mark_ = pos_;
        fail(message);
    }
}

std::string DelimitedReader::readLine(Describe what) {
    if (pos_ >= bytes_.size())
        failEnd(what);
    // Set so that lastLine names the line just read.
    mark_ = pos_;
    std::size_t end = pos_;
    while (end < bytes_.size() && !isLineEndChar(bytes_[end]))
        ++end;
    std::string line(bytes_.substr(pos_, end - pos_));
    pos_ = end;
    consumeLineEnd();
    return line;
}

} // namespace qvoj
