#include "core/base/ErrorText.h"

#include "core/base/FileSystem.h"
#include "core/base/Text.h"

namespace qvoj {

std::string ErrorText(int code, std::string_view description) {
    // Descriptions come from the platform in the locale's encoding (UTF-8 here).
    return "Error " + std::to_string(code) + ":" + toSingleByte(description);
}

std::string ErrorText(const FileError& e) {
    return ErrorText(e.code(), e.what());
}

} // namespace qvoj
