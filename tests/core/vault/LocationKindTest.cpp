/*
 * Checks how ClassifyLocation sorts a folder by the client files in it: none, plain, encrypted, or
 * two that conflict. Each case makes a fresh folder of empty files and compares the kind found and
 * the full client-file path. Names match in any case, the path keeps the case found on disk, and
 * other files do not count. With two client files the call must throw ClientFileRefused, and its
 * message must name the folder and every file in it.
 */
#include "core/vault/LocationKind.h"

#include "core/clients/ClientFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qvoj {
namespace {

using test::TempDir;

TEST(ClassifyLocation, TellsPlainFromEncryptedAndRefusesAFolderWithBoth) {
    const struct {
        std::vector<std::string> files;
        LocationKind kind;
        const char* clientFile; // empty: refused
    } cases[] = {
        {{}, LocationKind::NoClientFile, "DATA401.QVJ"},
        {{"DATA401.R01", "checkWriteTest"}, LocationKind::NoClientFile, "DATA401.QVJ"},
        {{"DATA401.QVJ"}, LocationKind::Plain, "DATA401.QVJ"},
        {{"data401.qvj"}, LocationKind::Plain, "data401.qvj"},
        {{"DATA401.QVE"}, LocationKind::Encrypted, "DATA401.QVE"},
        {{"Data401.qve", "DATA401.R01"}, LocationKind::Encrypted, "Data401.qve"},
        {{"DATA401.QVJ", "DATA401.QVE"}, LocationKind::NoClientFile, ""},
        {{"data401.qvj", "DATA401.QVE"}, LocationKind::NoClientFile, ""},
        {{"data401.qve", "Data401.Qve"}, LocationKind::NoClientFile, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.files));
        TempDir dir;
        for (const std::string& f : c.files)
            dir.write(f, "");
        // The empty clientFile marks the cases that must be refused.
        if (*c.clientFile == '\0') {
            try {
                ClassifyLocation(systemFileSystem(), dir.path());
                ADD_FAILURE() << "not refused";
            } catch (const ClientFileRefused& e) {
                const std::string why = e.what();
                EXPECT_NE(why.find(dir.path()), std::string::npos) << why;
                for (const std::string& f : c.files)
                    EXPECT_NE(why.find(f), std::string::npos) << why;
            }
            continue;
        }
        const LocationFiles found = ClassifyLocation(systemFileSystem(), dir.path());
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(found.clientFile, dir.file(c.clientFile));
    }
}

} // namespace
} // namespace qvoj
