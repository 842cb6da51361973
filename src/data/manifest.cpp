#include "data/manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "data/file_catalogue.h"
#include "storage/keyed_io.h"

namespace rs {

namespace {

// Version 3 gives each page line a check value of its own; version 2 (lines without
// one) is still read.
constexpr char HEADER[] = "RSMANIFEST 3 65536\n";
constexpr char HEADER_2[] = "RSMANIFEST 2 65536\n";
static_assert(sizeof HEADER == sizeof HEADER_2);
constexpr std::size_t END_LINE = 4 + 64 + 1;
constexpr std::size_t FIRST_READ = 8192;  // the structure of DATA's files takes ~2 KB

// Opens a regular file for reading without waiting on anything else.
fileio::Fd open_regular(const std::string& path, std::string* why) {
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        *why = errno == ENOENT ? "missing" : "cannot be opened: " + fileio::errno_text(errno);
        return fd;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = "is not a regular file";
        fd.reset();
    }
    return fd;
}

std::string join(const std::string& dir, const std::string& name) {
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The manifest's text for the files of DIR: the structure (header, one line per file
// giving where its page lines start, END), then the page lines file after file.
bool manifest_text(const std::string& dir, std::string* text, std::string* error) {
    std::vector<std::pair<std::string, FileDigest>> files;
    for (const std::string& name : manifest_files()) {
        std::string why;
        fileio::Fd fd = open_regular(join(dir, name), &why);
        FileDigest d;
        if (!fd.valid() || !digest_file(fd.get(), MANIFEST_PAGE, &d, &why)) {
            *error = name + " " + why;
            return false;
        }
        files.emplace_back(name, std::move(d));
    }
    // The offsets are part of the structure they follow: laid out again until its
    // length stays the same (it only grows, so this ends after a round or two).
    std::string structure;
    for (std::size_t length = 0;;) {
        structure = HEADER;
        std::uint64_t at = length + END_LINE;
        for (const auto& [name, d] : files) {
            structure += "FILE " + name + " " + std::to_string(d.size) + " " + std::to_string(at) + "\n";
            at += d.pages.size() * CHECKED_DIGEST_LINE;
        }
        if (structure.size() == length) break;
        length = structure.size();
    }
    *text = structure + "END " + to_hex(sha256(structure.data(), structure.size())) + "\n";
    for (const auto& f : files)
        for (const Digest& p : f.second.pages) *text += checked_digest_line(p, text->size());
    return true;
}

// A decimal number as to_string writes it (no sign, no leading zero), below 2^63.
bool parse_number(std::string_view text, std::uint64_t* out) {
    if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0')) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    *out = v;
    return true;
}

// The structure's lines in `head` (the manifest's first bytes): where its END line
// starts, 0 when these bytes end before it does, npos when a line is neither FILE nor a
// whole END line.
std::size_t end_line_at(std::string_view head) {
    std::size_t at = sizeof HEADER - 1;
    for (;;) {
        const std::size_t nl = head.find('\n', at);
        if (nl == std::string_view::npos) return 0;
        const std::string_view line = head.substr(at, nl - at);
        if (line.starts_with("END ")) return nl + 1 - at == END_LINE ? at : std::string_view::npos;
        if (!line.starts_with("FILE ")) return std::string_view::npos;
        at = nl + 1;
    }
}

// The file lines of a structure whose END digest has matched: each FILE, name, size,
// offset; the page lines exactly after the structure, file after file, to the end of the
// manifest (`total` bytes).
bool parse_files(std::string_view structure, std::uint64_t total, std::shared_ptr<const DigestLines> lines,
                 Manifest* out) {
    std::uint64_t next = structure.size() + END_LINE;
    std::size_t at = sizeof HEADER - 1;
    while (at < structure.size()) {
        const std::size_t nl = structure.find('\n', at);
        const std::string_view line = structure.substr(at + 5, nl - at - 5);  // after "FILE "
        at = nl + 1;
        const std::size_t s1 = line.find(' ');
        const std::size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
        auto d = std::make_shared<FileDigest>();
        d->page_size = MANIFEST_PAGE;
        std::uint64_t offset = 0;
        if (s1 == 0 || s2 == std::string_view::npos ||
            !parse_number(line.substr(s1 + 1, s2 - s1 - 1), &d->size) ||
            !parse_number(line.substr(s2 + 1), &offset) || offset != next ||
            d->page_count() > (total - next) / lines->line_size())
            return false;
        next += d->page_count() * lines->line_size();
        d->lines = lines;
        d->lines_at = offset;
        if (!out->files.emplace(std::string(line.substr(0, s1)), std::move(d)).second) return false;
    }
    return next == total;
}

}  // namespace

std::shared_ptr<const FileDigest> Manifest::find(const std::string& file) const {
    auto it = files.find(file);
    return it == files.end() ? nullptr : it->second;
}

std::vector<std::string> manifest_files() {
    std::vector<std::string> names;
    for (const FileLayout& f : file_layouts()) {
        if (f.written) continue;
        const std::string base(f.file);
        names.push_back(base + ".DAT");
        for (std::size_t k = 0; k < f.keys.size(); ++k) names.push_back(base + ".K" + std::to_string(k + 1));
    }
    names.push_back("CONFIG.DAT");
    return names;
}

bool write_manifest(const std::string& dir, std::string* error) {
    std::string text;
    if (!manifest_text(dir, &text, error)) return false;
    const std::string path = join(dir, MANIFEST_NAME);
    std::string why;
    if (!fileio::replace_file(path, path + ".TMP", reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                              nullptr, nullptr, &why) ||
        !fileio::fsync_dir(dir)) {
        *error = "cannot write " + path + ": " + (why.empty() ? fileio::errno_text(errno) : why);
        return false;
    }
    return true;
}

ManifestState read_manifest(const std::string& dir, Manifest* out, std::string* why) {
    out->files.clear();
    fileio::Fd fd = open_regular(join(dir, MANIFEST_NAME), why);
    if (!fd.valid()) return *why == "missing" ? ManifestState::Missing : ManifestState::Damaged;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        *why = "cannot be read: " + fileio::errno_text(errno);
        return ManifestState::Damaged;
    }
    const auto total = static_cast<std::uint64_t>(st.st_size);
    // Only the structure is read now, in one read unless it is longer than usual; the
    // page lines are read from the file as each page is first compared.
    std::string head;
    std::size_t end = 0;  // where the END line starts
    for (std::uint64_t want = std::min<std::uint64_t>(total, FIRST_READ);; want = std::min(total, want * 2)) {
        head.resize(static_cast<std::size_t>(want));
        if (!fileio::pread_full(fd.get(), head.data(), head.size(), 0)) {
            *why = "cannot be read: " + fileio::errno_text(errno);
            return ManifestState::Damaged;
        }
        end = head.starts_with(HEADER) || head.starts_with(HEADER_2) ? end_line_at(head) : std::string::npos;
        if (end != 0 || want == total) break;
    }
    Digest self{};
    if (end == 0 || end == std::string::npos || !from_hex(head.data() + end + 4, 64, &self) ||
        sha256(head.data(), end) != self) {
        *why = "fails its checksum";
        return ManifestState::Damaged;
    }
    auto lines = std::make_shared<const DigestLines>(std::move(fd), head.starts_with(HEADER), MANIFEST_DAMAGED);
    if (!parse_files(std::string_view(head).substr(0, end), total, std::move(lines), out)) {
        out->files.clear();
        *why = "is not laid out as a manifest";
        return ManifestState::Damaged;
    }
    return ManifestState::Loaded;
}

std::vector<ManifestFault> verify_manifest(const std::string& dir) {
    Manifest m;
    std::string why;
    switch (read_manifest(dir, &m, &why)) {
        case ManifestState::Missing:
            return {{MANIFEST_NAME, "missing: the data files cannot be checked against the catalogue as built"}};
        case ManifestState::Damaged: return {{MANIFEST_NAME, why}};
        case ManifestState::Loaded: break;
    }
    std::vector<ManifestFault> faults;
    for (const auto& [name, expect] : m.files) {
        fileio::Fd fd = open_regular(join(dir, name), &why);
        FileDigest got;
        if (!fd.valid() || !digest_file(fd.get(), MANIFEST_PAGE, &got, &why)) {
            faults.push_back({name, why});
            continue;
        }
        if (got.size != expect->size) {
            faults.push_back({name, std::to_string(got.size) + " bytes instead of " + std::to_string(expect->size) +
                                        " as built"});
            continue;
        }
        Digest want{};
        for (std::size_t p = 0; p < got.pages.size(); ++p) {
            // A page line that is not sound says nothing about the page: the manifest is
            // what is damaged, said once below.
            if (!expect->page(p, &want)) break;
            if (got.pages[p] != want) {
                faults.push_back({name, "page " + std::to_string(p + 1) + " differs from the catalogue as built"});
                break;
            }
        }
    }
    const bool damaged = !m.files.empty() && m.files.begin()->second->lines_damaged();
    if (damaged) faults.push_back({MANIFEST_NAME, MANIFEST_DAMAGED});
    return faults;
}

}  // namespace rs
