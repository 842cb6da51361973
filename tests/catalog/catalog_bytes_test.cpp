// The bytes `build` writes are pinned: every data and key file of the sample catalogue
// and of the fixture, by size and digest, as the catalogue tool wrote them before it
// was made to stream. A change in how sources are read or files are written that
// alters one byte fails here. (When the sample catalogue itself is changed on purpose,
// its digests below are brought up to date with it.)
#include <cstdint>
#include <string>

#include "catalog_test_util.h"

namespace rs::tools::testing {
namespace {

struct Pinned {
    const char* name;
    std::uintmax_t size;
    std::uint64_t digest;  // 64-bit FNV-1a of the whole file
};

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

void expect_pinned(const fs::path& data, const std::vector<Pinned>& files) {
    for (const Pinned& p : files) {
        const fs::path file = data / p.name;
        ASSERT_TRUE(fs::exists(file)) << p.name;
        const std::string bytes = read_text(file);
        EXPECT_EQ(bytes.size(), p.size) << p.name;
        EXPECT_EQ(fnv1a(bytes), p.digest) << p.name;
    }
}

const std::vector<Pinned> kSample = {
    {"CAMFILE.DAT", 162808, 0x4c3f11300e0210eeull},  {"CAMFILE.K1", 3432, 0x2b6135696863fba2ull},
    {"CAMFILE.K2", 7192, 0xe756da81da31693cull},     {"CIDRANGE.DAT", 272, 0x919bc061589d2b15ull},
    {"CIDRANGE.K1", 96, 0x682e980fea06b274ull},      {"CONFIG.DAT", 94, 0xb3aade1abb57b9abull},
    {"DURATION.DAT", 3024, 0xeb9a75d619d1e232ull},   {"DURATION.K1", 528, 0x45cc7483cea54d12ull},
    {"DURATION.K2", 432, 0xe502498ed5c423feull},     {"ENGMAKE.DAT", 153, 0xc1bd86e4a8ea78dcull},
    {"ENGMAKE.K1", 102, 0x7bdefec4499410d7ull},      {"ENGMAKE.K2", 219, 0x2c4f0055f39104d2ull},
    {"ENGMODL.DAT", 2664, 0xb4554704b804fa54ull},    {"ENGMODL.K1", 300, 0xcfd5b25b9c856c91ull},
    {"ENGMODL.K2", 228, 0xcdab333fe56eeeedull},      {"HISTORY.DAT", 0, 0xcbf29ce484222325ull},
    {"MAILLIST.DAT", 0, 0xcbf29ce484222325ull},      {"MAILLIST.K1", 48, 0xf02e6d52ccc1d159ull},
    {"MESSAGES.DAT", 10574, 0x5c9ab49b8125302cull},  {"MESSAGES.K1", 252, 0xa71488e1fb86e762ull},
    {"OTHRPART.DAT", 82410, 0xf1415048607a8ad0ull},  {"OTHRPART.K1", 23418, 0xbf1b81d20297addaull},
    {"OTHRPART.K2", 25878, 0x1505a102d87ed6e5ull},   {"PARAMETR.DAT", 992, 0x20c1d556dbd91cf0ull},
    {"PARAMETR.K1", 304, 0x95a2fd986354edc4ull},     {"PARAMETR.K2", 368, 0x214ddf477c7dac34ull},
    {"RECNUM.DAT", 4, 0x4d25767f9dce13f5ull},        {"TECHNOTE.DAT", 36708, 0x4ecf3460c6a6ff2dull},
    {"TECHNOTE.K1", 600, 0x2f4051e078a0f8cbull},     {"TIREDIAM.DAT", 736, 0x9a096a5de4fc3fc2ull},
    {"TIREDIAM.K1", 830, 0x866bba758988f9b5ull},     {"TIREDIAM.K2", 646, 0x151edc03e2b619efull},
    {"TOPIC.DAT", 308, 0x008677cdda0b11e0ull},       {"TOPIC.K1", 104, 0xdec2372b600a7eacull},
    {"USAGE.DAT", 162, 0x4d48c135a866d682ull},       {"USAGE.K1", 84, 0x0f7add3c7ba276a7ull},
    {"VEHWEIGH.DAT", 855, 0x012b109bdbee9456ull},    {"VEHWEIGH.K1", 200, 0x77d8e0ff7ab74410ull},
    {"WARNINGS.DAT", 816, 0x13a2f5eb47342545ull},    {"WARNINGS.K1", 208, 0x9083811cfffc8266ull},
};

// The fixture holds texts outside ASCII (a degree sign, an accented letter), doubled
// quotes, a memo with an empty line and files with CRLF line ends.
const std::vector<Pinned> kFixture = {
    {"CAMFILE.DAT", 1299, 0x9af1f75fa1e82d79ull},   {"CAMFILE.K1", 75, 0xe503ed3da83f9d69ull},
    {"CAMFILE.K2", 105, 0xa72eb012d642da00ull},     {"CIDRANGE.DAT", 68, 0xddf5a2695dfb6428ull},
    {"CIDRANGE.K1", 60, 0xf33072f7c7ac9efeull},     {"CONFIG.DAT", 94, 0xbfdd8619da9491a0ull},
    {"DURATION.DAT", 252, 0xcb50fdc3eaad4a37ull},   {"DURATION.K1", 88, 0x3aeeba6eb68e6ec2ull},
    {"DURATION.K2", 80, 0xd85e0de166a3ca61ull},     {"ENGMAKE.DAT", 34, 0x91246fd5472b8a81ull},
    {"ENGMAKE.K1", 60, 0x451f146eca7e0582ull},      {"ENGMAKE.K2", 86, 0xd2d8c597c1e0da69ull},
    {"ENGMODL.DAT", 222, 0x25c1aec33d9f2a34ull},    {"ENGMODL.K1", 69, 0xf4320bc37b2d7ccfull},
    {"ENGMODL.K2", 63, 0xf3947ee0b0ad20f8ull},      {"HISTORY.DAT", 0, 0xcbf29ce484222325ull},
    {"MAILLIST.DAT", 0, 0xcbf29ce484222325ull},     {"MAILLIST.K1", 48, 0xf02e6d52ccc1d159ull},
    {"MESSAGES.DAT", 10574, 0xba704cf33ededd15ull}, {"MESSAGES.K1", 252, 0xa71488e1fb86e762ull},
    {"OTHRPART.DAT", 268, 0x1b1bfe9626f4ca12ull},   {"OTHRPART.K1", 124, 0xbafcf60182ecb611ull},
    {"OTHRPART.K2", 132, 0x619a9113d2aafd49ull},    {"PARAMETR.DAT", 434, 0xe1b94a53081a1736ull},
    {"PARAMETR.K1", 160, 0x94f69bcd50b48184ull},    {"PARAMETR.K2", 188, 0xb89d2ff63fb7a914ull},
    {"RECNUM.DAT", 4, 0x4d25767f9dce13f5ull},       {"TECHNOTE.DAT", 2394, 0x2c58557820f5442bull},
    {"TECHNOTE.K1", 84, 0xfc406cca692729a3ull},     {"TIREDIAM.DAT", 48, 0xb8e7461025fb801dull},
    {"TIREDIAM.K1", 99, 0x7ba74cf9546ed5c6ull},     {"TIREDIAM.K2", 87, 0x358611e947ce1c92ull},
    {"TOPIC.DAT", 88, 0x6cc9801a9da11729ull},       {"TOPIC.K1", 64, 0xa5846c333eded080ull},
    {"USAGE.DAT", 54, 0xf1dcd34b81df67f2ull},       {"USAGE.K1", 60, 0xfae4f690af9472daull},
    {"VEHWEIGH.DAT", 135, 0xe0b69aeab8841c23ull},   {"VEHWEIGH.K1", 72, 0x247e665752539180ull},
    {"WARNINGS.DAT", 153, 0x6653bfdd5805b297ull},   {"WARNINGS.K1", 78, 0x7f9e725c1a99dec7ull},
};

TEST(CatalogBytes, SampleCatalogueBuildsThePinnedBytes) {
    ScratchDir dir;
    const fs::path sample = fs::path(REVSCOUT_SOURCE_DIR) / "catalog";
    ToolRun r = run_tool({"build", sample.string(), (dir / "DATA").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    expect_pinned(dir / "DATA", kSample);
}

// The same sources with a byte-order mark and every line ended by CRLF (memo lines
// included) build the same bytes.
TEST(CatalogBytes, FixtureBuildsThePinnedBytesWhateverTheLineEnds) {
    ScratchDir dir;
    ASSERT_EQ(run_tool({"build", fixture_dir().string(), (dir / "DATA").string()}).status, 0);
    expect_pinned(dir / "DATA", kFixture);

    const fs::path crlf = dir / "CRLF";
    fs::create_directories(crlf);
    for (const auto& e : fs::directory_iterator(fixture_dir())) {
        std::string text = read_text(e.path()), out = "\xEF\xBB\xBF";
        for (char c : text) {
            if (c == '\r') continue;
            if (c == '\n') out += '\r';
            out += c;
        }
        write_text(crlf / e.path().filename(), out);
    }
    ToolRun r = run_tool({"build", crlf.string(), (dir / "DATA2").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    expect_pinned(dir / "DATA2", kFixture);
}

}  // namespace
}  // namespace rs::tools::testing
