// The checks across records and files: unique keys, references between the files, the
// size of the parameter table and the messages the program reads by number.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "storage/keyed_encoding.h"
#include "storage/page_check.h"
#include "catalog/catalog.h"
#include "catalog/cell_values.h"

namespace rs::tools {

namespace {

constexpr std::size_t kParmTableEntries = 50;

// A text field's bytes without the blanks on its right, as a view of the record.
std::string_view clipped(const FieldInfo& f, const std::uint8_t* rec) {
    // Wide fields are mostly blanks: eight of them at a time first.
    const char* p = reinterpret_cast<const char*>(rec + f.offset);
    std::size_t n = f.width;
    constexpr std::uint64_t blanks = 0x2020202020202020ull;
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p + n - 8, 8);
        if (w != blanks) break;
        n -= 8;
    }
    while (n > 0 && p[n - 1] == ' ') --n;
    return {p, n};
}

// A set of texts (views of records' bytes) asked about once per field of every record:
// open addressing over a table of at least twice as many slots as texts, each slot the
// text's hash beside it, so that a miss costs a look at one or two slots, not a walk.
class TextSet {
public:
    void insert(std::string_view x) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        place(x, hash(x));
    }
    std::size_t count(std::string_view x) const {
        if (slots_.empty()) return 0;
        const std::uint64_t h = hash(x);
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (!s.used) return 0;
            if (s.hash == h && s.text == x) return 1;
        }
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::string_view text;
        bool used = false;
    };
    static std::uint64_t hash(std::string_view x) {
        // Up to 16 bytes (every part number and code) as two words, multiplied and mixed;
        // a longer text byte by byte.
        if (x.size() <= 16) {
            // Two loads that together cover the text (overlapping when it is short).
            const char* p = x.data();
            const std::size_t n = x.size();
            auto load = [](const char* at, std::size_t bytes) {
                std::uint64_t v = 0;
                std::memcpy(&v, at, bytes);
                return v;
            };
            std::uint64_t a = 0, b = 0;
            if (n >= 8) {
                a = load(p, 8);
                b = load(p + n - 8, 8);
            } else if (n >= 4) {
                a = load(p, 4);
                b = load(p + n - 4, 4);
            } else if (n > 0) {
                a = static_cast<unsigned char>(p[0]) | std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
                    std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
            }
            std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ n;
            h ^= h >> 32;
            h *= 0xD6E8FEB86659FD93ull;
            return h ^ (h >> 32);
        }
        std::uint64_t h = 14695981039346656037ull ^ x.size();
        for (unsigned char c : x) h = (h ^ c) * 1099511628211ull;
        return h ^ (h >> 29);
    }
    void place(std::string_view x, std::uint64_t h) {
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Slot& s = slots_[i];
            if (!s.used) {
                s = {h, x, true};
                ++count_;
                return;
            }
            if (s.hash == h && s.text == x) return;
        }
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
        count_ = 0;
        for (const Slot& s : old)
            if (s.used) place(s.text, s.hash);
    }
    std::vector<Slot> slots_;  // a power of two of them
    std::size_t count_ = 0;
};

// Field access by column name over one table.
struct View {
    const Table& t;
    const FileInfo& fi;
    explicit View(const Table& table) : t(table), fi(*table.file) {}

    int index(std::string_view name) const {
        int i = fi.field_index(name);
        if (i < 0) throw std::logic_error("no field " + std::string(name) + " in " + fi.name);
        return i;
    }
    const FieldInfo& field(int i) const { return fi.fields[static_cast<std::size_t>(i)]; }
    bool bad(std::size_t r, int i) const { return t.bad(r, i); }
    std::int64_t whole(std::size_t r, int i) const { return get_whole(fi, field(i), t.record(r)); }
    std::string_view text(std::size_t r, int i) const { return clipped(field(i), t.record(r)); }
    // The values of a field over all rows, sorted; none when a value could not be read
    // (a reference to it could then be a fault or not: it is not judged).
    std::optional<std::vector<std::int64_t>> wholes(std::string_view name) const {
        std::vector<std::int64_t> out;
        int i = index(name);
        out.reserve(t.size());
        for (std::size_t r = 0; r < t.size(); ++r) {
            if (bad(r, i)) return std::nullopt;
            out.push_back(whole(r, i));
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    // The texts of a field over all rows, as views of the records' bytes.
    std::optional<TextSet> texts(std::string_view name) const {
        TextSet out;
        int i = index(name);
        for (std::size_t r = 0; r < t.size(); ++r) {
            if (bad(r, i)) return std::nullopt;
            out.insert(text(r, i));
        }
        return out;
    }
};

bool holds(const std::vector<std::int64_t>& sorted, std::int64_t x) {
    return std::binary_search(sorted.begin(), sorted.end(), x);
}

// The PARAMETR codes (other than the title code 0) of one type; none when a type or
// code could not be read.
std::optional<std::vector<std::int64_t>> parm_codes(const Table& par, std::int64_t type) {
    View v(par);
    int ti = v.index("PARM_TYPE"), ci = v.index("PARM_CODE");
    std::vector<std::int64_t> out;
    for (std::size_t r = 0; r < par.size(); ++r) {
        if (v.bad(r, ti) || v.bad(r, ci)) return std::nullopt;
        if (v.whole(r, ti) == type && v.whole(r, ci) != 0) out.push_back(v.whole(r, ci));
    }
    std::sort(out.begin(), out.end());
    return out;
}


// The references of one file's records to the values of other files, checked in one
// pass over the records (a file of a million cams is read once, not once per field).
// Each rule keeps its own faults; they are listed rule after rule, in the order given.
class References {
public:
    explicit References(const Table& from) : v_(from) {}

    // Every field `name` (skipping 0 when skip_zero, and records whose field `flag` is 0
    // or unreadable, when a flag is named) must be in `targets`; `what` words the fault.
    void whole(std::string_view name, std::optional<std::vector<std::int64_t>> targets, bool skip_zero,
               std::function<std::string(std::int64_t)> what, std::string_view flag = {}) {
        if (!targets) return;  // a target could not be read: not judged
        Rule& r = rules_.emplace_back();
        r.field = v_.index(name);
        r.flag = flag.empty() ? -1 : v_.index(flag);
        r.skip_zero = skip_zero;
        r.wholes = std::move(*targets);
        r.what_whole = std::move(what);
    }
    // Every text field `name` that is not blank must be in `targets`.
    void text(std::string_view name, const std::shared_ptr<const TextSet>& targets, std::string what,
              std::string target_file) {
        if (!targets) return;
        Rule& r = rules_.emplace_back();
        r.field = v_.index(name);
        r.texts = targets;
        r.what_text = std::move(what);
        r.target_file = std::move(target_file);
    }

    // The records of `window` (a window of the same file): the faults of rule r appended
    // to per_rule[r].
    void check_window(const Table& window, std::vector<std::vector<Fault>>& per_rule) const {
        per_rule.resize(rules_.size());
        check_rows(View(window), 0, window.size(), per_rule);
    }

    // A large file is checked by several threads, each on its own run of records; the
    // faults of each rule are listed in record order all the same.
    void check(std::vector<Fault>& faults) {
        const std::size_t n = v_.t.size();
        const std::size_t threads =
            n < kRecordsPerThread ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
        std::vector<std::vector<std::vector<Fault>>> found(threads, std::vector<std::vector<Fault>>(rules_.size()));
        auto run = [&](std::size_t k) { check_rows(v_, n * k / threads, n * (k + 1) / threads, found[k]); };
        std::vector<std::thread> running;
        for (std::size_t k = 1; k < threads; ++k) running.emplace_back(run, k);
        run(0);
        for (std::thread& th : running) th.join();
        for (std::size_t r = 0; r < rules_.size(); ++r)
            for (std::size_t k = 0; k < threads; ++k)
                faults.insert(faults.end(), std::make_move_iterator(found[k][r].begin()),
                              std::make_move_iterator(found[k][r].end()));
        rules_.clear();
    }

private:
    static constexpr std::size_t kRecordsPerThread = 65536;

    struct Rule {
        int field = 0;
        int flag = -1;
        bool skip_zero = false;
        std::vector<std::int64_t> wholes;
        std::function<std::string(std::int64_t)> what_whole;
        std::shared_ptr<const TextSet> texts;
        std::string what_text, target_file;
    };

    // Records [from, to) of v's table; the faults of rule r go to found[r].
    void check_rows(const View& v, std::size_t from, std::size_t to, std::vector<std::vector<Fault>>& found) const {
        const Table& t = v.t;
        // Of each rule, the last value found there: neighbouring cams mostly name the same
        // makes and models, and a value equal to it needs no look-up.
        struct Known {
            bool text = false, whole = false;
            std::string_view text_value;
            std::int64_t whole_value = 0;
        };
        std::vector<Known> known(rules_.size());
        for (std::size_t row = from; row < to; ++row) {
            for (std::size_t k = 0; k < rules_.size(); ++k) {
                const Rule& r = rules_[k];
                Known& kn = known[k];
                if (v.bad(row, r.field)) continue;
                if (r.texts) {
                    std::string_view x = v.text(row, r.field);
                    if (x.empty() || (kn.text && x == kn.text_value)) continue;
                    if (r.texts->count(x)) {
                        kn.text = true;
                        kn.text_value = x;
                    } else {
                        found[k].push_back(t.fault_at(row, r.field, r.what_text + " " + format_text(x) +
                                                                        " is not in " + r.target_file));
                    }
                    continue;
                }
                if (r.flag >= 0 && (v.bad(row, r.flag) || v.whole(row, r.flag) == 0)) continue;
                std::int64_t x = v.whole(row, r.field);
                if (r.skip_zero && x == 0) continue;
                if (kn.whole && x == kn.whole_value) continue;
                if (holds(r.wholes, x)) {
                    kn.whole = true;
                    kn.whole_value = x;
                } else {
                    found[k].push_back(t.fault_at(row, r.field, r.what_whole(x)));
                }
            }
        }
    }

    View v_;
    std::vector<Rule> rules_;
};

std::shared_ptr<const TextSet> text_set(std::optional<TextSet> s) {
    return s ? std::make_shared<const TextSet>(std::move(*s)) : nullptr;
}

// Unique keys compared as the key files compare them: the encoded key bytes of every
// record whose key fields could be read. Records are grouped by a hash of those bytes;
// within a group, the bytes decide.
//
// The key fields of a unique key, by field index.
std::vector<int> key_fields(const FileInfo& fi, const KeySpec& key) {
    std::vector<int> fields;
    for (const KeySegment& seg : key.segments) fields.push_back(fi.field_at(seg.offset));
    return fields;
}

// The keys of rows [0, t.size()) of t into `keys` (rows numbered from t.first_record).
void collect_keys(const Table& t, const KeySpec& key, StreamedFaults::Keys& keys) {
    const std::vector<int> fields = key_fields(*t.file, key);
    const std::size_t len = keyed::encoded_length(key);
    keys.length = len;
    keys.bytes.reserve(keys.bytes.size() + t.size() * len);
    for (std::size_t r = 0; r < t.size(); ++r) {
        bool skip = false;
        for (int f : fields)
            if (f >= 0 && t.bad(r, f)) skip = true;
        if (skip) continue;
        const std::size_t at = keys.bytes.size();
        keys.bytes.resize(at + len);
        keyed::encode_key(key, t.record(r), keys.bytes.data() + at);
        keys.rows.push_back(static_cast<std::uint32_t>(t.first_record + r));
    }
}

// Runs job(0) .. job(n - 1) on up to `threads` threads, each taking the next job.
void run_parallel(std::size_t n, std::size_t threads, const std::function<void(std::size_t)>& job) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < n;) job(i);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < std::min(threads, n); ++t) pool.emplace_back(work);
    work();
    for (std::thread& th : pool) th.join();
}

// An entry of a unique key beside the hash of its bytes.
struct HashedEntry {
    std::uint64_t hash;
    std::uint32_t entry;
};

// The faults of records whose key repeats one of an earlier record, in record order.
// Entries are grouped by a hash of their bytes: a large file's entries go into parts by
// the hash's top bits, each part judged apart, side by side.
void judge_keys(const Table& t, const KeySpec& key, const StreamedFaults::Keys& keys, std::vector<Fault>& faults) {
    const std::vector<int> fields = key_fields(*t.file, key);
    const std::size_t len = keys.length;
    const std::size_t n = keys.rows.size();
    auto at = [&](std::uint32_t i) { return keys.bytes.data() + std::size_t{i} * len; };
    const std::size_t threads = n < 65536 ? 1 : std::min<std::size_t>(16, usable_processors());
    const int bits = threads == 1 ? 0 : 6;
    const std::size_t parts = std::size_t{1} << bits;
    auto part_of = [&](std::uint64_t h) { return bits == 0 ? 0 : static_cast<std::size_t>(h >> (64 - bits)); };
    // Left unset when made: the threads that fill them touch their pages first, side by side.
    auto hashes = std::make_unique_for_overwrite<std::uint64_t[]>(n);
    const std::size_t slices = threads * 4;
    // counts[s][p]: entries of slice s in part p, then where they go.
    std::vector<std::vector<std::size_t>> counts(slices, std::vector<std::size_t>(parts, 0));
    run_parallel(slices, threads, [&](std::size_t sl) {
        for (std::size_t i = n * sl / slices; i < n * (sl + 1) / slices; ++i) {
            const auto e = static_cast<std::uint32_t>(i);
            hashes[i] = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(at(e)), len));
            ++counts[sl][part_of(hashes[i])];
        }
    });
    std::vector<std::size_t> first(parts + 1, 0);
    for (std::size_t p = 0, sum = 0; p < parts; ++p) {
        first[p] = sum;
        for (std::size_t sl = 0; sl < slices; ++sl) {
            const std::size_t c = counts[sl][p];
            counts[sl][p] = sum;
            sum += c;
        }
        first[p + 1] = sum;
    }
    const auto order = std::make_unique_for_overwrite<HashedEntry[]>(n);
    run_parallel(slices, threads, [&](std::size_t sl) {
        for (std::size_t i = n * sl / slices; i < n * (sl + 1) / slices; ++i)
            order[counts[sl][part_of(hashes[i])]++] = {hashes[i], static_cast<std::uint32_t>(i)};
    });
    hashes.reset();
    // (record, the first record with its value), in record order.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> found(parts);
    run_parallel(parts, threads, [&](std::size_t p) {
        // A part's entries come in record order: each goes into a table of open
        // addressing by its hash, unless an entry of the same bytes is there already,
        // which is then the first record with its value.
        const HashedEntry* const from = order.get() + first[p];
        const std::size_t count = first[p + 1] - first[p];
        std::size_t slots = 16;
        while (slots < 2 * count) slots *= 2;
        constexpr std::uint32_t empty = ~std::uint32_t{0};
        std::vector<std::uint32_t> table(slots, empty);  // an index into the part's entries
        for (std::size_t i = 0; i < count; ++i) {
            const HashedEntry& h = from[i];
            for (std::size_t sl = h.hash & (slots - 1);; sl = (sl + 1) & (slots - 1)) {
                const std::uint32_t f = table[sl];
                if (f == empty) {
                    table[sl] = static_cast<std::uint32_t>(i);
                    break;
                }
                if (from[f].hash == h.hash && std::memcmp(at(from[f].entry), at(h.entry), len) == 0) {
                    found[p].emplace_back(keys.rows[h.entry], keys.rows[from[f].entry]);
                    break;
                }
            }
        }
    });
    std::vector<std::pair<std::uint32_t, std::uint32_t>> repeats;
    for (auto& f : found) repeats.insert(repeats.end(), f.begin(), f.end());
    std::sort(repeats.begin(), repeats.end());
    for (const auto& [r, first_row] : repeats)
        faults.push_back(t.fault_at(r, fields.empty() ? -1 : fields.front(),
                                    "key " + key.name + " must be unique; " + t.where(first_row) +
                                        " has the same value"));
}

void check_unique_keys(const Table& t, std::vector<Fault>& faults) {
    for (const KeySpec& key : t.file->spec.keys) {
        if (!key.unique) continue;
        StreamedFaults::Keys keys;
        collect_keys(t, key, keys);
        judge_keys(t, key, keys, faults);
    }
}

// The same over keys collected a window at a time.
void check_streamed_keys(const Table& t, const StreamedFaults& found, std::vector<Fault>& faults) {
    std::size_t k = 0;
    for (const KeySpec& key : t.file->spec.keys)
        if (key.unique && k < found.keys.size()) judge_keys(t, key, found.keys[k++], faults);
}

// The number formats of messages about references.
std::function<std::string(std::int64_t)> numbered(const char* what, const char* file) {
    return [what, file](std::int64_t x) { return std::string(what) + " " + std::to_string(x) + " is not in " + file; };
}
std::function<std::string(std::int64_t)> parm(const char* what, int type) {
    return [what, type](std::int64_t x) {
        return std::string(what) + " " + std::to_string(x) + " is not a PARAMETR type-" + std::to_string(type) +
               " code";
    };
}

// The rules of the cams' references: model, lifter type, duration class, kit and
// optional parts, cautions.
void cam_references(const Catalogue& cat, References& refs) {
    const Table& mod = cat.table("ENGMODL");
    const Table& dur = cat.table("DURATION");
    const Table& par = cat.table("PARAMETR");
    const Table& oth = cat.table("OTHRPART");
    const Table& war = cat.table("WARNINGS");
    if (mod.present) refs.whole("MODEL_NO", View(mod).wholes("MODEL_NO"), false, numbered("model", "ENGMODL"));
    if (par.present) refs.whole("LIFTER_CODE", parm_codes(par, 3), false, parm("lifter code", 3));
    if (dur.present) refs.whole("DURATION", View(dur).wholes("DURATION"), false, numbered("duration class", "DURATION"));
    if (oth.present) {
        auto parts = text_set(View(oth).texts("PART_NO"));
        for (int k = 1; k <= 5; ++k) refs.text("KIT_PART_" + std::to_string(k), parts, "part", "OTHRPART");
        for (int k = 1; k <= 10; ++k) refs.text("OPT_PART_" + std::to_string(k), parts, "part", "OTHRPART");
    }
    if (war.present) {
        auto codes = text_set(View(war).texts("WARN_CODE"));
        for (int k = 1; k <= 5; ++k) refs.text("WARN_CODE_" + std::to_string(k), codes, "caution code", "WARNINGS");
    }
}

}  // namespace

WindowCheck cam_reference_checks(const Catalogue& cat) {
    auto refs = std::make_shared<References>(cat.table("CAMFILE"));
    cam_references(cat, *refs);
    return [refs](const Table& window, StreamedFaults& found) { refs->check_window(window, found.refs); };
}

WindowCheck unique_key_collector(const FileInfo& fi) {
    return [&fi](const Table& window, StreamedFaults& found) {
        std::size_t k = 0;
        for (const KeySpec& key : fi.spec.keys) {
            if (!key.unique) continue;
            if (found.keys.size() <= k) found.keys.resize(k + 1);
            collect_keys(window, key, found.keys[k++]);
        }
    };
}

void check_catalogue(const Catalogue& cat, std::vector<Fault>& faults) {
    const StreamedFaults* streamed = cat.streamed.get();
    auto is_streamed = [&](const Table& t) { return streamed && t.file->name == streamed->file; };
    for (const Table& t : cat.tables) {
        if (!t.present) continue;
        if (is_streamed(t))
            check_streamed_keys(t, *streamed, faults);
        else
            check_unique_keys(t, faults);
    }

    const Table& mak = cat.table("ENGMAKE");
    const Table& mod = cat.table("ENGMODL");
    const Table& cid = cat.table("CIDRANGE");
    const Table& use = cat.table("USAGE");
    const Table& dur = cat.table("DURATION");
    const Table& par = cat.table("PARAMETR");
    const Table& cam = cat.table("CAMFILE");
    const Table& mes = cat.table("MESSAGES");
    const Table& tec = cat.table("TECHNOTE");
    const Table& top = cat.table("TOPIC");

    // Models: maker, lifter types, the divisor of the displacements.
    if (mod.present) {
        References refs(mod);
        if (mak.present) refs.whole("MFR_NO", View(mak).wholes("MFR_NO"), false, numbered("maker", "ENGMAKE"));
        if (par.present) {
            auto lifters = parm_codes(par, 3);
            for (int k = 1; k <= 5; ++k)
                refs.whole("PARM_CODE_" + std::to_string(k), lifters, true, parm("lifter code", 3));
        }
        refs.check(faults);
        View v(mod);
        // A divisor of 0 leaves every displacement out of every range, also one typed
        // for a model that lists none.
        int div = v.index("DISP_DIVISOR");
        for (std::size_t r = 0; r < mod.size(); ++r)
            if (!v.bad(r, div) && v.whole(r, div) == 0)
                faults.push_back(mod.fault_at(r, div, "divisor 0: the displacements cannot be converted"));
    }

    // Duration rows: range, usage, and the parameter codes their limits name.
    if (dur.present) {
        References refs(dur);
        if (cid.present)
            refs.whole("CID_RANGE", View(cid).wholes("RANGE_NO"), false, numbered("displacement range", "CIDRANGE"));
        if (use.present) refs.whole("USAGE_NO", View(use).wholes("USAGE_NO"), false, numbered("usage", "USAGE"));
        if (par.present) {
            struct Limit {
                const char* flag;
                const char* low;
                const char* high;
                const char* what;
                int type;
            };
            const Limit limits[] = {{"CARB_FLAG", "CARB_MIN", "CARB_MAX", "carburettor code", 1},
                                    {"INTAKE_FLAG", "INTAKE_MIN", "INTAKE_MAX", "intake code", 2},
                                    {"EXHAUST_FLAG", "EXHAUST_MIN", "EXHAUST_MAX", "exhaust code", 4}};
            for (const Limit& l : limits) {
                auto codes = parm_codes(par, l.type);
                refs.whole(l.low, codes, false, parm(l.what, l.type), l.flag);
                refs.whole(l.high, codes, false, parm(l.what, l.type), l.flag);
            }
        }
        refs.check(faults);
    }

    // Cams: model, lifter type, duration class, kit and optional parts, cautions.
    if (cam.present && is_streamed(cam)) {
        for (const std::vector<Fault>& rule : streamed->refs) faults.insert(faults.end(), rule.begin(), rule.end());
    } else if (cam.present) {
        References refs(cam);
        cam_references(cat, refs);
        refs.check(faults);
    }

    // Notes: topic.
    if (tec.present && top.present) {
        References refs(tec);
        refs.whole("TOPIC_NO", View(top).wholes("TOPIC_NO"), false, numbered("topic", "TOPIC"));
        refs.check(faults);
    }

    // The parameter table holds 50 entries; the program drops the rows beyond.
    if (par.present && par.size() > kParmTableEntries)
        faults.push_back(par.fault_at(kParmTableEntries, -1,
                                      "PARAMETR holds " + std::to_string(par.size()) +
                                          " records; the parameter table takes " + std::to_string(kParmTableEntries)));

    // The messages the program reads by number.
    if (mes.present) {
        auto have = View(mes).wholes("MSG_NO");
        std::vector<std::int64_t> needed;
        for (int n = 1; n <= 20; ++n) needed.push_back(n);
        for (int n = 30; n <= 41; ++n) needed.push_back(n);
        needed.push_back(48);
        needed.push_back(49);
        for (std::int64_t n : needed)
            if (have && !holds(*have, n)) faults.push_back({mes.source, 0, 0, 0, "MSG_NO", "message " + std::to_string(n) + " is missing"});
    }

    check_values(cat, faults);
    check_selections(cat, faults);
}

}  // namespace rs::tools
