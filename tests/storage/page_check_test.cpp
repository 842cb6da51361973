// Comparing a file whole with its digest, in blocks of pages taken in turn by several
// threads: damage in any block stops the check, and the page named is the first that
// fails, as the page-by-page check names it, whichever thread met it and whenever.
#include "storage/page_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "keyed_fixture.h"

namespace rs {
namespace {

using namespace rs::testing;

// 150 pages of 256 bytes, the last one short (100 bytes): ten blocks of 16 pages (1-16,
// 17-32 ... 145-150), read and compared by whichever thread takes them.
constexpr std::size_t PAGE = 256;
constexpr std::size_t SIZE = 149 * PAGE + 100;

std::vector<std::uint8_t> sample() {
    std::vector<std::uint8_t> bytes(SIZE);
    for (std::size_t i = 0; i < SIZE; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 7);
    return bytes;
}

struct Damage {
    const char* what;
    unsigned threads;
    std::vector<std::size_t> flipped;  // byte offsets
    std::size_t cut_to;                // the file's length after damage (SIZE: not cut)
    const char* reason;                // "" when the file passes
};

TEST(PageCheckWhole, DamageInAnyBlockNamesTheFirstPageThatFails) {
    std::vector<std::size_t> all_but_the_first_block;
    for (std::size_t b = 1; b < 10; ++b) all_but_the_first_block.push_back(b * 16 * PAGE + b);
    const std::vector<Damage> cases = {
        {"sound, one thread", 1, {}, SIZE, ""},
        {"sound, four threads", 4, {}, SIZE, ""},
        {"sound, more threads than blocks", 64, {}, SIZE, ""},
        {"the first byte", 4, {0}, SIZE, "page 1 differs"},
        {"inside the seventh block only", 4, {100 * PAGE + 7}, SIZE, "page 101 differs"},
        {"the first byte of a block", 4, {32 * PAGE}, SIZE, "page 33 differs"},
        {"the last byte of a block", 4, {32 * PAGE - 1}, SIZE, "page 32 differs"},
        {"the last, short page", 4, {SIZE - 1}, SIZE, "page 150 differs"},
        {"in the ninth and the second block", 4, {130 * PAGE + 1, 20 * PAGE + 3}, SIZE, "page 21 differs"},
        {"in every block but the first", 4, all_but_the_first_block, SIZE, "page 17 differs"},
        {"in every block but the first, more threads", 64, all_but_the_first_block, SIZE, "page 17 differs"},
        {"the file cut in the sixth block", 4, {}, 85 * PAGE + 10, "cannot be read: short transfer"},
        {"cut in the ninth block, a flip in the third", 4, {40 * PAGE}, 135 * PAGE, "page 41 differs"},
        // The block read fails on the cut; the flip before it is what a page-by-page
        // check meets first.
        {"a flip, then a cut within the same block", 1, {2 * PAGE + 5}, 10 * PAGE + 1, "page 3 differs"},
        {"the same on four threads", 4, {2 * PAGE + 5}, 10 * PAGE + 1, "page 3 differs"},
    };
    const std::vector<std::uint8_t> bytes = sample();
    auto digest = std::make_shared<const FileDigest>(digest_of(bytes.data(), SIZE, static_cast<std::uint32_t>(PAGE)));
    ASSERT_EQ(digest->page_count(), 150u);
    TempDir dir;
    const std::string path = dir.file("PAGES.DAT");
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> damaged = bytes;
        for (std::size_t at : c.flipped) damaged[at] ^= 0x20;
        damaged.resize(c.cut_to);
        write_bytes(path, damaged);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);

        PageCheck whole(digest, "PAGES.DAT");
        std::string why;
        EXPECT_EQ(whole.check_all(fd, c.threads, &why), std::string(c.reason).empty());
        EXPECT_EQ(why, c.reason);
        EXPECT_EQ(whole.done(), std::string(c.reason).empty()) << "pages are marked checked only when all passed";

        PageCheck by_page(digest, "PAGES.DAT");
        std::string one_by_one;
        by_page.check(fd, 0, SIZE, &one_by_one);
        EXPECT_EQ(why, one_by_one) << "the same page as one page at a time";
        ::close(fd);
    }
}

TEST(PageCheckWhole, PagesReadSinceOpenAreSkippedAndTheRestStillCompared) {
    // Pages 5-7 were compared by a read before; the whole check reads around them, and
    // a page after them in the same block is still compared, under its own number.
    const std::vector<std::uint8_t> bytes = sample();
    auto digest = std::make_shared<const FileDigest>(digest_of(bytes.data(), SIZE, static_cast<std::uint32_t>(PAGE)));
    TempDir dir;
    const std::string path = dir.file("PAGES.DAT");
    for (std::size_t flipped : {std::size_t{0}, 8 * PAGE + 3, 7 * PAGE - 1}) {
        SCOPED_TRACE(flipped);
        write_bytes(path, bytes);
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        PageCheck check(digest, "PAGES.DAT");
        std::string why;
        ASSERT_TRUE(check.check(fd, 4 * PAGE, 3 * PAGE, &why)) << why;
        if (flipped != 0) {
            const std::uint8_t b = bytes[flipped] ^ 0x01;
            ASSERT_EQ(::pwrite(fd, &b, 1, static_cast<off_t>(flipped)), 1);
        }
        const bool ok = check.check_all(fd, 1, &why);
        if (flipped == 8 * PAGE + 3) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(why, "page 9 differs");
        } else {
            // Sound, or changed only in page 7, compared before the change.
            EXPECT_TRUE(ok) << why;
            EXPECT_TRUE(check.done());
        }
        ::close(fd);
    }
}

}  // namespace
}  // namespace rs
