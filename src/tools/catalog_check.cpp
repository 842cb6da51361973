// The checks across records and files: unique keys, references between the files, the
// size of the parameter table and the messages the program reads by number.
#include <map>
#include <optional>
#include <stdexcept>
#include <set>

#include "tools/catalog.h"
#include "tools/cell_values.h"

namespace rs::tools {

namespace {

// Exactly this many parameter rows pass. With 51 rows, one fault is reported, placed on the row at
// index 50, the first that does not fit.
constexpr std::size_t kParmTableEntries = 50;

// Only trailing blanks go, so values from text fields of different widths compare equal: "AB  "
// and "AB" both give "AB". Leading blanks stay and count as a difference. A field of blanks
// becomes empty, which refer_text reads as no reference.
std::string clip(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Field access by column name over one table.
struct View {
    // A view only refers to the table and its file description, so the table must outlive it and
    // must have its file pointer set.
    const Table& t;
    const FileInfo& fi;
    explicit View(const Table& table) : t(table), fi(*table.file) {}

    int index(std::string_view name) const {
        int i = fi.field_index(name);
        // The names come from the checks themselves and not from the catalogue's contents, so an
        // unknown one is thrown as a program error and does not join the fault list.
        if (i < 0) throw std::logic_error("no field " + std::string(name) + " in " + fi.name);
        return i;
    }
    // Ask this before whole or text: a source cell that could not be read leaves its blank value
    // in the bytes, which would pass for a genuine 0 or empty text.
    bool bad(const Row& r, int i) const { return r.bad[static_cast<std::size_t>(i)]; }
    std::int64_t whole(const Row& r, int i) const {
        return get_whole(fi, fi.fields[static_cast<std::size_t>(i)], r.bytes.data());
    }
    std::string text(const Row& r, int i) const {
        return clip(get_text(fi, fi.fields[static_cast<std::size_t>(i)], r.bytes.data()));
    }
    // The values of a field over all rows; none when a value could not be read (a
    // reference to it could then be a fault or not: it is not judged).
    std::optional<std::set<std::int64_t>> wholes(std::string_view name) const {
        std::set<std::int64_t> out;
        int i = index(name);
        for (const Row& r : t.rows) {
            if (bad(r, i)) return std::nullopt;
            out.insert(whole(r, i));
        }
        // A table without rows gives an empty set, which differs from none: every reference into
        // it is then reported as not found.
        return out;
    }
    std::optional<std::set<std::string>> texts(std::string_view name) const {
        std::set<std::string> out;
        int i = index(name);
        for (const Row& r : t.rows) {
            if (bad(r, i)) return std::nullopt;
            out.insert(text(r, i));
        }
        return out;
    }
};

// The PARAMETR codes (other than the title code 0) of one type; none when a type or
// code could not be read.
std::optional<std::set<std::int64_t>> parm_codes(const Table& par, std::int64_t type) {
    View v(par);
    int ti = v.index("PARM_TYPE"), ci = v.index("PARM_CODE");
    std::set<std::int64_t> out;
    for (const Row& r : par.rows) {
        // This test comes before the comparison with the type, so one unreadable type or code in a
        // row of another type also gives none, and the callers then judge no reference.
        if (v.bad(r, ti) || v.bad(r, ci)) return std::nullopt;
        // Because code 0 never enters the set, a field that refers to it is a fault unless the
        // caller asks for zeros to be skipped.
        if (v.whole(r, ti) == type && v.whole(r, ci) != 0) out.insert(v.whole(r, ci));
    }
    return out;
}

// Every field `name` of `from` (skipping 0 when skip_zero, and rows `when` rejects)
// must be in `targets`; `what` makes the message from the value.
template <typename When, typename What>
void refer_whole(const Table& from, std::string_view name, const std::optional<std::set<std::int64_t>>& target_set,
                 bool skip_zero, When when, What what, std::vector<Fault>& faults) {
    if (!target_set) return;
    const std::set<std::int64_t>& targets = *target_set;
    View v(from);
    int i = v.index(name);
    for (const Row& r : from.rows) {
        // The bad test covers only the field referred from. A condition that reads another field,
        // such as a flag, has to test that field itself.
        if (v.bad(r, i) || !when(r)) continue;
        std::int64_t x = v.whole(r, i);
        if (skip_zero && x == 0) continue;
        // With targets 1, 2 and 5, the value 5 passes and 3 is reported at its own cell. Each row
        // is judged alone, so a wrong value used in ten rows gives ten faults.
        if (!targets.count(x)) faults.push_back(from.fault_at(r, i, what(x)));
    }
}

void refer_text(const Table& from, std::string_view name, const std::optional<std::set<std::string>>& target_set,
                const std::string& what, const std::string& target_file, std::vector<Fault>& faults) {
    if (!target_set) return;
    const std::set<std::string>& targets = *target_set;
    View v(from);
    int i = v.index(name);
    for (const Row& r : from.rows) {
        if (v.bad(r, i)) continue;
        std::string x = v.text(r, i);
        // Blank means that the slot is not used, so there is no switch for it as there is for
        // zeros in refer_whole.
        if (x.empty()) continue;
        if (!targets.count(x))
            faults.push_back(from.fault_at(r, i, what + " " + format_text(x) + " is not in " + target_file));
    }
}

auto always = [](const Row&) { return true; };

// Record numbers start at 1 in rows from data files and are 0 in rows from sources, so the number
// itself tells which kind of place to name.
std::string where(const Row& r) {
    return r.record > 0 ? "record " + std::to_string(r.record) : "line " + std::to_string(r.line);
}

void check_unique_keys(const Table& t, std::vector<Fault>& faults) {
    const FileInfo& fi = *t.file;
    for (const KeySpec& key : fi.spec.keys) {
        // Keys that allow duplicates have nothing to check here.
        if (!key.unique) continue;
        std::vector<int> fields;
        // The key is described by byte offsets, while faults and the bad marks go by field index,
        // so each segment is traced back to its field. A negative index is passed over below.
        for (const KeySegment& seg : key.segments) fields.push_back(fi.field_at(seg.offset));
        std::map<std::string, const Row*> seen;
        for (const Row& r : t.rows) {
            bool skip = false;
            for (int f : fields)
                if (f >= 0 && r.bad[static_cast<std::size_t>(f)]) skip = true;
            // Two unreadable cells would both hold the same blank value and be reported as
            // duplicates of each other, so such rows are left out.
            if (skip) continue;
            // The raw bytes of the segments are joined in key order and compared exactly. Each
            // segment has a fixed length, so two different keys cannot join into the same string,
            // and zero bytes are kept.
            std::string value;
            for (const KeySegment& seg : key.segments)
                value.append(reinterpret_cast<const char*>(r.bytes.data()) + seg.offset, seg.length);
            // The first row with a value stays in the map. If rows 2, 5 and 9 share a key, the
            // faults fall on 5 and 9 and both name 2.
            auto [it, fresh] = seen.emplace(value, &r);
            if (!fresh)
                faults.push_back(t.fault_at(r, fields.empty() ? -1 : fields.front(),
                                            "key " + key.name + " must be unique; " + where(*it->second) +
                                                " has the same value"));
        }
    }
}

}  // namespace

// Faults are appended and nothing in the catalogue changes. References are checked only when both
// tables are present; otherwise one missing file would bring a fault for every row that refers to
// it.
void check_catalogue(const Catalogue& cat, std::vector<Fault>& faults) {
    for (const Table& t : cat.tables)
        if (t.present) check_unique_keys(t, faults);

    const Table& mak = cat.table("ENGMAKE");
    const Table& mod = cat.table("ENGMODL");
    const Table& cid = cat.table("CIDRANGE");
    const Table& use = cat.table("USAGE");
    const Table& dur = cat.table("DURATION");
    const Table& par = cat.table("PARAMETR");
    const Table& cam = cat.table("CAMFILE");
    const Table& oth = cat.table("OTHRPART");
    const Table& war = cat.table("WARNINGS");
    const Table& mes = cat.table("MESSAGES");
    const Table& tec = cat.table("TECHNOTE");
    const Table& top = cat.table("TOPIC");
    // The returned function keeps the bare pointers, so the arguments must be string literals or
    // text that lives as long as the check.
    auto numbered = [](const char* what, const char* file) {
        return [what, file](std::int64_t x) { return std::string(what) + " " + std::to_string(x) + " is not in " + file; };
    };
    auto parm = [](const char* what, int type) {
        return [what, type](std::int64_t x) {
            return std::string(what) + " " + std::to_string(x) + " is not a PARAMETR type-" + std::to_string(type) +
                   " code";
        };
    };

    // Models: maker, lifter types, the divisor of the displacements.
    if (mod.present) {
        if (mak.present) refer_whole(mod, "MFR_NO", View(mak).wholes("MFR_NO"), false, always, numbered("maker", "ENGMAKE"), faults);
        if (par.present) {
            // The set is built once and serves all five lifter fields, where a 0 is an empty slot
            // and is skipped.
            auto lifters = parm_codes(par, 3);
            for (int k = 1; k <= 5; ++k)
                refer_whole(mod, "PARM_CODE_" + std::to_string(k), lifters, true, always, parm("lifter code", 3), faults);
        }
        View v(mod);
        // DISP_1 alone decides whether a divisor is needed: divisor 0 with DISP_1 0 passes, and
        // divisor 0 with DISP_1 350 is a fault on the divisor's cell.
        int div = v.index("DISP_DIVISOR"), first = v.index("DISP_1");
        for (const Row& r : mod.rows)
            if (!v.bad(r, div) && !v.bad(r, first) && v.whole(r, div) == 0 && v.whole(r, first) != 0)
                faults.push_back(mod.fault_at(r, div, "divisor 0: the displacements cannot be converted"));
    }

    // Duration rows: range, usage, and the parameter codes their limits name.
    if (dur.present) {
        if (cid.present)
            refer_whole(dur, "CID_RANGE", View(cid).wholes("RANGE_NO"), false, always,
                        numbered("displacement range", "CIDRANGE"), faults);
        if (use.present)
            refer_whole(dur, "USAGE_NO", View(use).wholes("USAGE_NO"), false, always, numbered("usage", "USAGE"), faults);
        if (par.present) {
            View v(dur);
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
                int flag = v.index(l.flag);
                // Limits count only when their flag is set. With CARB_FLAG 0, a CARB_MIN of 9 is
                // ignored; with CARB_FLAG 1, 9 must be a type-1 code, and 0 is a fault too. An
                // unreadable flag leaves the limits unjudged.
                auto tested = [&v, flag](const Row& r) { return !v.bad(r, flag) && v.whole(r, flag) != 0; };
                auto codes = parm_codes(par, l.type);
                refer_whole(dur, l.low, codes, false, tested, parm(l.what, l.type), faults);
                refer_whole(dur, l.high, codes, false, tested, parm(l.what, l.type), faults);
            }
        }
    }

    // Cams: model, lifter type, duration class, kit and optional parts, cautions.
    if (cam.present) {
        if (mod.present) refer_whole(cam, "MODEL_NO", View(mod).wholes("MODEL_NO"), false, always, numbered("model", "ENGMODL"), faults);
        // Unlike the lifter fields of a model, this one may not be 0: zeros are not skipped and
        // the set never holds 0.
        if (par.present) refer_whole(cam, "LIFTER_CODE", parm_codes(par, 3), false, always, parm("lifter code", 3), faults);
        if (dur.present)
            refer_whole(cam, "DURATION", View(dur).wholes("DURATION"), false, always,
                        numbered("duration class", "DURATION"), faults);
        if (oth.present) {
            // The part numbers are gathered once for the fifteen kit and optional fields. One
            // unreadable part number gives none, and all fifteen checks then return at once.
            auto parts = View(oth).texts("PART_NO");
            for (int k = 1; k <= 5; ++k) refer_text(cam, "KIT_PART_" + std::to_string(k), parts, "part", "OTHRPART", faults);
            for (int k = 1; k <= 10; ++k) refer_text(cam, "OPT_PART_" + std::to_string(k), parts, "part", "OTHRPART", faults);
        }
        if (war.present) {
            auto codes = View(war).texts("WARN_CODE");
            for (int k = 1; k <= 5; ++k)
                refer_text(cam, "WARN_CODE_" + std::to_string(k), codes, "caution code", "WARNINGS", faults);
        }
    }

    // Notes: topic.
    if (tec.present && top.present)
        refer_whole(tec, "TOPIC_NO", View(top).wholes("TOPIC_NO"), false, always, numbered("topic", "TOPIC"), faults);

    // The parameter table holds 50 entries; the program drops the rows beyond.
    if (par.present && par.rows.size() > kParmTableEntries)
        faults.push_back(par.fault_at(par.rows[kParmTableEntries], -1,
                                      "PARAMETR holds " + std::to_string(par.rows.size()) +
                                          " records; the parameter table takes " + std::to_string(kParmTableEntries)));

    // The messages the program reads by number.
    if (mes.present) {
        // One unreadable number leaves this empty and no message is reported missing, since the
        // unread one could be any of them.
        auto have = View(mes).wholes("MSG_NO");
        std::vector<std::int64_t> needed;
        // The needed numbers are 1 to 20, 30 to 41, 48 and 49, 34 in all. Gaps such as 21 to 29
        // may be absent without a fault.
        for (int n = 1; n <= 20; ++n) needed.push_back(n);
        for (int n = 30; n <= 41; ++n) needed.push_back(n);
        needed.push_back(48);
        needed.push_back(49);
        for (std::int64_t n : needed)
            if (have && !have->count(n)) faults.push_back({mes.source, 0, 0, 0, "MSG_NO", "message " + std::to_string(n) + " is missing"});
    }
}

}  // namespace rs::tools
