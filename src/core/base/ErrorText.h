#pragma once
// The one shape of a message about an error the program does not expect: "Error " + number +
// ":" + description, no blank after the colon. Every screen and dialogue builds it here.
#include <string>
#include <string_view>

namespace qvoj {

class FileError;

// "Error <code>:<description>", the description in the core's single-byte text.
std::string ErrorText(int code, std::string_view description);

// A failed file operation: its number and its message, which names the operation and the
// file ("Error 28:Cannot write /media/disk/DATA401.QVJ: No space left on device").
std::string ErrorText(const FileError& e);

} // namespace qvoj
