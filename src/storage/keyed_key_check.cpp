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

std::string KeyedFile::Impl::entry_damage(std::size_t k, std::uint32_t p, bool inside) const {
    return spec.name + ".K" + std::to_string(k + 1) + ": an entry names record " + std::to_string(p) +
           (inside ? ", which holds another key" : ", outside " + spec.name + ".DAT");
}

bool KeyedFile::Impl::base_entry_sound(std::size_t k, std::uint32_t i, std::string* damage) {
    damage->clear();
    const keyed::KeyIndex& ix = keys[k].base;
    const std::size_t kl = key_len[k];
    std::vector<std::uint8_t> entry(ix.entry(i), ix.entry(i) + entry_size(k));
    if (keys_damaged()) return false;
    const std::uint32_t p = keyed::get_position(entry.data() + kl);
    if (p == 0 || p > records) {
        *damage = entry_damage(k, p, false);
        return true;
    }
    check_rec.resize(rec_len);
    if (!data_pages_ok(std::uint64_t{p - 1} * rec_len, rec_len)) return false;
    if (!fileio::pread_full(data.get(), check_rec.data(), rec_len, std::uint64_t{p - 1} * rec_len))
        return fail(ferr::Damaged, "cannot read record " + std::to_string(p) + ": " + fileio::errno_text(errno));
    if (!records_pass(p - 1, 1, check_rec.data())) return false;
    std::vector<std::uint8_t> held(kl);
    keyed::encode_key(spec.keys[k], check_rec.data(), held.data());
    if (std::memcmp(held.data(), entry.data(), kl) != 0) *damage = entry_damage(k, p, true);
    return true;
}

bool KeyedFile::Impl::bounds_sound(std::size_t k, std::initializer_list<std::uint32_t> at, std::string* damage) {
    const std::uint32_t n = keys[k].base.count();
    std::uint32_t done[4];
    std::size_t seen = 0;
    for (std::uint32_t i : at) {  // an index of -1 (from 0 - 1) wraps past n
        if (i >= n || std::find(done, done + seen, i) != done + seen) continue;
        if (seen < 4) done[seen++] = i;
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
                           std::uint32_t* upper, bool hit_read) {
    for (int attempt = 0;; ++attempt) {
        const keyed::KeyView& ix = keys[k];
        std::string damage;
        if (!trusted[k]) {
            const keyed::KeyIndex& base = ix.base;
            const std::uint32_t lo = base.lower_bound(probe, n);
            if (hit_read) {
                // The entry found is checked when its record is read; a miss has both
                // neighbours checked.
                const bool hit = lo < base.count() && std::memcmp(base.entry(lo), probe, n) == 0;
                if (!(hit ? bounds_sound(k, {lo - 1}, &damage) : bounds_sound(k, {lo - 1, lo}, &damage))) return false;
            } else {
                // The entries between the bounds are checked as they are read (a cursor
                // reads lo forward or hi - 1 back; a unique key's clash reads them all):
                // the ones just outside are checked here.
                const std::uint32_t hi = base.upper_bound(probe, n);
                if (!bounds_sound(k, {lo - 1, hi}, &damage)) return false;
            }
        }
        if (damage.empty()) {
            *lower = ix.lower_bound(probe, n);
            *upper = hit_read ? *lower : ix.upper_bound(probe, n);
            return !keys_damaged();
        }
        if (attempt > 0) return fail(ferr::Damaged, damage + ", also as rebuilt");
        if (!repair_key(k, damage)) return false;
    }
}

void KeyedFile::Impl::anchor_at(Anchor kind, const std::uint8_t* bytes, std::size_t n) {
    anchor_kind = kind;
    anchor_idx = -1;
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

bool KeyedFile::Impl::read_entry(std::int64_t idx, std::string* damage) {
    damage->clear();
    const auto k = static_cast<std::size_t>(cur_key);
    const keyed::KeyView& ix = keys[k];
    const std::size_t kl = key_len[k];
    // Valid until the index is next looked at: reading the record does not.
    const std::uint8_t* at = ix.entry(static_cast<std::uint32_t>(idx));
    if (keys_damaged()) return false;
    const std::uint32_t p = keyed::get_position(at + kl);
    if (p == 0 || p > records) {
        *damage = entry_damage(k, p, false);
        return false;
    }
    if (!read_scratch(p)) return false;
    key_read.resize(kl);
    keyed::encode_key(spec.keys[k], scratch.data(), key_read.data());
    if (std::memcmp(key_read.data(), at, kl) != 0) {
        *damage = entry_damage(k, p, true);
        return false;
    }
    std::memcpy(buf.data(), scratch.data(), rec_len);
    pos = p;
    succeed();
    // The entry's bytes are taken for the anchor only if a repair needs them.
    anchor_kind = Anchor::Entry;
    anchor_idx = idx;
    anchor_skip = 0;
    cursor_err = ferr::None;
    next_idx = idx + 1;
    prev_idx = idx - 1;
    return true;
}

bool KeyedFile::Impl::read_at_cursor(bool forward) {
    if (cursor_err != ferr::None) {  // the cursor could not be placed: no read is an answer
        const std::string why = cursor_text;
        err = cursor_err;
        text = why;
        return false;
    }
    for (int attempt = 0;; ++attempt) {
        if (forward ? self->at_end() : self->at_start()) return fail(ferr::NotAvailable);
        std::string damage;
        if (read_entry(forward ? next_idx : prev_idx, &damage)) return true;
        if (damage.empty()) return false;
        if (attempt > 0) return fail(ferr::Damaged, damage + ", also as rebuilt");
        const int key = cur_key;
        // The entry last read, from the key file as it stands, before it is rebuilt.
        if (anchor_kind == Anchor::Entry && anchor_idx >= 0) {
            const std::uint8_t* e = keys[static_cast<std::size_t>(key)].entry(static_cast<std::uint32_t>(anchor_idx));
            anchor.assign(e, e + entry_size(static_cast<std::size_t>(key)));
            anchor_idx = -1;
        }
        if (!repair_key(static_cast<std::size_t>(key), damage)) return false;
        cur_key = key;
        restore_cursor();
    }
}

// True (with Duplicate set) when a unique key of rec is already held by a record other
// than self.
bool KeyedFile::Impl::unique_clash(const std::uint8_t* rec, std::uint32_t self_pos) {
    for (std::size_t k = 0; k < spec.keys.size(); ++k) {
        if (!spec.keys[k].unique) continue;
        std::vector<std::uint8_t> probe(key_len[k]);
        keyed::encode_key(spec.keys[k], rec, probe.data());
        for (int attempt = 0;; ++attempt) {
            std::uint32_t lower = 0, upper = 0;
            if (!find(k, probe.data(), probe.size(), &lower, &upper)) return true;
            // Each entry of the value is checked against its record: a damaged one is no
            // clash, and no reason to refuse a name.
            const keyed::KeyView& ix = keys[k];
            std::string damage;
            bool clash = false;
            for (std::uint32_t i = lower; i < upper && damage.empty() && !clash; ++i) {
                const std::uint32_t p = ix.position(i);
                if (p == self_pos) continue;
                if (p == 0 || p > records) {
                    damage = entry_damage(k, p, false);
                } else if (!read_scratch(p)) {
                    return true;
                } else {
                    std::vector<std::uint8_t> held(key_len[k]);
                    keyed::encode_key(spec.keys[k], scratch.data(), held.data());
                    if (held == probe) clash = true;
                    else damage = entry_damage(k, p, true);
                }
            }
            if (keys_damaged()) return true;
            if (clash) return !fail(ferr::Duplicate);
            if (damage.empty()) break;
            if (attempt > 0) return !fail(ferr::Damaged, damage + ", also as rebuilt");
            if (!repair_key(k, damage)) return true;
        }
    }
    return false;
}

bool KeyedFile::Impl::repair_after_write(std::uint32_t record_count) {
    records = record_count;
    const int key = cur_key;
    const std::vector<bool> damaged = stale;  // the rebuild's open resets it
    if (!self->rebuild_keys()) return false;
    cur_key = key;
    if (repair_notice && std::find(damaged.begin(), damaged.end(), true) != damaged.end())
        repair_notice(key_damage + ": the key file was damaged and has been rebuilt from " + spec.name + ".DAT");
    return true;
}

}  // namespace rs
