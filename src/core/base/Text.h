#pragma once
// Stored data, data files and the report are single-byte text in Windows-1252. Everything in
// the core holds text in that form; the screens and the terminal speak UTF-8. These two
// functions are the one place where the two meet.
#include <string>
#include <string_view>

namespace qvoj {

// UTF-8 to Windows-1252. A character with no single-byte form, and a malformed byte
// sequence, become "?".
std::string toSingleByte(std::string_view utf8);

// Windows-1252 to UTF-8. The five codes that Windows-1252 leaves undefined map to the
// C1 control characters of the same value, so the conversion never loses a byte.
std::string fromSingleByte(std::string_view bytes);

// Text that came from outside (a record, a data file, a path) as it may be printed or shown:
// every control byte (0x00-0x1F, 0x7F) becomes "?", one byte for one, so widths stay. A form
// feed or line break in a name cannot break the report's pages, nor an escape sequence drive
// a printer or a terminal. Other bytes are kept, so the text may be single-byte or UTF-8.
std::string printableText(std::string_view s);
inline bool isControlByte(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// True when the character has a Windows-1252 byte, so it can be stored as typed.
bool hasSingleByteForm(char32_t codePoint);

// Small helpers shared by the record, settings and report code.
std::string trimBlanks(std::string_view s);                  // leading and trailing blanks
std::string padRight(std::string_view s, std::size_t width); // cut to width, then blank-filled
std::string upperAscii(std::string_view s);                  // a-z to A-Z, other bytes as they are

} // namespace qvoj
