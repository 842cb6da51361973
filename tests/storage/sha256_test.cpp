// SHA-256 of 16 pages side by side gives each page's own digest, the one the one-at-a-time
// digest gives, at any page size the pages of a file come in; where the processor cannot
// do it, nothing is done and the pages are digested one at a time.
#include "storage/sha256.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace rs {
namespace {

TEST(Sha256, SixteenPagesSideBySideGiveEachPageItsOwnDigest) {
    std::mt19937 rng(7);
    // A known digest first: that of 64 bytes of 'a', one page of the 16.
    std::vector<std::uint8_t> known(16 * 64, 'a');
    Digest got[16];
    if (!sha256_x16(known.data(), 64, 64, got)) GTEST_SKIP() << "this processor has no AVX-512";
    EXPECT_EQ(to_hex(got[5]), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
    for (std::size_t page : {std::size_t{64}, std::size_t{256}, std::size_t{4096}, std::size_t{65536}}) {
        for (std::size_t stride : {page, page + 64}) {
            SCOPED_TRACE("pages of " + std::to_string(page) + " bytes, " + std::to_string(stride) + " apart");
            std::vector<std::uint8_t> bytes(16 * stride);
            for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
            // One page damaged by a bit: only its own digest changes.
            bytes[9 * stride + page - 1] ^= 0x01;
            ASSERT_TRUE(sha256_x16(bytes.data(), stride, page, got));
            for (std::size_t j = 0; j < 16; ++j)
                EXPECT_EQ(got[j], sha256(bytes.data() + j * stride, page)) << "page " << j;
        }
    }
    // Sizes it does not take: nothing done.
    std::vector<std::uint8_t> bytes(16 * 100);
    EXPECT_FALSE(sha256_x16(bytes.data(), 100, 100, got));
    EXPECT_FALSE(sha256_x16(bytes.data(), 64, 128, got));
}

}  // namespace
}  // namespace rs
