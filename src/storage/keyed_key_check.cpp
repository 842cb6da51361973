// KeyedFile: every read through a key checked against the record it reaches. A key file
// too large to be checked entry by entry at open is trusted only as far as its shape; an
// entry of it that names a record outside the data file, or a record that does not hold
// the entry's key, is damage of the key file. Such a key file is rebuilt from the data
// file at once (a reader that writes nothing reports it instead), and the read goes on:
// never a wrong record, never "not found" for a key the data file holds.
//
// A search through a damaged entry lands beside it: with one entry wrong, a bisection
// either takes that entry's word and stops next to it, or never meets it and lands where
// an undamaged file would. So checking the entries either side of where a search landed
// finds the damage that could have misled it.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "storage/keyed_encoding.h"
#include "storage/keyed_impl.h"

namespace rs {

bool KeyedFile::Impl::base_entry_sound(std::size_t k, std::uint32_t i, std::string* damage) {
    damage->clear();
    const keyed::KeyIndex& ix = keys[k].base;
    const std::size_t kl = key_len[k];
    std::vector<std::uint8_t> entry(ix.entry(i), ix.entry(i) + entry_size(k));
    if (keys_damaged()) return false;
    const std::uint32_t p = keyed::get_position(entry.data() + kl);
    const std::string where = spec.name + ".K" + std::to_string(k + 1) + ": an entry names record " + std::to_string(p);
    if (p == 0 || p > records) {
        *damage = where + ", outside " + spec.name + ".DAT";
        return true;
    }
    check_rec.resize(rec_len);
    if (!data_pages_ok(std::uint64_t{p - 1} * rec_len, rec_len)) return false;
    if (!fileio::pread_full(data.get(), check_rec.data(), rec_len, std::uint64_t{p - 1} * rec_len))
        return fail(ferr::Damaged, "cannot read record " + std::to_string(p) + ": " + fileio::errno_text(errno));
    if (!records_pass(p - 1, 1, check_rec.data())) return false;
    std::vector<std::uint8_t> held(kl);
    keyed::encode_key(spec.keys[k], check_rec.data(), held.data());
    if (std::memcmp(held.data(), entry.data(), kl) != 0) *damage = where + ", which holds another key";
    return true;
}

bool KeyedFile::Impl::bound_sound(std::size_t k, std::uint32_t at, std::string* damage) {
    const std::uint32_t n = keys[k].base.count();
    for (std::uint32_t i : {at - 1, at}) {  // at - 1 wraps past n when at is 0
        if (i >= n) continue;
        if (!base_entry_sound(k, i, damage)) return false;
        if (!damage->empty()) return true;
    }
    return true;
}

bool KeyedFile::Impl::repair_key(std::size_t k, const std::string& damage) {
    if (!repair_at_open)
        return fail(ferr::Damaged, damage + "; remove " + spec.name + ".K" + std::to_string(k + 1) +
                                       " and the program rebuilds it at its next start");
    stale.assign(spec.keys.size(), false);
    stale[k] = true;
    const int key = cur_key;
    if (!self->rebuild_keys()) return false;
    cur_key = key;
    if (repair_notice) repair_notice(damage + ": the key file was damaged and has been rebuilt from " + spec.name + ".DAT");
    return true;
}

bool KeyedFile::Impl::find(std::size_t k, const std::uint8_t* probe, std::size_t n, std::uint32_t* lower,
                           std::uint32_t* upper) {
    for (int attempt = 0;; ++attempt) {
        const keyed::KeyView& ix = keys[k];
        std::string damage;
        if (!trusted[k]) {
            const std::uint32_t lo = ix.base.lower_bound(probe, n), hi = ix.base.upper_bound(probe, n);
            if (!bound_sound(k, lo, &damage)) return false;
            if (damage.empty() && hi != lo && !bound_sound(k, hi, &damage)) return false;
        }
        if (damage.empty()) {
            *lower = ix.lower_bound(probe, n);
            *upper = ix.upper_bound(probe, n);
            return !keys_damaged();
        }
        if (attempt > 0) return fail(ferr::Damaged, damage + ", also as rebuilt");
        if (!repair_key(k, damage)) return false;
    }
}

void KeyedFile::Impl::anchor_at(Anchor kind, const std::uint8_t* bytes, std::size_t n) {
    anchor_kind = kind;
    anchor.assign(bytes, bytes + n);
    anchor_skip = 0;
    cursor_err = ferr::None;
    cursor_text.clear();
}

void KeyedFile::Impl::restore_cursor() {
    if (cur_key < 0 || !keys_ready) return;
    const keyed::KeyView& ix = keys[static_cast<std::size_t>(cur_key)];
    const std::int64_t count = ix.count();
    switch (anchor_kind) {
        case Anchor::Start:
            next_idx = 0;
            prev_idx = count - 1;
            break;
        case Anchor::Probe:
            next_idx = ix.lower_bound(anchor.data(), anchor.size());
            prev_idx = std::int64_t{ix.upper_bound(anchor.data(), anchor.size())} - 1;
            break;
        case Anchor::Entry:
            next_idx = ix.upper_bound(anchor.data(), anchor.size());
            prev_idx = std::int64_t{ix.lower_bound(anchor.data(), anchor.size())} - 1;
            break;
    }
    next_idx = std::clamp<std::int64_t>(next_idx + anchor_skip, 0, count);
    prev_idx = std::clamp<std::int64_t>(prev_idx + anchor_skip, -1, count - 1);
}

}  // namespace rs
