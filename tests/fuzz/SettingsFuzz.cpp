// The settings reader and writer. The input is two selector bytes, a value, and the bytes of
// qvoj.ini: the selected key is set to the value. A write that succeeds reads back as written
// and changes no other key; one that is refused leaves the file as it was.
#include "FuzzSupport.h"
#include "core/base/Text.h"
#include "core/shell/Settings.h"

#include <array>
#include <optional>
#include <stdexcept>

using namespace qvoj;

namespace {

struct Key {
    const char* section;
    const char* key;
};
constexpr std::array<Key, 7> kKeys = {{
    {"Path", "FilePath"},
    {"Path", "SndPath"},
    {"Settings", "NumLock"},
    {"Settings", "PrintDOS"},
    {"Settings", "SecretCodeHash"},
    {"Options", "SystemDB"},
    {"options", "systemdb"}, // names compare without regard to case
}};

std::array<std::optional<std::string>, kKeys.size()> allValues(const SettingsFile& s) {
    std::array<std::optional<std::string>, kKeys.size()> out;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        out[i] = s.value(kKeys[i].section, kKeys[i].key);
    return out;
}

bool sameKey(const Key& a, const Key& b) {
    return upperAscii(a.section) == upperAscii(b.section) && upperAscii(a.key) == upperAscii(b.key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const Key& target = kKeys[data[0] % kKeys.size()];
    const std::size_t valueSize = std::min<std::size_t>(data[1] % 64, size - 2);
    const std::string value = fuzz::asString(data + 2, valueSize);
    const std::string file = fuzz::asString(data + 2 + valueSize, size - 2 - valueSize);

    const std::string path = fuzz::scratchDir() + "/qvoj.ini";
    fuzz::putFile(path, file);
    SettingsFile settings(path);
    const auto before = allValues(settings);

    try {
        settings.write(target.section, target.key, value);
    } catch (const std::invalid_argument&) {
        fuzz::require(value.find_first_of("\r\n") != std::string::npos,
                      "a value without a line break was refused");
        fuzz::require(systemFileSystem().readAll(path) == file, "a refused write changed the file");
        return 0;
    }
    fuzz::require(value.find_first_of("\r\n") == std::string::npos,
                  "a value with a line break was written");

    const auto after = allValues(settings);
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (sameKey(kKeys[i], target)) {
            // Blanks around a value are not part of it.
            const std::string_view v = value;
            const auto first = v.find_first_not_of(" \t");
            const auto last = v.find_last_not_of(" \t");
            const std::string expected(first == std::string_view::npos
                                           ? std::string_view()
                                           : v.substr(first, last - first + 1));
            fuzz::require(after[i] == expected, std::string("[") + kKeys[i].section + "] " +
                                                    kKeys[i].key + " does not read as written");
        } else {
            fuzz::require(after[i] == before[i], std::string("[") + kKeys[i].section + "] " +
                                                     kKeys[i].key + " changed with another key");
        }
    }
    return 0;
}
