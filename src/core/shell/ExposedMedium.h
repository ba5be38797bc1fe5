#pragma once
// Whether a plain data location lies on a disk that is easily lost: a removable one (a USB
// stick, a memory card) that is not an encrypted volume. Such a location is said so once each
// time it is opened, with a pointer to "Encrypt Data Location..."; a site that requires
// encryption turns that into a refusal with a setting ([Options] RequireEncryption).
//
// The system describes its disks under /sys: a folder's device numbers lead to its block
// device (/sys/dev/block/MAJOR:MINOR), whose "removable" (or its disk's, for a partition)
// says whether the medium can be taken out, whose place on a USB bus says the same of a USB
// disk that calls itself fixed, and whose device-mapper name ("dm/uuid") starts with "CRYPT-"
// for an encrypted volume; a volume built on others ("slaves") is looked at all the way down.
#include "core/shell/ProgramState.h"
#include "core/shell/Settings.h"

#include <optional>
#include <string>

namespace qvoj {

enum class Medium {
    Unknown,            // not a block device the system describes (network, memory, FUSE)
    Fixed,              // a disk built into the machine
    RemovableEncrypted, // removable, under an encrypted volume
    RemovablePlain,     // removable, and nothing between it and the files is encrypted
};

// The block device `major`:`minor` as the tree at `sysRoot` describes it.
Medium DescribeBlockDevice(const std::string& sysRoot, unsigned major, unsigned minor);

// The medium the folder `folder` lies on (Unknown when it cannot be told).
Medium MediumOf(const std::string& sysRoot, const std::string& folder);

// [Options] RequireEncryption: "True" (as every flag, from its first three letters) refuses
// a plain data location on a removable disk that is not encrypted. Off by default.
bool ReadRequireEncryption(const SettingsFile& settings);

// What the supervisor is told about the plain location `folder` as it is opened, or nothing
// when its medium is not an exposed one.
std::optional<std::string> ExposedLocationWarning(const ProgramState& state,
                                                  const std::string& folder);
// The refusal of a plain location there when encryption is required, or nothing.
std::optional<std::string> ExposedLocationRefusal(const ProgramState& state,
                                                  const SettingsFile& settings,
                                                  const std::string& folder);

} // namespace qvoj
