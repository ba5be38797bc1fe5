#include "clients/ClientFile.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace qvoj {
namespace {

TEST(ClientRecord, SettersCutToWidthAndPadWithBlanks) {
    ClientRecord r;
    r.set(Field::Name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    r.set(Field::Age, "16");
    r.set(Field::Probation, "7");
    EXPECT_EQ(r.get(Field::Name), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(r.get(Field::Age), "16 ");
    EXPECT_EQ(r.get(Field::Probation), "7 ");
    EXPECT_EQ(r.bytes().size(), 233u);
}

} // namespace
} // namespace qvoj
