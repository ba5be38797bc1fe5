/*
 * Tells whether a folder lies on a removable disk with no encrypted volume above it, by reading
 * the kernel's device tree rooted at a given sysfs path. MediumOf turns the folder's device
 * numbers into that tree's block-device entry, DescribeBlockDevice resolves it, and lookDown walks
 * it and each volume below it, gathering a removable flag and an encrypted flag. Only the
 * RemovablePlain result leads to the warning text, or to the refusal when the RequireEncryption
 * setting is on.
 */
#include "core/shell/ExposedMedium.h"

#include "core/base/Text.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace qvoj {
namespace {

namespace fs = std::filesystem;

// Volumes are built on a few others at most; a loop in a damaged tree must still end.
constexpr int kMaxDepth = 8;

// A missing or unreadable file gives an empty string, so an absent "removable" or "dm/uuid" reads
// as neither removable nor encrypted.
std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

struct Facts {
    bool removable = false;
    bool encrypted = false;
};

// `device`: a block device's folder in the tree, every link resolved.
void lookDown(const fs::path& device, Facts& facts, int depth) {
    // The depth bound keeps a cyclic "slaves" tree from recursing forever.
    if (depth > kMaxDepth)
        return;
    std::error_code ec;
    // A partition's medium is its disk's, the folder above it.
    const bool partition = fs::exists(device / "partition", ec);
    const fs::path disk = partition ? device.parent_path() : device;
    if (firstLine(disk / "removable") == "1")
        facts.removable = true;
    // A USB disk may call itself fixed; it is carried about all the same.
    if (device.string().find("/usb") != std::string::npos)
        facts.removable = true;
    if (firstLine(device / "dm" / "uuid").starts_with("CRYPT-"))
        facts.encrypted = true;
    // Errors at any entry are cleared and skipped, so one unreadable slave does not stop the walk
    // over the rest.
    for (fs::directory_iterator it(device / "slaves", ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path below = fs::canonical(it->path(), ec);
        if (!ec)
            lookDown(below, facts, depth + 1);
        ec.clear();
    }
}

std::string messageFolder(const std::string& folder) {
    return toSingleByte(folder);
}

} // namespace

// For example, an encrypted volume whose uuid starts with "CRYPT-" and whose slave is a partition
// of a disk with removable "1" gives encrypted and removable, so RemovableEncrypted.
Medium DescribeBlockDevice(const std::string& sysRoot, unsigned major, unsigned minor) {
    std::error_code ec;
    const fs::path entry =
        fs::path(sysRoot) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
    // Resolving the link gives the real device folder, whose parent is needed for partitions and
    // whose path shows a USB bus.
    const fs::path device = fs::canonical(entry, ec);
    if (ec)
        return Medium::Unknown;
    Facts facts;
    lookDown(device, facts, 0);
    // A disk that is not removable is Fixed whether or not it is encrypted.
    if (!facts.removable)
        return Medium::Fixed;
    return facts.encrypted ? Medium::RemovableEncrypted : Medium::RemovablePlain;
}

Medium MediumOf(const std::string& sysRoot, const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return Medium::Unknown;
    // The folder's st_dev names the device the folder lies on, not the folder itself.
    return DescribeBlockDevice(sysRoot, ::major(st.st_dev), ::minor(st.st_dev));
}

bool ReadRequireEncryption(const SettingsFile& settings) {
    return settings.readBool("Options", "RequireEncryption", false);
}

std::optional<std::string> ExposedLocationWarning(const ProgramState& state,
                                                  const std::string& folder) {
    if (MediumOf(state.SysfsRoot, folder) != Medium::RemovablePlain)
        return std::nullopt;
    return "The data disk " + messageFolder(folder) +
           " is a removable disk that is not encrypted: whoever finds it, if it is lost, can "
           "read the clients' names, dates of birth, court history and answers.\n\nOptions, "
           "\"Encrypt Data Location...\" encrypts the data location.";
}

std::optional<std::string> ExposedLocationRefusal(const ProgramState& state,
                                                  const SettingsFile& settings,
                                                  const std::string& folder) {
    // Fixed, Unknown and encrypted media are never refused, even with the setting on.
    if (!ReadRequireEncryption(settings) ||
        MediumOf(state.SysfsRoot, folder) != Medium::RemovablePlain)
        return std::nullopt;
    return "The data disk " + messageFolder(folder) +
           " is a removable disk that is not encrypted, and this computer requires client "
           "files on removable disks to be encrypted ([Options] RequireEncryption in qvoj.ini). "
           "Nothing was opened.\n\nOptions, \"Encrypt Data Location...\" makes a new encrypted "
           "data location, or encrypts the clients of this one.";
}

} // namespace qvoj
