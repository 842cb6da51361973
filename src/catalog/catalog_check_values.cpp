// check_values: every number of the catalogue is one the program can show and use. A
// number must fit every picture a screen or the report shows it with (or, for a limit,
// the picture of the answer it is compared with), as their declarations give them
// (shown_fields), and lie where it means something: no negative lift, duration, angle,
// ratio, weight, diameter, displacement or engine speed; switches 0 or 1; classes, types
// and codes among those the program uses; a lowest engine speed at or below the highest;
// and each cam within the tolerance of its own duration class, or the catalogue holds a
// cam its own class can never choose. Two vehicle rows of one weight or two tyre rows of
// one size that disagree are faults, as the worksheet would give one answer when a
// weight or diameter is typed and another when it is picked from the list. Each fault
// names the cell and the values allowed there.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>

#include "catalog/catalog.h"
#include "catalog/cell_values.h"
#include "catalog/shown_fields.h"

namespace rs::tools {

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();
constexpr std::size_t kRecordsPerThread = 65536;

// Where a number means something: at least `low` (more than `low` when `above`), at
// most `high`; `why` says what a number outside means at the counter.
struct Meaning {
    const char* file;
    const char* column;
    const char* what;
    double low;
    bool above;
    double high;
    const char* why;
    const char* flag = nullptr;  // a limit of a test: judged only while its switch is on
};

const char* const kNegative = "it means nothing below 0";

std::vector<Meaning> meanings() {
    std::vector<Meaning> m = {
        {"ENGMAKE", "MFR_NO", "maker number", 0, false, kNone, kNegative},
        {"ENGMODL", "MODEL_NO", "model number", 0, false, kNone, kNegative},
        {"ENGMODL", "ROCKER_RATIO", "rocker ratio", 0, true, kNone,
         "the lift is shown with a ratio, and 0 or less is none"},
        {"CIDRANGE", "LOW_CID", "displacement bound", 0, false, kNone, "a displacement is never negative"},
        {"CIDRANGE", "HIGH_CID", "displacement bound", 0, false, kNone, "a displacement is never negative"},
        {"USAGE", "USAGE_NO", "usage number", 0, false, kNone, kNegative},
        {"DURATION", "DURATION", "duration class", 0, false, kNone, "a duration is never negative"},
        {"DURATION", "RPM_MIN", "engine speed limit", 0, false, kNone, "an engine speed is never negative"},
        {"DURATION", "RPM_MAX", "engine speed limit", 0, false, kNone, "an engine speed is never negative"},
        {"DURATION", "STALL_MIN", "stall limit", 0, false, kNone, "a stall speed is never negative", "STALL_FLAG"},
        {"DURATION", "STALL_MAX", "stall limit", 0, false, kNone, "a stall speed is never negative", "STALL_FLAG"},
        {"DURATION", "COMP_MIN", "compression limit", 0, false, kNone, "a compression ratio is never negative",
         "COMP_FLAG"},
        {"DURATION", "COMP_MAX", "compression limit", 0, false, kNone, "a compression ratio is never negative",
         "COMP_FLAG"},
        {"PARAMETR", "PARM_CODE", "parameter code", 0, false, kNone, kNegative},
        {"PARAMETR", "PARM_SUB", "sub-code", 0, false, kNone, kNegative},
        {"CAMFILE", "DURATION", "duration class", 0, false, kNone, "a duration is never negative"},
        {"CAMFILE", "RPM_LOW", "lowest engine speed", 0, false, kNone, "an engine speed is never negative"},
        {"CAMFILE", "RPM_HIGH", "highest engine speed", 0, false, kNone, "an engine speed is never negative"},
        {"CAMFILE", "INT_ADV_DUR", "intake advertised duration", 0, false, kNone, "a duration is never negative"},
        {"CAMFILE", "EXH_ADV_DUR", "exhaust advertised duration", 0, false, kNone, "a duration is never negative"},
        {"CAMFILE", "INT_DUR_050", "intake duration at .050", 0, false, kNone, "a duration is never negative"},
        {"CAMFILE", "EXH_DUR_050", "exhaust duration at .050", 0, false, kNone, "a duration is never negative"},
        {"CAMFILE", "INT_LIFT", "intake lift", 0, false, kNone, "a lift is never negative"},
        {"CAMFILE", "EXH_LIFT", "exhaust lift", 0, false, kNone, "a lift is never negative"},
        {"CAMFILE", "LOBE_SEP", "lobe separation angle", 0, false, kNone, "an angle is never negative"},
        {"TIREDIAM", "DIAMETER", "tyre diameter", 0, true, kNone, "a tyre of no diameter gives no engine speed"},
        {"VEHWEIGH", "WEIGHT", "vehicle weight", 0, true, kNone, "a vehicle always weighs something"},
        {"CONFIG", "CONFIG_DUR_LIMIT", "tolerance", 0, false, kNone,
         "below 0 a cam of exactly the requested class is refused"},
        {"CONFIG", "CONFIG_TIRE_MIN", "tyre limit", 0, false, kNone, "a diameter is never negative"},
        {"CONFIG", "CONFIG_TIRE_MAX", "tyre limit", 0, false, kNone, "a diameter is never negative"},
        {"CONFIG", "CONFIG_GEAR_RATIO", "gear ratio", 0, true, kNone, "it is put in for an answer of 0"},
        {"CONFIG", "CONFIG_COMP_RATIO", "compression ratio", 0, true, kNone, "it is put in for an answer of 0"},
        {"CONFIG", "CONFIG_STALL_RPM", "stall speed", 0, true, kNone, "it is put in for an answer of 0"},
        {"TECHNOTE", "TOPIC_NO", "topic number", 0, false, kNone, kNegative},
        {"TECHNOTE", "NOTE_NO", "note number", 0, false, kNone, kNegative},
        {"RECNUM", "LAST_NO", "selection counter", 0, false, kNone, "the counter never hands out a number below 1"},
    };
    for (int k = 1; k <= 10; ++k) {
        static const std::string columns[10] = {"DISP_1", "DISP_2", "DISP_3", "DISP_4", "DISP_5",
                                                "DISP_6", "DISP_7", "DISP_8", "DISP_9", "DISP_10"};
        m.push_back({"ENGMODL", columns[k - 1].c_str(), "displacement", 0, false, kNone,
                     "a displacement is never negative (0 is an empty slot)"});
    }
    return m;
}

// Numbers that must be one of a few: switches and the classes and types the program uses.
struct OneOf {
    const char* file;
    const char* column;
    const char* what;
    std::vector<std::int64_t> allowed;
    const char* why;
};

const std::vector<OneOf>& one_ofs() {
    static const std::vector<OneOf> list = {
        {"DURATION", "STALL_FLAG", "switch", {0, 1}, "a test is on (1) or off (0)"},
        {"DURATION", "CARB_FLAG", "switch", {0, 1}, "a test is on (1) or off (0)"},
        {"DURATION", "INTAKE_FLAG", "switch", {0, 1}, "a test is on (1) or off (0)"},
        {"DURATION", "COMP_FLAG", "switch", {0, 1}, "a test is on (1) or off (0)"},
        {"DURATION", "EXHAUST_FLAG", "switch", {0, 1}, "a test is on (1) or off (0)"},
        {"PARAMETR", "PARM_TYPE", "parameter type", {1, 2, 3, 4},
         "the lists are of types 1 to 4 (carburettor, intake, lifter, exhaust)"},
        {"VEHWEIGH", "WEIGHT_CLASS", "weight class", {1, 2, 3}, "the worksheet knows classes 1 (light), 2 and 3 (heavy)"},
        {"CONFIG", "CONFIG_ASK_MAIL", "switch", {0, 1}, "the mailing question is asked for 1 only"},
        {"CONFIG", "CONFIG_SAVE_HIST", "switch", {0, 1}, "the history is kept for 1 only"},
        {"CONFIG", "CONFIG_PAGE_EJECT", "switch", {0, 1}, "the page is ejected for 1 only"},
    };
    return list;
}

struct Access {
    const Table& t;
    explicit Access(const Table& table) : t(table) {}
    int index(std::string_view name) const {
        int i = t.file->field_index(name);
        if (i < 0) throw std::logic_error("no field " + std::string(name) + " in " + t.file->name);
        return i;
    }
    const FieldInfo& field(int i) const { return t.file->fields[static_cast<std::size_t>(i)]; }
    bool bad(std::size_t r, int i) const { return t.bad(r, i); }
    // The field's value as a number (a DECIMAL with its places).
    double number(std::size_t r, int i) const {
        const FieldInfo& f = field(i);
        switch (f.kind) {
            case FieldKind::Real: return get_real(*t.file, f, t.record(r));
            case FieldKind::Decimal: {
                std::int64_t scaled = 0;
                get_decimal(*t.file, f, t.record(r), scaled);
                return static_cast<double>(scaled) / std::pow(10.0, f.places);
            }
            default: return static_cast<double>(get_whole(*t.file, f, t.record(r)));
        }
    }
    std::string shown(std::size_t r, int i) const {
        const FieldInfo& f = field(i);
        if (f.kind == FieldKind::Decimal) {
            std::int64_t scaled = 0;
            get_decimal(*t.file, f, t.record(r), scaled);
            return format_decimal(scaled, f.places);
        }
        if (f.kind == FieldKind::Real) return format_real(number(r, i));
        return std::to_string(get_whole(*t.file, f, t.record(r)));
    }
    std::string text(std::size_t r, int i) const {
        std::string s = get_text(*t.file, field(i), t.record(r));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

// The largest value a number picture shows (999 for "zz9", 9.999 for "9.999").
double picture_top(const Picture& p) {
    return (std::pow(10.0, p.int_digits() + p.decimals()) - 1) / std::pow(10.0, p.decimals());
}

std::string bound_text(double v, const FieldInfo& f) {
    if (f.kind == FieldKind::Decimal) return format_decimal(std::llround(v * std::pow(10.0, f.places)), f.places);
    return format_real(v);
}

// The numbers allowed in a field, in words: "0 to 9.999", "1 to 99999", "more than 0, up
// to 9.99", "0 or more".
std::string range_text(double low, bool above, double high, const FieldInfo& f) {
    if (above && f.kind == FieldKind::Whole) low += 1, above = false;
    if (above && f.kind == FieldKind::Decimal) low += std::pow(10.0, -f.places), above = false;
    if (high == kNone) return above ? "more than " + bound_text(low, f) : bound_text(low, f) + " or more";
    if (above) return "more than " + bound_text(low, f) + ", up to " + bound_text(high, f);
    return bound_text(low, f) + " to " + bound_text(high, f);
}

// One Meaning made ready for a table: its field, its pictures and the range they leave.
struct Rule {
    const Meaning* m = nullptr;
    int field = 0, flag = -1;
    std::vector<const ShownField*> pictures;
    // A value within these needs no look at the pictures (every picture shows it).
    double surely_low = -kNone, surely_high = kNone;
    std::string allowed;
};

Rule prepare(const Meaning& m, const Access& a) {
    Rule rule;
    rule.m = &m;
    rule.field = a.index(m.column);
    rule.flag = m.flag ? a.index(m.flag) : -1;
    const FieldInfo& f = a.field(rule.field);
    double low = m.low, high = m.high;
    for (const ShownField& s : shown_fields()) {
        if (s.file != m.file || s.column != m.column) continue;
        rule.pictures.push_back(&s);
        const double top = picture_top(s.picture), added = static_cast<double>(s.added);
        rule.surely_high = std::min(rule.surely_high, top - added);
        rule.surely_low = std::max(rule.surely_low, (s.picture.has_sign() ? -top : 0.0) - added);
        high = std::min(high, top - added);
        if (s.picture.has_sign()) low = std::max(low, -top - added);
    }
    if (f.kind == FieldKind::Whole) {
        low = std::max(low, static_cast<double>(f.min));
        high = std::min(high, static_cast<double>(f.max));
    } else if (f.kind == FieldKind::Decimal) {
        const double most = std::pow(10.0, f.digits - f.places) - std::pow(10.0, -f.places);
        low = std::max(low, -most);
        high = std::min(high, most);
    }
    rule.allowed = range_text(low, m.above, high, f);
    return rule;
}

// Why the value of the rule's field in record r is refused; empty when it is not.
std::string refused(const Rule& rule, const Access& a, std::size_t r) {
    const Meaning& m = *rule.m;
    if (a.bad(r, rule.field) || (rule.flag >= 0 && (a.bad(r, rule.flag) || a.number(r, rule.flag) == 0))) return {};
    const double v = a.number(r, rule.field);
    if (v < m.low || (m.above && v == m.low)) return m.why;
    if (v >= rule.surely_low && v <= rule.surely_high) return {};
    for (const ShownField* s : rule.pictures) {
        const double shown = v + static_cast<double>(s->added);
        if (s->picture.fits(shown)) continue;
        const std::string text = s->picture.format(shown);
        if (s->compared) return s->where + " takes answers of " + s->picture.mask() + " only, none beyond this limit";
        if (s->added != 0) return s->where + " shows the next number, " + format_real(shown) + ", as \"" + text + "\"";
        return s->where + " shows it as \"" + text + "\"";
    }
    return {};
}

// The rules of the number ranges, file by file.
const std::map<std::string_view, std::vector<const Meaning*>>& ranges_by_file() {
    static const std::vector<Meaning> all = meanings();
    static const std::map<std::string_view, std::vector<const Meaning*>> by_file = [] {
        std::map<std::string_view, std::vector<const Meaning*>> m;
        for (const Meaning& x : all) m[x.file].push_back(&x);
        return m;
    }();
    return by_file;
}

std::vector<Rule> prepare_all(const std::vector<const Meaning*>& list, const Access& a) {
    std::vector<Rule> rules;
    for (const Meaning* m : list) rules.push_back(prepare(*m, a));
    return rules;
}

// The faults of the range rules over every record of t, in record order.
void range_faults(const Table& t, const std::vector<Rule>& rules, std::vector<Fault>& faults) {
    const Access a(t);
    // A large file on several threads, each on its own run of records; the faults
    // are listed in record order all the same.
    const std::size_t n = t.size();
    const std::size_t threads =
        n < kRecordsPerThread ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::vector<Fault>> found(threads);
    auto run = [&](std::size_t k) {
        for (std::size_t r = n * k / threads; r < n * (k + 1) / threads; ++r)
            for (const Rule& rule : rules)
                if (std::string why = refused(rule, a, r); !why.empty())
                    found[k].push_back(t.fault_at(r, rule.field, std::string(rule.m->what) + " " +
                                                                     a.shown(r, rule.field) + ": allowed " +
                                                                     rule.allowed + "; " + why));
    };
    std::vector<std::thread> running;
    for (std::size_t k = 1; k < threads; ++k) running.emplace_back(run, k);
    run(0);
    for (std::thread& th : running) th.join();
    for (std::vector<Fault>& part : found)
        faults.insert(faults.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
}

void check_ranges(const Catalogue& cat, std::vector<Fault>& faults) {
    // File by file, each record once with every rule of its file: a file of a million
    // cams is read in one pass (or, read a window at a time, has been).
    for (const auto& [file, list] : ranges_by_file()) {
        const Table& t = cat.table(file);
        if (!t.present) continue;
        if (cat.streamed && cat.streamed->file == file) {
            faults.insert(faults.end(), cat.streamed->ranges.begin(), cat.streamed->ranges.end());
            continue;
        }
        range_faults(t, prepare_all(list, Access(t)), faults);
    }
    for (const OneOf& o : one_ofs()) {
        const Table& t = cat.table(o.file);
        if (!t.present) continue;
        Access a(t);
        const int i = a.index(o.column);
        std::string allowed;
        for (std::size_t k = 0; k < o.allowed.size(); ++k)
            allowed += (k == 0 ? "" : k + 1 == o.allowed.size() ? " or " : ", ") + std::to_string(o.allowed[k]);
        for (std::size_t r = 0; r < t.size(); ++r) {
            if (a.bad(r, i)) continue;
            const auto v = static_cast<std::int64_t>(a.number(r, i));
            if (std::find(o.allowed.begin(), o.allowed.end(), v) == o.allowed.end())
                faults.push_back(t.fault_at(r, i, std::string(o.what) + " " + std::to_string(v) + ": allowed " +
                                                      allowed + "; " + o.why));
        }
    }
    // The tyre types the tyre list offers.
    if (const Table& tir = cat.table("TIREDIAM"); tir.present) {
        Access a(tir);
        const int i = a.index("TIRE_TYPE");
        for (std::size_t r = 0; r < tir.size(); ++r) {
            if (a.bad(r, i)) continue;
            const std::string type = a.text(r, i);
            if (type != "E" && type != "M" && type != "R")
                faults.push_back(tir.fault_at(r, i, "tyre type \"" + format_text(type) +
                                                        "\": allowed E, M or R; the tyre list offers those three only"));
        }
    }
}

// A cam's lowest engine speed at or below its highest.
void check_cam_speeds(const Table& cam, std::vector<Fault>& faults) {
    Access a(cam);
    const int lo = a.index("RPM_LOW"), hi = a.index("RPM_HIGH");
    for (std::size_t r = 0; r < cam.size(); ++r) {
        // A negative speed is said by the range check.
        if (a.bad(r, lo) || a.bad(r, hi) || a.number(r, hi) < 0 || a.number(r, lo) <= a.number(r, hi)) continue;
        faults.push_back(cam.fault_at(r, lo, "lowest engine speed " + a.shown(r, lo) + ": allowed 0 to " +
                                                 a.shown(r, hi) + "; it is above the highest, " + a.shown(r, hi)));
    }
}

// Whether every picture of the field shows v (else the range check has said so).
bool shown_as_is(const Table& t, int field, double v) {
    const std::string& column = t.file->fields[static_cast<std::size_t>(field)].name;
    for (const ShownField& s : shown_fields())
        if (s.file == t.file->name && s.column == column && !s.picture.fits(v + static_cast<double>(s.added)))
            return false;
    return true;
}

// A cam whose intake advertised duration lies more than the tolerance above its own
// class is never chosen for a request of that class: the counter offers a custom grind
// there. That may be the maker's choice (a cam kept on file, ground to order), so it is
// only a warning that says what the counter will do.
void check_cams_reachable(const Table& cam, const Table& cfg, std::vector<Fault>& faults) {
    if (cfg.size() == 0) return;
    Access c(cfg);
    const int li = c.index("CONFIG_DUR_LIMIT");
    if (c.bad(0, li) || c.number(0, li) < 0) return;  // the tolerance itself is the fault
    const auto limit = static_cast<std::int64_t>(c.number(0, li));
    Access a(cam);
    const int cls = a.index("DURATION"), adv = a.index("INT_ADV_DUR");
    for (std::size_t r = 0; r < cam.size(); ++r) {
        if (a.bad(r, cls) || a.bad(r, adv)) continue;
        const auto klass = static_cast<std::int64_t>(a.number(r, cls));
        const auto v = static_cast<std::int64_t>(a.number(r, adv));
        if (v < 0 || v - klass <= limit || !shown_as_is(cam, adv, static_cast<double>(v))) continue;
        Fault fault = cam.fault_at(
            r, adv,
            "intake advertised duration " + std::to_string(v) + " is " + std::to_string(v - klass) +
                " over the cam's class " + std::to_string(klass) + ", beyond the tolerance CONFIG_DUR_LIMIT " +
                std::to_string(limit) + ": a request for class " + std::to_string(klass) +
                " gets a custom grind, not this cam");
        fault.warning = true;
        faults.push_back(std::move(fault));
    }
}

// Rows that share a key value the key allows to repeat, but that disagree on what the
// worksheet takes from them: the first one in key order is what a typed value finds,
// the other one only the list gives. Rows that agree are only a warning.
void check_repeats(const Table& t, const char* key_what, std::vector<int> key_fields, int value_field,
                   const char* value_what, const char* why, std::vector<Fault>& faults) {
    Access a(t);
    std::map<std::vector<std::string>, std::size_t> first;
    for (std::size_t r = 0; r < t.size(); ++r) {
        bool unread = a.bad(r, value_field);
        std::vector<std::string> key;
        for (int k : key_fields) {
            unread |= a.bad(r, k);
            key.push_back(a.field(k).kind == FieldKind::Text ? a.text(r, k) : a.shown(r, k));
        }
        if (unread) continue;
        auto [it, added] = first.emplace(key, r);
        if (added) continue;
        const std::size_t f = it->second;
        const bool agree = a.shown(f, value_field) == a.shown(r, value_field);
        Fault fault = t.fault_at(
            r, key_fields.back(),
            std::string(key_what) + " " + format_text(key.back()) + " again (" + t.where(f) + " has it)" +
                (agree ? std::string(", with the same ") + value_what + ": the list shows both"
                       : std::string(", with ") + value_what + " " + a.shown(r, value_field) + " against " +
                             a.shown(f, value_field) + ": allowed one " + value_what + " for one " + key_what + "; " +
                             why));
        fault.warning = agree;
        faults.push_back(std::move(fault));
    }
}

}  // namespace

WindowCheck cam_value_checks(const Catalogue& cat) {
    const Table& cam = cat.table("CAMFILE");
    const Table& cfg = cat.table("CONFIG");
    auto rules = std::make_shared<const std::vector<Rule>>(prepare_all(ranges_by_file().at("CAMFILE"), Access(cam)));
    return [rules, &cfg](const Table& window, StreamedFaults& found) {
        range_faults(window, *rules, found.ranges);
        check_cam_speeds(window, found.speeds);
        if (cfg.present) check_cams_reachable(window, cfg, found.reachable);
    };
}

void check_values(const Catalogue& cat, std::vector<Fault>& faults) {
    check_ranges(cat, faults);
    const Table& cam = cat.table("CAMFILE");
    if (cam.present && cat.streamed && cat.streamed->file == "CAMFILE") {
        faults.insert(faults.end(), cat.streamed->speeds.begin(), cat.streamed->speeds.end());
        faults.insert(faults.end(), cat.streamed->reachable.begin(), cat.streamed->reachable.end());
    } else if (cam.present) {
        check_cam_speeds(cam, faults);
        if (const Table& cfg = cat.table("CONFIG"); cfg.present) check_cams_reachable(cam, cfg, faults);
    }
    if (const Table& veh = cat.table("VEHWEIGH"); veh.present) {
        Access a(veh);
        check_repeats(veh, "weight", {a.index("WEIGHT")}, a.index("WEIGHT_CLASS"), "weight class",
                      "a weight typed takes the first row's class, one picked from the list either row's", faults);
    }
    if (const Table& tir = cat.table("TIREDIAM"); tir.present) {
        Access a(tir);
        check_repeats(tir, "tyre size", {a.index("TIRE_TYPE"), a.index("TIRE_SIZE")}, a.index("DIAMETER"), "diameter",
                      "the list offers the size with two diameters", faults);
    }
}

}  // namespace rs::tools
