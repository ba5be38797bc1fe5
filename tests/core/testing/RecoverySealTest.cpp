// The key recovery files are sealed with and the data location's id: made once, where they
// belong and owner-only, never made by merely looking, and refused when they are not usable.
#include "core/testing/RecoverySeal.h"

#include "core/clients/ClientFile.h"
#include "core/shell/ProgramState.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qvoj {
namespace {

namespace fs = std::filesystem;

// Each Installation has its own program, home and data folders, and a client file in the data
// folder to serve as the data location.
struct Installation {
    test::TempDir program, home, data;
    // The private folder does not exist yet, nor its parent.
    ProgramState state{ProgramPaths(program.path(), program.path(), home.file("share/qvoj"))};
    Installation() {
        state.ClientFilePath = data.file(kClientFileName);
        // The client file is made first because the location id is written in the client file's
        // folder.
        CreateClientFile(*state.files, state.ClientFilePath);
    }
    // The key's path inside the private folder, which does not exist yet.
    std::string key() const { return home.file("share/qvoj/") + kRecoveryKeyName; }
};

// Returns only the permission bits, or 0 when stat fails, so a missing file matches no expected
// mode.
unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Reading on a fresh install gives an empty seal and creates nothing, while making one creates the
// owner-only folder, the key and the location id.
TEST(RecoverySeal, MadeOnceOwnerOnlyAndOnlyWhenATestStarts) {
    Installation i;
    const RecoverySeal none = ReadRecoverySeal(i.state);
    EXPECT_FALSE(none.key);
    EXPECT_EQ(none.location, "");
    EXPECT_FALSE(fs::exists(i.home.file("share"))) << "looking made something";

    const RecoverySeal made = MakeRecoverySeal(i.state);
    ASSERT_TRUE(made.key);
    EXPECT_EQ(made.location.size(), 32u);
    EXPECT_EQ(modeOf(i.home.file("share/qvoj")), 0700u);
    EXPECT_EQ(modeOf(i.key()), 0600u);
    EXPECT_EQ(fs::file_size(i.data.file(kLocationIdName)), 52u);

    // The same afterwards, made again or read; another location gets an id of its own.
    EXPECT_EQ(MakeRecoverySeal(i.state).key, made.key);
    EXPECT_EQ(ReadRecoverySeal(i.state).location, made.location);
    EXPECT_EQ(ReadRecoverySeal(i.state).keyId(), made.keyId());
    test::TempDir other;
    i.state.ClientFilePath = other.file(kClientFileName);
    const RecoverySeal there = MakeRecoverySeal(i.state);
    EXPECT_EQ(there.key, made.key);
    EXPECT_NE(there.location, made.location);

    // An id named in other letter case is the location's.
    fs::rename(other.file(kLocationIdName), other.file("data401.rid"));
    EXPECT_EQ(ReadRecoverySeal(i.state).location, there.location);
    EXPECT_EQ(MakeRecoverySeal(i.state).location, there.location);
    EXPECT_FALSE(fs::exists(other.file(kLocationIdName)));
}

// Each damaged key makes both reading and making throw a FileError naming the key path, so making
// never replaces it.
TEST(RecoverySeal, AKeyOthersCouldReadOrForgeIsRefusedAndADamagedIdReplaced) {
    const struct {
        const char* name;
        void (*spoil)(const std::string& key);
    } keys[] = {
        {"readable by others",
         [](const std::string& k) {
             fs::permissions(k, fs::perms::others_read, fs::perm_options::add);
         }},
        {"cut short", [](const std::string& k) { fs::resize_file(k, 31); }},
        {"a link",
         [](const std::string& k) {
             fs::rename(k, k + ".real");
             // The key becomes a symbolic link to the real file.
             fs::create_symlink(k + ".real", k);
         }},
    };
    for (const auto& c : keys) {
        Installation i;
        MakeRecoverySeal(i.state);
        c.spoil(i.key());
        EXPECT_THROW(ReadRecoverySeal(i.state), FileError) << c.name;
        try {
            MakeRecoverySeal(i.state);
            ADD_FAILURE() << c.name << ": used";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(i.key()), std::string::npos) << e.what();
        }
    }

    Installation i;
    const RecoverySeal made = MakeRecoverySeal(i.state);
    // An id file with the wrong content makes reading throw, while making writes a new id that is
    // then read back.
    i.data.write(kLocationIdName, "QVOJ data location\nnot an id\n");
    EXPECT_THROW(ReadRecoverySeal(i.state), FileError);
    const RecoverySeal remade = MakeRecoverySeal(i.state);
    EXPECT_EQ(remade.location.size(), 32u);
    EXPECT_NE(remade.location, made.location);
    EXPECT_EQ(ReadRecoverySeal(i.state).location, remade.location);
}

} // namespace
} // namespace qvoj
