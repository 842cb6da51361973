// A large catalogue file whose keys must be rebuilt: its data file is compared with the
// manifest whole, on threads, before a key is made from it. Damage anywhere, whichever
// thread compares it, stops the open with the page named, and no key file is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "keyed_fixture.h"
#include "storage/keyed_file.h"
#include "storage/page_check.h"

namespace rs {
namespace {

using namespace rs::testing;
namespace fs = std::filesystem;

// 50,000 records of 26 bytes: 1.3 MB, more than a data file compared whole at open, in
// 318 pages of 4 KiB (20 blocks, compared by 4 threads wherever there are 4 processors).
constexpr int N = 50000;
constexpr std::uint32_t PAGE = 4096;

class LargeCatalogueFile : public ::testing::Test {
protected:
    void SetUp() override {
        {
            KeyedFile f(tiny_spec());
            ASSERT_TRUE(f.create(dir.path())) << f.error_text();
        }
        data.resize(std::size_t{N} * (REC + MEMO));
        for (int i = 0; i < N; ++i)
            put_row(data.data() + std::size_t(i) * (REC + MEMO),
                    {static_cast<std::int16_t>(i - N / 2), "N" + std::to_string(i % 97), i, "m"});
        write_bytes(dir.file("TINY.DAT"), data);
        // Keys made as a small file is rebuilt: in one share, merged in one piece.
        KeyedFile f(tiny_spec());
        ASSERT_FALSE(f.open(dir.path()));
        ASSERT_EQ(f.error_code(), ferr::RebuildKeys);
        ASSERT_TRUE(f.rebuild_keys()) << f.error_text();
        built_k2 = read_bytes(dir.file("TINY.K2"));
        digest = std::make_shared<const FileDigest>(digest_of(data.data(), data.size(), PAGE));
    }
    // The file as the program opens a catalogue file too large to be compared at open.
    std::unique_ptr<KeyedFile> large() {
        auto f = std::make_unique<KeyedFile>(tiny_spec());
        f->set_full_check_limit(0);
        f->expect_content(digest, {});
        return f;
    }

    TempDir dir;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> built_k2;
    std::shared_ptr<const FileDigest> digest;
};

TEST_F(LargeCatalogueFile, ASoundFileHasItsKeysRebuiltAsBuilt) {
    fs::remove(dir.file("TINY.K2"));
    auto f = large();
    ASSERT_FALSE(f->open(dir.path()));
    ASSERT_EQ(f->error_code(), ferr::RebuildKeys) << f->error_text();
    ASSERT_TRUE(f->rebuild_keys()) << f->error_text();
    EXPECT_EQ(read_bytes(dir.file("TINY.K2")), built_k2) << "in shares and pieces, the bytes of one sort";
    put_row(f->buffer(), {-7, "", 0, ""});
    ASSERT_TRUE(f->get(K_NUM)) << f->error_text();
    EXPECT_EQ(get_row(f->buffer()).tag, N / 2 - 7);
}

TEST_F(LargeCatalogueFile, DamageAnywhereStopsTheOpenAndNoKeyIsMadeFromIt) {
    const std::size_t size = data.size();
    ASSERT_EQ(digest->page_count(), 318u);
    for (std::size_t at : {std::size_t{0}, size / 3, size * 11 / 20, size * 7 / 8, size - 1}) {
        const std::uint64_t page = at / PAGE + 1;
        SCOPED_TRACE("a byte flipped in page " + std::to_string(page));
        std::vector<std::uint8_t> damaged = data;
        damaged[at] ^= 0x10;
        write_bytes(dir.file("TINY.DAT"), damaged);
        fs::remove(dir.file("TINY.K2"));

        auto f = large();
        EXPECT_FALSE(f->open(dir.path()));
        EXPECT_EQ(f->error_code(), ferr::Differs);
        EXPECT_EQ(f->error_text(), "File differs from the catalogue as built: TINY.DAT, page " +
                                       std::to_string(page) +
                                       " differs; restore it or rebuild DATA from the catalogue sources");
        // Asked all the same, the rebuild compares the file too, and refuses.
        EXPECT_FALSE(f->rebuild_keys());
        EXPECT_EQ(f->error_code(), ferr::Differs) << f->error_text();
        EXPECT_FALSE(fs::exists(dir.file("TINY.K2"))) << "no key file made from a damaged data file";
    }
}

}  // namespace
}  // namespace rs
