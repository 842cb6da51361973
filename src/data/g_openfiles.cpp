#include "data/g_openfiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "data/context.h"
#include "data/history_file.h"
#include "data/history_record.h"
#include "data/manifest.h"
#include "data/notice_screen.h"
#include "runtime/form.h"
#include "storage/keyed_io.h"
#include "storage/plain_file.h"

namespace rs {

namespace {

constexpr const char* RESTORE = "; restore it or rebuild DATA from the catalogue sources";
// Neither the program nor a rebuild of DATA replaces what is in the way of a file.
constexpr const char* REMOVE_FILE = "; remove it, then restore it or rebuild DATA from the catalogue sources";
constexpr const char* REMOVE_KEY = "; remove it, and the key file is rebuilt at the next start";

// A message centred in the 80 columns of row 25, replacing the whole line.
void show_message(Runtime& rt, const std::string& text) {
    const std::size_t pad = (80 - text.size()) / 2;
    std::string line = std::string(pad, ' ') + text;
    line.resize(80, ' ');
    rt.screen.put_text(25, 1, line, rt.screen.colour());
    rt.refresh();
}

// A warning that does not stop the program: on row 25 until a key is pressed.
void warn(Runtime& rt, const std::string& text) {
    show_message(rt, text + " - PRESS A KEY");
    const int saved = rt.last_key();
    rt.wait_any_key();
    rt.set_last_key(saved);
}

[[noreturn]] void refuse(Runtime& rt, const std::string& name, const std::string& why) {
    for (;;) rt.stop("Cannot Open " + name + " - Error: " + why);
}

// Something other than a file (a directory, a pipe) where a file of DATA belongs.
bool in_the_way(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// TECHNOTE.DAT is the notes file the program makes empty when it is missing. Missing,
// or empty beside a key file other than the one built with it (the one the program
// made), it has nothing to match; cut to nothing beside its key file as built, it is
// damaged like any other catalogue file.
bool notes_made_here(const Context& ctx, const Manifest& manifest) {
    struct stat st {};
    if (::stat(ctx.data_path("TECHNOTE.DAT").c_str(), &st) != 0) return true;
    if (!S_ISREG(st.st_mode) || st.st_size != 0) return false;
    const std::shared_ptr<const FileDigest> data = manifest.find("TECHNOTE.DAT");
    const std::shared_ptr<const FileDigest> key = manifest.find("TECHNOTE.K1");
    if (!data || data->size == 0 || !key) return true;
    struct stat ks {};
    return ::stat(ctx.data_path("TECHNOTE.K1").c_str(), &ks) != 0 || static_cast<std::uint64_t>(ks.st_size) != key->size;
}

// A page line of the manifest failed its own check: the file it was compared for is not
// to blame, and no file can be trusted to the manifest any more.
[[noreturn]] void refuse_manifest(Runtime& rt) {
    for (;;) rt.stop("Cannot Open " + std::string(MANIFEST_NAME) + " - Error: " + MANIFEST_DAMAGED);
}

// Tells a keyed file what the manifest recorded for its data and key files.
void expect_from(const Manifest& manifest, TableBase& table) {
    const std::string& name = table.name();
    std::vector<std::shared_ptr<const FileDigest>> keys;
    for (std::size_t k = 0; k < table.file().spec().keys.size(); ++k)
        keys.push_back(manifest.find(name + ".K" + std::to_string(k + 1)));
    table.file().expect_content(manifest.find(name + ".DAT"), std::move(keys));
}

// CONFIG.DAT: as built when the manifest has it; missing or short, the sample settings
// are used (LOAD_CFG) and the user is told.
void check_config(Context& ctx, const Manifest* manifest) {
    Runtime& rt = ctx.rt;
    const std::string path = ctx.data_path("CONFIG.DAT");
    PlainFile file(path, RecordTraits<ConfigGroup>::record_size);
    const bool open = file.open();
    if (!open && file.error_code() != ferr::NoFile)
        refuse(rt, "CONFIG.DAT", file.error_text() + (in_the_way(path) ? REMOVE_FILE : ""));
    if (!open || !(file.first() && file.next())) {
        warn(rt, "CONFIG.DAT IS MISSING OR SHORT: THE SAMPLE SETTINGS ARE USED");
        return;
    }
    file.close();
    std::shared_ptr<const FileDigest> digest = manifest ? manifest->find("CONFIG.DAT") : nullptr;
    if (!digest) return;
    fileio::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    PageCheck check(digest, "CONFIG.DAT");
    struct stat st {};
    std::string why;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
        why = "cannot be read: " + fileio::errno_text(errno);
    else if (static_cast<std::uint64_t>(st.st_size) != digest->size)
        why = std::to_string(st.st_size) + " bytes instead of " + std::to_string(digest->size);
    else
        check.check_all(fd.get(), &why);
    if (!why.empty() && digest->lines_damaged()) refuse_manifest(rt);
    if (!why.empty())
        refuse(rt, "CONFIG.DAT", file_error_text(ferr::Differs, "CONFIG.DAT, " + why + RESTORE));
}


}  // namespace

void G_OPENFILES(Context& ctx) {
    Runtime& rt = ctx.rt;
    Form notice(rt, {1, 1, 25, 80}, 0x0F);
    declare_notice_screen(notice);
    notice.open();
    // DATA itself a file (or anything but a directory): said as such, not blamed on the
    // first file looked for inside it.
    struct stat st {};
    if (::stat(ctx.data_dir.c_str(), &st) != 0 && errno != ENOENT && errno != ENOTDIR)
        refuse(rt, ctx.data_dir, ctx.data_dir + " cannot be reached: " + fileio::errno_text(errno));
    if (::stat(ctx.data_dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        refuse(rt, ctx.data_dir, ctx.data_dir + " is not a directory; move it out of the way and start RevScout in "
                                                 "the directory that holds DATA");
    // Every catalogue file is compared with the manifest written when DATA was built.
    Manifest manifest;
    std::string why;
    const ManifestState state = read_manifest(ctx.data_dir, &manifest, &why);
    if (state == ManifestState::Damaged)
        refuse(rt, MANIFEST_NAME, why + (in_the_way(ctx.data_path(MANIFEST_NAME)) ? REMOVE_FILE : RESTORE));
    const bool checked = state == ManifestState::Loaded;
    for (TableBase* table : ctx.tables()) {
        const std::string& name = table->name();
        show_message(rt, "OPENING FILE: " + name);
        const bool listed =
            checked && manifest.find(name + ".DAT") && !(name == "TECHNOTE" && notes_made_here(ctx, manifest));
        if (listed) expect_from(manifest, *table);
        else table->file().expect_content(nullptr, {});
        if (table->open(ctx.data_dir)) continue;
        if (table->file().expected_content_damaged()) refuse_manifest(rt);
        if (table->error_code() == ferr::RebuildKeys) {
            rt.screen.set_colour(0, 7);
            show_message(rt, "REBUILDING KEY FILES FOR " + name);
            // A large file says how far its rebuild has got: "... FOR CAMFILE  37 %".
            const bool rebuilt = table->rebuild_keys([&](int percent) {
                char done[8];
                std::snprintf(done, sizeof done, "%3d %%", percent);
                show_message(rt, "REBUILDING KEY FILES FOR " + name + " " + done);
            });
            rt.screen.set_colour(7, 0);
            rt.screen.blank({25, 1, 1, 80});
            // A rebuild that fails (duplicates in a unique key, a write error) leaves
            // the file unusable: that is a stop like any other failure to open.
            if (rebuilt) continue;
            if (table->file().expected_content_damaged()) refuse_manifest(rt);
        } else if (name == "TECHNOTE" && table->error_code() == ferr::NoFile) {
            if (table->create(ctx.data_dir)) continue;
        }
        std::string hint = listed && table->error_code() == ferr::NoFile ? RESTORE : "";
        if (table->error_code() == ferr::NoFile && !is_directory(ctx.data_dir))
            hint = "; there is no directory " + ctx.data_dir +
                   ": start RevScout in the directory that holds DATA, or name it with --data";
        if (in_the_way(ctx.data_path(name + ".DAT"))) hint = REMOVE_FILE;
        for (std::size_t k = 0; hint.empty() && k < table->file().spec().keys.size(); ++k)
            if (in_the_way(ctx.data_path(name + ".K" + std::to_string(k + 1)))) hint = REMOVE_KEY;
        refuse(rt, name, table->error_text() + hint);
    }
    check_config(ctx, checked ? &manifest : nullptr);
    // A run killed while it appended to the history leaves part of a record at the end,
    // never reported saved: it is cut off, so that readers of the history find whole
    // records. A history that fails its check is said here and appended to as before; one
    // that cannot be opened or written is left to HIST_SAV to report.
    const std::string history = open_history(ctx.data_dir);
    if (!history.empty()) warn(rt, history);
    if (!checked) warn(rt, "DATA HAS NO MANIFEST (" + std::string(MANIFEST_NAME) + "): ITS FILES CANNOT BE CHECKED");
    notice.close();
    rt.screen.blank_all();
}

}  // namespace rs
