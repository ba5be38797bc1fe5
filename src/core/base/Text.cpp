/*
 * Converts between Windows-1252 and UTF-8, and provides small text helpers. One 32-entry table for
 * bytes 0x80 to 0x9F serves both directions, since outside that range a byte and its code point
 * are equal. fromSingleByte maps each byte through codePointOf and encodes the result with
 * appendUtf8. toSingleByte decodes UTF-8 by hand and maps each code point back through byteOf,
 * writing "?" for anything it cannot place.
 */
#include "core/base/Text.h"

#include <array>
#include <cstdint>

namespace qvoj {
namespace {

// Code points of bytes 0x80..0x9F; the undefined five keep their C1 value.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t codePointOf(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F)
        return kHighTable[b - 0x80];
    return b;
}

int byteOf(char32_t cp) {
    // Code points 0x80 to 0x9F are not taken as their own byte. They reach a byte only through the
    // table, so U+0081 gives 0x81, but U+0080 gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    // A linear search of the table's 32 entries: U+20AC is found at index 0 and becomes byte 0x80.
    for (std::size_t i = 0; i < kHighTable.size(); ++i)
        if (kHighTable[i] == cp)
            return static_cast<int>(0x80 + i);
    return -1;
}

// For example, U+20AC takes the three-byte branch: 0xE0|0x2 gives E2, then 0x80|0x02 gives 82,
// then 0x80|0x2C gives AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string toSingleByte(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        // The lead byte decides how many continuation bytes follow and supplies the top bits of
        // the code point.
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // This test ensures the last continuation byte lies inside the input before any of them is
        // read.
        bool ok = i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is consumed on failure, so "\xC3A" gives "?" and then "A", and the
        // following bytes are decoded afresh.
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        i += 1 + static_cast<std::size_t>(extra);
        // For example, "é" arrives as C3 A9: (0x03<<6)|0x29 gives 0xE9, which byteOf returns
        // unchanged.
        const int b = byteOf(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string fromSingleByte(std::string_view bytes) {
    std::string out;
    // Bytes from 0x80 up take two or three UTF-8 bytes, so this reserve is an estimate, and the
    // string grows beyond it when needed.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes)
        appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::string printableText(std::string_view s) {
    // Control bytes are replaced in place, so the length and every column stay as they were.
    std::string out(s);
    for (char& c : out)
        if (isControlByte(c))
            c = '?';
    return out;
}

bool hasSingleByteForm(char32_t codePoint) {
    return byteOf(codePoint) >= 0;
}

std::string trimBlanks(std::string_view s) {
    // Only spaces are trimmed, not tabs. An empty string or one of spaces alone gives an empty
    // result.
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

std::string padRight(std::string_view s, std::size_t width) {
    // ("AB", 4) gives "AB  ", and ("ABCDE", 3) gives "ABC".
    std::string out(s.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string upperAscii(std::string_view s) {
    std::string out(s);
    // Bytes from 0x80 up are left alone, so a Windows-1252 "é" is not raised to "É".
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace qvoj
