// `publish SRC CONNINFO`: the sources checked and built as `build` does (in a
// directory of its own), that build's tables and sources stored in the chain's
// database, and the build marked the chain's current catalogue, in one transaction.
// The counters take it at their next sync.
#include "chain/catalog_publish.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "data/build_log.h"
#include "chain/catalog_sync.h"
#include "chain/catalog_sync_builds.h"
#include "chain/catalog_sync_run.h"
#include "catalog/catalog.h"

namespace fs = std::filesystem;

namespace rs::tools {

namespace {

using namespace sync;

constexpr const char* kLockSql = "SELECT pg_advisory_xact_lock(1381200761, 1)";

// The build's messages (the checker's faults and warnings) without its last line,
// which names the directory of this run's own.
std::string without_summary(const std::string& said) {
    std::string text = said;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t last = text.rfind('\n');
    const std::string line = last == std::string::npos ? text : text.substr(last + 1);
    if (line.rfind("revscout-catalog: ", 0) == 0 && line.find(" left as it was") != std::string::npos)
        text = last == std::string::npos ? std::string() : text.substr(0, last);
    return text.empty() ? text : text + "\n";
}

}  // namespace

int publish_command(const std::string& src, const std::string& conninfo, std::ostream& out, std::ostream& err,
                    bool show_progress) {
    if (!fs::is_directory(src)) {
        err << "revscout-catalog: " << src << " is not a directory\n";
        return 2;
    }
    if (const int refused = refuse_password(conninfo, err); refused != 0) return refused;

    std::string pattern = (fs::temp_directory_path() / "revscout-publish-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        err << "revscout-catalog: cannot make a directory to build in: " << std::strerror(errno) << '\n';
        return 1;
    }
    struct Remove {
        fs::path p;
        ~Remove() {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    } remove{pattern};
    const std::string data = (fs::path(pattern) / "DATA").string();
    std::ostringstream built, said;
    const int status = build_catalogue(src, data, built, said, show_progress);
    err << without_summary(said.str());
    if (status != 0) {
        err << "revscout-catalog: " << src << " does not build; nothing is published\n";
        return status;
    }

    Db db;
    if (!db.connect(conninfo)) {
        err << "revscout-catalog: cannot connect to the database: " << db.error() << '\n';
        return 1;
    }
    Progress progress(err, show_progress);
    Run run(db, err, progress, data, "");
    run.digest = manifest_digest(data);
    auto stop = [&]() {
        progress.finish();
        if (db.connected()) db.exec("ROLLBACK");
        err << "revscout-catalog: " << run.error << "; " << db.where() << " is left as it was\n";
        return 1;
    };
    if (!db.exec("SET client_min_messages = warning") || !db.exec("BEGIN") || !db.exec(kLockSql)) {
        fail(run, "cannot start the transaction");
        return stop();
    }
    if (!ensure_tables(run) || !sync_catalogue(run) || !store_published(run, src)) return stop();
    if (!db.exec("COMMIT") || db.done() != "COMMIT") {
        err << "revscout-catalog: the commit did not come through: " << db.error() << "; " << db.where()
            << " holds the build whole or not at all\n";
        return 1;
    }
    out << "published build " << run.digest.substr(0, 12) << " from " << src << " to " << db.where()
        << " as the chain's current catalogue; each counter takes it at its next sync\n";
    return 0;
}

}  // namespace rs::tools
