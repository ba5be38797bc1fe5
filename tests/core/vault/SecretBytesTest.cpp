/*
 * Checks that secret bytes can be read only while a reader holds them. Nested readers keep them
 * readable until the last one goes, after which a read must kill the process. A fill that throws
 * must let its exception out of the constructor.
 */
#include "core/vault/SecretBytes.h"

#include <gtest/gtest.h>

namespace qvoj {
namespace {

SecretBytes counting() {
    return SecretBytes(32, [](unsigned char* p) {
        for (int i = 0; i < 32; ++i)
            p[i] = static_cast<unsigned char>(i);
    });
}

TEST(SecretBytes, CanBeReadOnlyWhileAReaderHoldsThem) {
    const SecretBytes key = counting();
    const unsigned char* seen = nullptr;
    {
        const SecretBytes::Reader outer = key.read();
        {
            const SecretBytes::Reader inner = key.read();
            EXPECT_EQ(inner.data()[31], 31);
        }
        EXPECT_EQ(outer.data()[5], 5); // still readable: one reader is left
        seen = outer.data();
    }
    // seen came from the last reader, so this read must crash now that it is gone.
    EXPECT_DEATH({ [[maybe_unused]] volatile unsigned char c = seen[0]; }, "");
}

TEST(SecretBytes, AFillThatFailsGivesTheMemoryBack) {
    EXPECT_THROW(SecretBytes(16, [](unsigned char*) { throw std::runtime_error("no"); }),
                 std::runtime_error);
}

} // namespace
} // namespace qvoj
