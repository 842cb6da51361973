#include "data/manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/file_catalogue.h"
#include "runtime/keyed_io.h"

namespace rs {

namespace {

constexpr char HEADER[] = "RSMANIFEST 1 65536\n";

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

// The manifest's text for the files of DIR.
bool manifest_text(const std::string& dir, std::string* text, std::string* error) {
    *text = HEADER;
    for (const std::string& name : manifest_files()) {
        std::string why;
        fileio::Fd fd = open_regular(join(dir, name), &why);
        FileDigest d;
        if (!fd.valid() || !digest_file(fd.get(), MANIFEST_PAGE, &d, &why)) {
            *error = name + " " + why;
            return false;
        }
        *text += "FILE " + name + " " + std::to_string(d.size) + "\n";
        for (const Digest& p : d.pages) *text += to_hex(p) + "\n";
    }
    *text += "END " + to_hex(sha256(text->data(), text->size())) + "\n";
    return true;
}

bool parse(std::shared_ptr<const std::string> held, Manifest* out, std::string* why) {
    const std::string& text = *held;
    const std::size_t end = text.rfind("END ");
    Digest self{};
    if (text.rfind(HEADER, 0) != 0 || end == std::string::npos || text.size() != end + 4 + 64 + 1 ||
        text.back() != '\n' || !from_hex(text.data() + end + 4, 64, &self) || sha256(text.data(), end) != self) {
        *why = "fails its checksum";
        return false;
    }
    std::size_t at = sizeof HEADER - 1;
    while (at < end) {
        const std::size_t nl = text.find('\n', at);
        const std::string line = text.substr(at, nl - at);
        at = nl + 1;
        const std::size_t space = line.find(' ', 5);
        if (line.rfind("FILE ", 0) != 0 || space == std::string::npos) {
            *why = "is not laid out as a manifest";
            return false;
        }
        auto d = std::make_shared<FileDigest>();
        d->page_size = MANIFEST_PAGE;
        d->size = std::stoull(line.substr(space + 1));
        const std::uint64_t pages = d->page_count();
        if (pages > (end - at) / 65) {
            *why = "is not laid out as a manifest";
            return false;
        }
        // The digests stay text until a page is compared (each line 64 digits and \n).
        d->text = held;
        d->text_at = at;
        for (std::uint64_t p = 0; p < pages; ++p)
            if (text[at + p * 65 + 64] != '\n') {
                *why = "is not laid out as a manifest";
                return false;
            }
        at += static_cast<std::size_t>(pages) * 65;
        out->files[line.substr(5, space - 5)] = std::move(d);
    }
    return true;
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
    ::fstat(fd.get(), &st);
    auto text = std::make_shared<std::string>(static_cast<std::size_t>(st.st_size), '\0');
    if (!fileio::pread_full(fd.get(), text->data(), text->size(), 0)) {
        *why = "cannot be read: " + fileio::errno_text(errno);
        return ManifestState::Damaged;
    }
    try {
        if (!parse(std::move(text), out, why)) return ManifestState::Damaged;
    } catch (const std::exception&) {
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
        for (std::size_t p = 0; p < got.pages.size(); ++p)
            if (!expect->page(p, &want) || got.pages[p] != want) {
                faults.push_back({name, "page " + std::to_string(p + 1) + " differs from the catalogue as built"});
                break;
            }
    }
    return faults;
}

}  // namespace rs
