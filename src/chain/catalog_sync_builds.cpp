/*
 * Moves catalogue builds between the chain's database and a DATA directory, as the source files
 * they are made from. On publishing, store_published saves the sources under the build's digest
 * and stamps the build as current. On a sync, due_build decides inside the transaction whether the
 * counter should change build and loads the sources into a BuildChange. After the transaction has
 * ended, install_build writes them to a directory beside DATA and builds from there. Both
 * directions share one list of file names, so what is stored and what is installed stay in step.
 */
#include "chain/catalog_sync_builds.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/file_catalogue.h"
#include "catalog/catalog.h"

namespace fs = std::filesystem;

namespace rs::tools::sync {

namespace {

// The loop variable is unsigned so that bytes of 0x80 and up give an index from 0 to 15 into
// digits.
std::string hex_of(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// Reverses hex_of and reads what PostgreSQL's encode(..., 'hex') returns, which is lower-case. An
// odd length or another character gives false, and bytes may then hold a part.
bool from_hex_text(const std::string& hex, std::string& bytes) {
    auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    if (hex.size() % 2 != 0) return false;
    bytes.clear();
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // "4a" gives 4 * 16 + 10 = 74, the byte for 'J'.
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

bool write_whole(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the test, so that an error in writing buffered bytes is seen here. A file
    // that could not be opened gives false as well.
    return static_cast<bool>(out.flush());
}

}  // namespace

std::vector<std::string> published_source_names() {
    std::vector<std::string> names;
    // MAILLIST and RECNUM are left out because they hold the counter's own customers and last
    // selection number, which a catalogue from the chain must not replace.
    for (const FileInfo& fi : catalogue_files())
        if (fi.name != "MAILLIST" && fi.name != "RECNUM") names.push_back(fi.name + ".csv");
    names.push_back("VANTO.HLP");
    return names;
}

// True with an empty change.digest means there is nothing to install; true with a digest means the
// sources are loaded and ready for install_build. False means run.error is set, and the caller
// rolls the whole sync back.
bool due_build(Run& run, const std::string& wanted, BuildChange& change) {
    change = BuildChange{};
    const std::string build = kCatalogueBuildTable;
    if (!wanted.empty()) {
        // Matches the leading digits, so eight of them are enough when they fit one build.
        // sync_command has already checked the length and the characters.
        if (!run.db.exec("SELECT digest, coalesce(to_char(published_at, 'YYYY-MM-DD HH24:MI TZ'), '') FROM " + build +
                             " WHERE left(digest, length($1)) = $1",
                         {wanted}))
            return fail(run, "cannot read the builds the database holds");
        // No match and several matches both stop the run, rather than picking a build by chance.
        if (run.db.rows().size() != 1) {
            run.error = "the database holds " + std::string(run.db.rows().empty() ? "no build " : "more than one build ") +
                        wanted + " (SELECT digest, synced_at, published_at FROM catalogue_build lists them)";
            return false;
        }
    } else {
        // The current build (the one published last), when it came after this
        // counter's own; a counter whose own is not in the database (no manifest, or
        // one it could not send) takes it too.
        if (!run.db.exec("SELECT c.digest, to_char(c.published_at, 'YYYY-MM-DD HH24:MI TZ') FROM " + build +
                             " c WHERE c.published_at = (SELECT max(published_at) FROM " + build +
                             ") AND c.digest <> $1 AND NOT EXISTS (SELECT 1 FROM " + build +
                             " o WHERE o.digest = $1 AND greatest(o.synced_at, o.published_at) >= c.published_at)",
                         {run.digest}))
            return fail(run, "cannot read the chain's current catalogue");
        // No row when nothing is published, when the counter holds the current build, or when its
        // own build was sent or published no earlier. An own build synced at 10:00 is kept against
        // one published at 09:00.
        if (run.db.rows().empty()) return true;
    }
    change.digest = run.db.rows().front()[0];
    change.published = run.db.rows().front()[1];
    // Reached when the build asked for is the one DATA holds already: the change is emptied so
    // that the caller does nothing.
    if (change.digest == run.digest) {
        change = BuildChange{};
        return true;
    }
    // Fetched as hexadecimal text, since the contents may hold bytes, such as zero, that a text
    // result cannot carry.
    if (!run.db.exec(std::string("SELECT file, encode(content, 'hex') FROM ") + kCatalogueSourceTable +
                         " WHERE build = $1 ORDER BY file",
                     {change.digest}))
        return fail(run, "cannot read the sources of build " + change.digest.substr(0, 12));
    for (const auto& row : run.db.rows()) {
        std::string bytes;
        if (!from_hex_text(row[1], bytes)) {
            run.error = "the sources of build " + change.digest.substr(0, 12) + " in the database cannot be read";
            return false;
        }
        change.sources.emplace_back(row[0], std::move(bytes));
    }
    if (change.sources.empty()) {
        if (wanted.empty()) {  // a build a counter sent but nobody published: nothing to install
            change = BuildChange{};
            return true;
        }
        run.error = "the database holds no sources of build " + change.digest.substr(0, 12) +
                    " (a build is installed from the sources revscout-catalog publish stored)";
        return false;
    }
    return true;
}

Installed install_build(const std::string& data, const BuildChange& change, std::ostream& err) {
    // The sources beside DATA (as DATA.tmp is), removed after; one a killed run left
    // is removed first.
    const fs::path dir = data + ".sources";
    std::error_code ec;
    fs::remove_all(dir, ec);
    // create_directory also gives false when the directory exists, so a leftover that could not be
    // removed stops the run instead of mixing old sources with new.
    if (!fs::create_directory(dir, ec)) {
        err << "revscout-catalog: cannot make " << dir.string() << " for the sources of build "
            << change.digest.substr(0, 12) << ": " << ec.message() << "; " << data << " left as it was\n";
        return Installed::Failed;
    }
    fs::permissions(dir, fs::perms::owner_all, ec);
    // Clears the sources on each way out of the function. The error_code form keeps a failed
    // removal from throwing out of a destructor.
    struct Remove {
        fs::path p;
        ~Remove() {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    } remove{dir};
    const std::vector<std::string> known = published_source_names();
    for (const auto& [name, bytes] : change.sources) {
        // Only the names a publish stores: nothing from the database picks a path.
        if (std::find(known.begin(), known.end(), name) == known.end()) continue;
        if (!write_whole(dir / name, bytes)) {
            err << "revscout-catalog: cannot write " << (dir / name).string() << ": " << std::strerror(errno) << "; "
                << data << " left as it was\n";
            return Installed::Failed;
        }
    }
    // Filled in through options.lock_held, so that a DATA in use can be told from a build that
    // failed.
    bool held = false;
    BuildOptions options;
    options.expect_digest = change.digest;
    options.lock_held = &held;
    std::ostringstream quiet;
    std::ostringstream said;
    const int status = build_catalogue(dir.string(), data, quiet, said, false, options);
    // Tested before status, because a held DATA is no failure: change_build says the next sync
    // will do it and keeps the exit status.
    if (held) return Installed::Held;
    if (status != 0) {
        // The build's messages are shown only on failure; after success the caller prints its own
        // line.
        err << said.str();
        return Installed::Failed;
    }
    return Installed::Done;
}

// Expects the build's row to be in the database already, put there by sync_catalogue in the same
// transaction, since the final UPDATE only changes a row that exists.
bool store_published(Run& run, const std::string& src_dir) {
    const std::string sources = kCatalogueSourceTable;
    if (!run.db.exec("SELECT count(*) FROM " + sources + " WHERE build = $1", {run.digest}))
        return fail(run, "cannot read the sources the database holds");
    // The sources of a build are stored once. Publishing the same build again skips to the UPDATE
    // and only renews its time.
    if (run.db.value() == "0") {
        for (const std::string& name : published_source_names()) {
            const fs::path path = fs::path(src_dir) / name;
            // A source that is not there is skipped without a message; build_catalogue has already
            // accepted the directory by then.
            if (!fs::is_regular_file(path)) continue;
            std::ifstream in(path, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            if (!in && !in.eof()) {
                run.error = path.string() + ": cannot be read";
                return false;
            }
            if (!run.db.exec("INSERT INTO " + sources + " (build, file, content) VALUES ($1, $2, decode($3, 'hex'))",
                             {run.digest, name, hex_of(bytes.str())}))
                return fail(run, "cannot store " + name);
        }
    }
    // due_build takes the latest published_at as current, so publishing an older build again makes
    // it the current one once more.
    if (!run.db.exec(std::string("UPDATE ") + kCatalogueBuildTable + " SET published_at = now() WHERE digest = $1",
                     {run.digest}))
        return fail(run, "cannot mark the build the chain's current catalogue");
    return true;
}

}  // namespace rs::tools::sync
