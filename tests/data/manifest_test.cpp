// REVSCOUT.SUM: the bytes write_manifest lays down, derived again here from the files
// themselves; a structure that is damaged or laid out otherwise is refused when the
// manifest is read; a damaged page line is the manifest's fault, never its file's; the
// manifests of the form before (page lines without check values) are still read.
#include "data/manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/temp_data.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
    // Binary mode keeps every byte as it is on disk, since sizes, offsets and digests are compared
    // exactly. A file that cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& p, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test reads it back.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line feed, and a final one adds no empty last line: "a\nb\n" gives two
    // lines, not three.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A DATA of every file the manifest lists, their bytes made up (the manifest does not
// read them as records): most of a few bytes, TOPIC.DAT of three pages (the last
// short), ENGMAKE.DAT empty.
class ManifestFile : public ::testing::Test {
protected:
    ManifestFile() {
        for (const std::string& name : manifest_files()) {
            std::string bytes = name + " bytes";
            if (name == "TOPIC.DAT") {
                // Two full pages and 5 bytes, 131077 in all, so a page that is not full is covered
                // too.
                bytes.assign(2 * MANIFEST_PAGE + 5, '\0');
                // i * 7 alone repeats every 256 bytes and would make both full pages identical,
                // with equal digests. The i / 251 term sets them apart: byte 0 is 0, while byte
                // 65536 is 5 (65536 / 251 = 261, less 256).
                for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
            }
            // An empty file has a FILE line but no page lines, the zero case of the page
            // arithmetic.
            if (name == "ENGMAKE.DAT") bytes.clear();
            write_text(data / name, bytes);
        }
        std::string error;
        // The files must all be on disk by now, because the manifest records their sizes and
        // digests.
        EXPECT_TRUE(write_manifest(data.string(), &error)) << error;
        text = read_text(sum());
        // The + 1 steps over the line feed, which ends the last FILE line and so still belongs to
        // the structure that the END digest covers.
        structure_end = text.find("\nEND ") + 1;
    }
    fs::path sum() const { return data / MANIFEST_NAME; }
    ManifestState read(std::string* why) const {
        Manifest m;
        return read_manifest(data.string(), &m, why);
    }
    // The manifest with its structure replaced by `structure` and signed again, so that
    // only its layout can give it away.
    void write_signed(const std::string& structure) const {
        // This line is always 69 bytes: "END ", 64 hex digits and a line feed. The same 69 is used
        // below to step from the structure to the first page line.
        const std::string end = "END " + to_hex(sha256(structure.data(), structure.size())) + "\n";
        // The original page lines follow unchanged, wherever the new structure happens to end.
        write_text(sum(), structure + end + text.substr(structure_end + end.size()));
    }

    // Must stay declared before data, whose initialiser uses dir.path(); members are initialised
    // in the order they are declared.
    testing::TempDir dir;
    fs::path data = [this] {
        fs::create_directories(dir.path() + "/DATA");
        return fs::path(dir.path()) / "DATA";
    }();
    std::string text;           // the manifest as written
    std::size_t structure_end;  // where its END line starts
};

TEST_F(ManifestFile, IsLaidOutStructureFirstThenThePageLinesAtTheirOffsets) {
    const std::vector<std::string> lines = split_lines(text.substr(0, structure_end));
    const std::vector<std::string> names = manifest_files();
    ASSERT_EQ(lines.size(), names.size() + 1);
    EXPECT_EQ(lines[0], "RSMANIFEST 3 65536");
    const std::string end_line = text.substr(structure_end, 69);
    EXPECT_EQ(end_line, "END " + to_hex(sha256(text.data(), structure_end)) + "\n")
        << "the END digest covers the structure";
    std::uint64_t expect_at = structure_end + 69;  // the first block right after END
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string bytes = read_text(data / names[i]);
        const std::uint64_t pages = (bytes.size() + MANIFEST_PAGE - 1) / MANIFEST_PAGE;
        EXPECT_EQ(lines[i + 1],
                  "FILE " + names[i] + " " + std::to_string(bytes.size()) + " " + std::to_string(expect_at));
        for (std::uint64_t p = 0; p < pages; ++p) {
            const std::string page = bytes.substr(p * MANIFEST_PAGE, MANIFEST_PAGE);
            // The page's digest, a blank and the first 8 hex digits of the SHA-256 of that
            // digest, a blank and the line's own offset in decimal.
            const std::uint64_t line_at = expect_at + p * 74;
            const std::string hex = to_hex(sha256(page.data(), page.size()));
            const std::string check_text = hex + " " + std::to_string(line_at);
            EXPECT_EQ(text.substr(line_at, 74),
                      hex + " " + to_hex(sha256(check_text.data(), check_text.size())).substr(0, 8) + "\n")
                << "page " << p + 1;
        }
        expect_at += pages * 74;
    }
    EXPECT_EQ(expect_at, text.size()) << "the last block ends the file";

    Manifest m;
    std::string why;
    ASSERT_EQ(read_manifest(data.string(), &m, &why), ManifestState::Loaded) << why;
    EXPECT_EQ(m.files.size(), names.size());
    const std::string topic = read_text(data / "TOPIC.DAT");
    Digest third{};
    ASSERT_TRUE(m.find("TOPIC.DAT")->page(2, &third));
    EXPECT_EQ(third, sha256(topic.data() + 2 * MANIFEST_PAGE, 5));
    EXPECT_FALSE(m.find("TOPIC.DAT")->page(3, &third)) << "no fourth page";
    EXPECT_EQ(m.find("ENGMAKE.DAT")->page_count(), 0u);
    EXPECT_TRUE(verify_manifest(data.string()).empty());
}

TEST_F(ManifestFile, AnyBitFlippedInTheStructureIsRefused) {
    // The range takes in the END line but stops short of the page lines, whose damage does not
    // make the manifest unreadable. Bit 5 turns a hex letter into upper case, so a digest of equal
    // value but other spelling must be refused as well.
    for (std::size_t at = 0; at < structure_end + 69; ++at)
        for (int bit : {0, 5}) {
            std::string damaged = text;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            write_text(sum(), damaged);
            std::string why;
            EXPECT_EQ(read(&why), ManifestState::Damaged) << "byte " << at << " bit " << bit;
        }
    // And check DATA says so, as one fault of the manifest's own.
    std::string damaged = text;
    damaged[structure_end / 2] ^= 0x02;
    write_text(sum(), damaged);
    const std::vector<ManifestFault> faults = verify_manifest(data.string());
    // A manifest that cannot be read gives a single fault under its own name, not one for each
    // file it lists.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].file, MANIFEST_NAME);
    EXPECT_EQ(faults[0].message, "fails its checksum");
}

TEST_F(ManifestFile, AManifestCutOrLengthenedIsRefused) {
    std::vector<std::size_t> lengths;
    // Cuts everywhere in the structure and END line, and through the first 130 bytes of page
    // lines. From structure_end + 69 on, the structure is whole and its digest still matches, so
    // only the missing page lines can show the cut.
    for (std::size_t n = 0; n < structure_end + 69 + 130; ++n) lengths.push_back(n);
    // Cuts within the last page line and just before it, down to a loss of only the final line
    // feed.
    for (std::size_t n = text.size() - 70; n < text.size(); ++n) lengths.push_back(n);
    for (std::size_t n : lengths) {
        write_text(sum(), text.substr(0, n));
        std::string why;
        EXPECT_EQ(read(&why), ManifestState::Damaged) << "cut to " << n;
    }
    write_text(sum(), text + "\n");
    std::string why;
    EXPECT_EQ(read(&why), ManifestState::Damaged) << "a byte more";
    EXPECT_EQ(why, "is not laid out as a manifest");
}

TEST_F(ManifestFile, AStructureSignedAgainButLaidOutOtherwiseIsRefused) {
    const std::string structure = text.substr(0, structure_end);
    // The line of CAMFILE.DAT and the offset it gives.
    const std::size_t line = structure.find("FILE CAMFILE.DAT ");
    const std::size_t off_at = structure.find(' ', line + 17) + 1;
    const std::size_t off_end = structure.find('\n', off_at);
    const std::uint64_t offset = std::stoull(structure.substr(off_at, off_end - off_at));
    auto with_offset = [&](const std::string& value) {
        return structure.substr(0, off_at) + value + structure.substr(off_end);
    };
    const std::size_t topic = structure.find("FILE TOPIC.DAT ");
    const std::size_t topic_size = topic + 15;
    struct Case {
        const char* what;
        std::string structure;
    };
    const std::vector<Case> cases = {
        {"an offset off a line start", with_offset(std::to_string(offset + 1))},
        {"an offset a line further on", with_offset(std::to_string(offset + 74))},
        {"an offset outside the manifest", with_offset(std::to_string(text.size() + 74))},
        {"an offset far outside the manifest", with_offset("999999999999999999")},
        {"an offset into the structure", with_offset("0")},
        {"an offset with a leading zero", with_offset("0" + std::to_string(offset))},
        {"an offset with a sign", with_offset("+" + std::to_string(offset))},
        {"no offset", structure.substr(0, off_at - 1) + structure.substr(off_end)},
        {"a size of one page more", structure.substr(0, topic_size) + "196613" + structure.substr(topic_size + 6)},
        {"a file line left out", structure.substr(0, line) + structure.substr(structure.find('\n', line) + 1)},
        {"a file listed twice", structure + structure.substr(line, structure.find('\n', line) + 1 - line)},
        {"an empty name", structure.substr(0, line + 5) + structure.substr(line + 16)},
    };
    ASSERT_EQ(structure.substr(topic_size, 7), "131077 ");
    for (const Case& c : cases) {
        write_signed(c.structure);
        std::string why;
        EXPECT_EQ(read(&why), ManifestState::Damaged) << c.what;
        EXPECT_EQ(why, "is not laid out as a manifest") << c.what;
    }
    write_signed(structure);
    std::string why;
    EXPECT_EQ(read(&why), ManifestState::Loaded) << "signed again as it was: " << why;
}

// A number is written without leading zeros, so one that has them was not written by
// the program: refused, also where the whole structure is laid out again around it (every
// offset moved on for the longer line) and signed, so that nothing else gives it away.
TEST_F(ManifestFile, ANumberWithALeadingZeroIsRefusedInAnOtherwiseSoundStructure) {
    struct Entry {
        std::string name;
        std::uint64_t size;
    };
    std::vector<Entry> files;
    for (const std::string& l : split_lines(text.substr(0, structure_end))) {
        if (!l.starts_with("FILE ")) continue;
        std::istringstream in(l.substr(5));
        Entry e;
        in >> e.name >> e.size;
        files.push_back(e);
    }
    ASSERT_EQ(files.size(), manifest_files().size());
    // The structure laid out with `prefix` before the size (or the offset) of `file`.
    enum Field { Size, Offset };
    const auto laid_out = [&](const std::string& file, Field field, const std::string& prefix) {
        std::string structure;
        for (std::size_t length = 0;;) {
            structure = "RSMANIFEST 3 65536\n";
            std::uint64_t at = length + 69;
            for (const Entry& e : files) {
                std::string size = std::to_string(e.size), offset = std::to_string(at);
                if (e.name == file) (field == Size ? size : offset).insert(0, prefix);
                structure += "FILE " + e.name + " " + size + " " + offset + "\n";
                at += (e.size + MANIFEST_PAGE - 1) / MANIFEST_PAGE * 74;  // a page line with its check value
            }
            if (structure.size() == length) break;
            length = structure.size();
        }
        return structure;
    };
    ASSERT_EQ(laid_out("", Size, ""), text.substr(0, structure_end)) << "laid out as the program lays it out";
    struct Case {
        const char* what;
        std::string file;
        Field field;
        const char* prefix;
    };
    const Case cases[] = {
        {"a size with a leading zero", "CAMFILE.DAT", Size, "0"},
        {"a size of several pages with leading zeros", "TOPIC.DAT", Size, "00"},
        {"an empty file's size as 00", "ENGMAKE.DAT", Size, "0"},
        {"an offset with a leading zero", "CAMFILE.DAT", Offset, "0"},
        {"the last file's offset with a leading zero", files.back().name, Offset, "0"},
    };
    for (const Case& c : cases) {
        write_signed(laid_out(c.file, c.field, c.prefix));
        std::string why;
        EXPECT_EQ(read(&why), ManifestState::Damaged) << c.what;
        EXPECT_EQ(why, "is not laid out as a manifest") << c.what;
    }
}

TEST_F(ManifestFile, AVersionOneManifestIsRefused) {
    // The same files as version 1 laid them out: each FILE line followed by its page
    // lines, the END digest over all of them.
    std::string v1 = "RSMANIFEST 1 65536\n";
    for (const std::string& name : manifest_files()) {
        const std::string bytes = read_text(data / name);
        v1 += "FILE " + name + " " + std::to_string(bytes.size()) + "\n";
        for (std::size_t off = 0; off < bytes.size(); off += MANIFEST_PAGE) {
            const std::string page = bytes.substr(off, MANIFEST_PAGE);
            v1 += to_hex(sha256(page.data(), page.size())) + "\n";
        }
    }
    // The digest is worked out before += changes v1, so it covers everything up to the END line
    // but not that line.
    v1 += "END " + to_hex(sha256(v1.data(), v1.size())) + "\n";
    write_text(sum(), v1);
    std::string why;
    EXPECT_EQ(read(&why), ManifestState::Damaged);
    EXPECT_EQ(why, "fails its checksum");
}

TEST_F(ManifestFile, ADamagedPageLineIsTheManifestsFault) {
    // The second page line of TOPIC.DAT: the manifest still reads (its structure is
    // sound), but the line fails its own check, so check DATA blames the manifest and
    // not TOPIC.DAT, whose bytes are as built.
    Manifest m;
    std::string why;
    ASSERT_EQ(read_manifest(data.string(), &m, &why), ManifestState::Loaded);
    const std::uint64_t at = m.find("TOPIC.DAT")->lines_at + 74;
    struct Damage {
        const char* what;
        std::size_t offset;  // into the line
        char to;
    };
    for (const Damage& d : {Damage{"another digest", 7, '0'}, Damage{"an upper-case digit", 7, 'A'},
                            Damage{"a line feed in the digest", 7, '\n'}, Damage{"another check value", 70, '0'},
                            Damage{"no blank before the check value", 64, '0'}, Damage{"its line feed", 73, ' '}}) {
        SCOPED_TRACE(d.what);
        std::string damaged = text;
        damaged[at + d.offset] = damaged[at + d.offset] == d.to ? '1' : d.to;
        write_text(sum(), damaged);
        Manifest again;
        ASSERT_EQ(read_manifest(data.string(), &again, &why), ManifestState::Loaded) << why;
        Digest p{};
        EXPECT_TRUE(again.find("TOPIC.DAT")->page(0, &p));
        EXPECT_FALSE(again.find("TOPIC.DAT")->lines_damaged()) << "a sound line read so far";
        EXPECT_FALSE(again.find("TOPIC.DAT")->page(1, &p));
        EXPECT_TRUE(again.find("TOPIC.DAT")->lines_damaged());
        EXPECT_TRUE(again.find("CAMFILE.DAT")->lines_damaged()) << "the whole manifest is in doubt";
        const std::vector<ManifestFault> faults = verify_manifest(data.string());
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].file, "REVSCOUT.SUM");
        EXPECT_EQ(faults[0].message, "REVSCOUT.SUM is damaged: rebuild DATA from the catalogue sources");
    }
    // A page that differs while its line is sound is the file's fault.
    write_text(sum(), text);
    std::string topic = read_text(data / "TOPIC.DAT");
    topic[MANIFEST_PAGE + 3] ^= 0x10;
    write_text(data / "TOPIC.DAT", topic);
    const std::vector<ManifestFault> faults = verify_manifest(data.string());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].file, "TOPIC.DAT");
    EXPECT_EQ(faults[0].message, "page 2 differs from the catalogue as built");
}

// The form before check values: the same structure under version 2, page lines of 64
// hex digits and a line feed. It reads, and a line that is no digest line is still the
// manifest's fault; a line of other digits cannot be told from a page that differs.
TEST_F(ManifestFile, AVersionTwoManifestIsStillRead) {
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    for (const std::string& name : manifest_files()) files.emplace_back(name, read_text(data / name));
    std::string structure, pages;
    for (std::size_t length = 0;;) {
        structure = "RSMANIFEST 2 65536\n";
        std::uint64_t at = length + 69;
        for (const auto& [name, bytes] : files) {
            structure += "FILE " + name + " " + std::to_string(bytes.size()) + " " + std::to_string(at) + "\n";
            at += (bytes.size() + MANIFEST_PAGE - 1) / MANIFEST_PAGE * 65;
        }
        if (structure.size() == length) break;
        length = structure.size();
    }
    for (const auto& [name, bytes] : files)
        for (std::size_t off = 0; off < bytes.size(); off += MANIFEST_PAGE) {
            const std::string page = bytes.substr(off, MANIFEST_PAGE);
            pages += to_hex(sha256(page.data(), page.size())) + "\n";
        }
    const std::string v2 = structure + "END " + to_hex(sha256(structure.data(), structure.size())) + "\n" + pages;
    write_text(sum(), v2);
    Manifest m;
    std::string why;
    ASSERT_EQ(read_manifest(data.string(), &m, &why), ManifestState::Loaded) << why;
    Digest third{};
    ASSERT_TRUE(m.find("TOPIC.DAT")->page(2, &third));
    const std::string topic = read_text(data / "TOPIC.DAT");
    EXPECT_EQ(third, sha256(topic.data() + 2 * MANIFEST_PAGE, 5));
    EXPECT_TRUE(verify_manifest(data.string()).empty());

    const std::uint64_t line = m.find("TOPIC.DAT")->lines_at + 65;
    for (const char to : {'A', '0'}) {
        SCOPED_TRACE(to);
        std::string damaged = v2;
        damaged[line + 7] = damaged[line + 7] == to ? '1' : to;
        write_text(sum(), damaged);
        const std::vector<ManifestFault> faults = verify_manifest(data.string());
        ASSERT_EQ(faults.size(), 1u);
        if (to == 'A') {
            EXPECT_EQ(faults[0].file, "REVSCOUT.SUM");
        } else {
            EXPECT_EQ(faults[0].file, "TOPIC.DAT");
            EXPECT_EQ(faults[0].message, "page 2 differs from the catalogue as built");
        }
    }
}

// Whatever happens to the manifest (cut anywhere, any of a sample of its bits flipped),
// check DATA never blames a data file: the files are as built.
TEST_F(ManifestFile, DamageToTheManifestNeverNamesADataFile) {
    auto only_the_manifest = [&](const std::string& what) {
        for (const ManifestFault& f : verify_manifest(data.string()))
            EXPECT_EQ(f.file, "REVSCOUT.SUM") << what << ": " << f.file << " " << f.message;
    };
    for (std::size_t n = 0; n < text.size(); ++n) {
        write_text(sum(), text.substr(0, n));
        only_the_manifest("cut to " + std::to_string(n));
    }
    // Every bit of every 13th byte, over the structure and the page lines alike.
    for (std::size_t at = 0; at < text.size(); at += 13)
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = text;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            write_text(sum(), damaged);
            only_the_manifest("byte " + std::to_string(at) + " bit " + std::to_string(bit));
            EXPECT_FALSE(verify_manifest(data.string()).empty()) << "byte " << at << " bit " << bit;
        }
}

}  // namespace
}  // namespace rs
