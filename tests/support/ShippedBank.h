#pragma once
// The question bank the build makes from data/questions (all 149 items, English and
// Spanish), copied into a test's own program folder.
#include <filesystem>
#include <string>

namespace qvoj::test {

inline std::string installShippedBank(const std::string& programDir) {
    const std::string bank = programDir + "/QVOJ.mdb";
    std::filesystem::copy_file(QVOJ_PROGRAM_DIR "/QVOJ.mdb", bank,
                               std::filesystem::copy_options::overwrite_existing);
    return bank;
}

} // namespace qvoj::test
