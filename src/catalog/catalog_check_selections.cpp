// check_selections: every worksheet the catalogue allows can come to an answer. A
// displacement must land in a range that holds displacements; each range needs a
// duration row for every usage (a worksheet for a usage without one takes the row of
// another); several rows for one usage are a warning (the weight and test moves step
// through them one row at a time); each model needs its units,
// a divisor and a lifter type; the files a worksheet cannot pass without must hold
// records; and the configuration must leave a tyre diameter, a gear ratio, a stall
// speed and a compression ratio the worksheet can take. Ranges that overlap are only a
// warning: the first range in number order wins, which may be meant.
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "catalog/catalog.h"
#include "catalog/cell_values.h"

namespace rs::tools {

namespace {

struct Fields {
    const Table& t;
    explicit Fields(const Table& table) : t(table) {}
    int index(std::string_view name) const {
        int i = t.file->field_index(name);
        if (i < 0) throw std::logic_error("no field " + std::string(name) + " in " + t.file->name);
        return i;
    }
    const FieldInfo& field(int i) const { return t.file->fields[static_cast<std::size_t>(i)]; }
    bool bad(std::size_t r, int i) const { return t.bad(r, i); }
    std::int64_t whole(std::size_t r, int i) const { return get_whole(*t.file, field(i), t.record(r)); }
    double real(std::size_t r, int i) const { return get_real(*t.file, field(i), t.record(r)); }
    std::int64_t decimal(std::size_t r, int i) const {
        std::int64_t scaled = 0;
        get_decimal(*t.file, field(i), t.record(r), scaled);
        return scaled;
    }
    std::string text(std::size_t r, int i) const {
        std::string s = get_text(*t.file, field(i), t.record(r));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

std::string number(double v) { return format_real(v); }

// The files no worksheet can pass without.
void check_not_empty(const Catalogue& cat, std::vector<Fault>& faults) {
    struct Needed {
        const char* file;
        const char* what;
    };
    const Needed needed[] = {
        {"ENGMAKE", "the file holds no engine makers: no worksheet can choose an engine"},
        {"ENGMODL", "the file holds no engine models: no worksheet can choose an engine"},
        {"CIDRANGE", "the file holds no displacement ranges: every displacement is refused"},
        {"USAGE", "the file holds no usages: no worksheet can choose a usage"},
        {"VEHWEIGH", "the file holds no vehicle weights: no worksheet can find a weight class"},
        {"CAMFILE", "the file holds no cams: every selection would end in a custom grind"},
    };
    for (const Needed& n : needed) {
        const Table& t = cat.table(n.file);
        if (t.present && t.size() + t.streamed == 0) faults.push_back(t.fault_here(n.what));
    }
}

// Models: the unit of their displacements and their lifter types.
void check_models(const Table& mod, std::vector<Fault>& faults) {
    Fields v(mod);
    const int units = v.index("DISP_UNITS");
    int codes[5];
    for (int k = 0; k < 5; ++k) codes[k] = v.index("PARM_CODE_" + std::to_string(k + 1));
    for (std::size_t r = 0; r < mod.size(); ++r) {
        if (!v.bad(r, units)) {
            const std::string u = v.text(r, units);
            if (u != "CI" && u != "CC")
                faults.push_back(mod.fault_at(
                    r, units,
                    (u.empty() ? std::string("no units given") : "units \"" + format_text(u) + "\"") +
                        ": the units are CI or CC; anything but CI is taken for cubic centimetres"));
        }
        bool unread = false, any = false;
        for (int c : codes) {
            if (v.bad(r, c)) unread = true;
            else if (v.whole(r, c) != 0) any = true;
        }
        if (!unread && !any)
            faults.push_back(mod.fault_at(r, codes[0], "the model has no lifter types: its worksheet cannot go on"));
    }
}

struct Range {
    std::int64_t no = 0;
    double low = 0, high = 0;
    std::size_t row = 0;
};

// The displacement ranges in the order they are tried (range number); none when a
// range could not be read. Ranges whose bounds hold no displacement are faults and
// left out.
std::optional<std::vector<Range>> check_ranges(const Table& cid, std::vector<Fault>& faults) {
    Fields v(cid);
    const int no = v.index("RANGE_NO"), low = v.index("LOW_CID"), high = v.index("HIGH_CID");
    std::vector<Range> ranges;
    bool unread = false;
    for (std::size_t r = 0; r < cid.size(); ++r) {
        if (v.bad(r, no) || v.bad(r, low) || v.bad(r, high)) {
            unread = true;
            continue;
        }
        Range g{v.whole(r, no), v.real(r, low), v.real(r, high), r};
        if (!(g.low < g.high)) {
            faults.push_back(cid.fault_at(r, low,
                                          "range " + std::to_string(g.no) + " runs from " + number(g.low) + " to " +
                                              number(g.high) +
                                              ": its low bound is not below its high one, so no displacement lies "
                                              "in it (both bounds are exclusive)"));
            continue;
        }
        ranges.push_back(g);
    }
    std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.no < b.no; });
    // A displacement in two ranges takes the first one tried.
    for (std::size_t j = 0; j < ranges.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            const Range &a = ranges[i], &b = ranges[j];
            const double from = std::max(a.low, b.low), to = std::min(a.high, b.high);
            if (!(from < to) || a.no == b.no) continue;
            Fault f;
            if (a.low <= b.low && b.high <= a.high)
                f = cid.fault_at(b.row, low,
                                 "range " + std::to_string(b.no) + " (" + number(b.low) + " to " + number(b.high) +
                                     ") lies inside range " + std::to_string(a.no) + " (" + number(a.low) + " to " +
                                     number(a.high) + "), which is tried first: it is never used");
            else
                f = cid.fault_at(b.row, low,
                                 "range " + std::to_string(b.no) + " (" + number(b.low) + " to " + number(b.high) +
                                     ") overlaps range " + std::to_string(a.no) + " (" + number(a.low) + " to " +
                                     number(a.high) + "); between " + number(from) + " and " + number(to) +
                                     " range " + std::to_string(a.no) + " is taken");
            f.warning = true;
            faults.push_back(std::move(f));
            break;  // one warning for a range is enough
        }
    }
    if (unread) return std::nullopt;
    return ranges;
}

// Every range has a duration row for every usage.
void check_duration_rows(const Table& dur, const Table& cid, const std::vector<Range>& ranges,
                         const std::vector<std::int64_t>& usages, std::vector<Fault>& faults) {
    Fields v(dur);
    const int range_f = v.index("CID_RANGE"), usage_f = v.index("USAGE_NO");
    // The rows of each range in the order the worksheet steps through them: usage, then
    // record order.
    std::map<std::int64_t, std::vector<std::pair<std::int64_t, std::size_t>>> rows;
    for (std::size_t r = 0; r < dur.size(); ++r) {
        if (v.bad(r, range_f) || v.bad(r, usage_f)) return;  // not judged
        rows[v.whole(r, range_f)].emplace_back(v.whole(r, usage_f), r);
    }
    for (auto& [range, list] : rows) std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });

    for (const Range& g : ranges) {
        auto it = rows.find(g.no);
        if (it == rows.end()) {
            faults.push_back(cid.fault_at(g.row, cid.file->field_index("RANGE_NO"),
                                          "range " + std::to_string(g.no) +
                                              " has no rows in DURATION: an engine in it gets no duration class"));
            continue;
        }
        const auto& list = it->second;
        for (std::int64_t u : usages) {
            auto at = std::lower_bound(list.begin(), list.end(), u, [](auto& e, std::int64_t x) { return e.first < x; });
            if (at != list.end() && at->first == u) continue;
            // The row a worksheet for that usage would take instead: the next one of the
            // range, or its last.
            const std::size_t row = at != list.end() ? at->second : list.back().second;
            faults.push_back(dur.fault_at(row, usage_f,
                                          "range " + std::to_string(g.no) + " has no row for usage " +
                                              std::to_string(u) + ": a worksheet for that usage would take the "
                                                                  "class of another"));
        }
    }
    // Several rows for one usage are allowed by the key (range, usage); a worksheet for
    // that usage takes the first of them, and the weight and test moves, one row of that
    // key at a time, pass through the others as they would through the rows of other
    // usages. Said once, as a warning: it may be meant.
    for (const auto& [range, list] : rows)
        for (std::size_t k = 1; k < list.size(); ++k)
            if (list[k].first == list[k - 1].first) {
                Fault f = dur.fault_at(
                    list[k].second, usage_f,
                    "a second row for range " + std::to_string(range) + " and usage " + std::to_string(list[k].first) +
                        " (" + dur.where(list[k - 1].second) +
                        " is the first): a worksheet for that usage takes the first row; the weight and test moves go one "
                        "row at a time, so a light car (weight class 1) or a step up moves from the row before this "
                        "one onto it, and a heavy car (class 3) or a step down from the row after it onto it");
                f.warning = true;
                faults.push_back(std::move(f));
            }
}

// A test whose low limit is above its high one fails every value.
void check_limits(const Table& dur, std::vector<Fault>& faults) {
    Fields v(dur);
    struct Pair {
        const char* what;
        const char* low;
        const char* high;
        const char* flag;  // nullptr: always tested
    };
    const Pair pairs[] = {{"engine speed", "RPM_MIN", "RPM_MAX", nullptr},
                          {"stall", "STALL_MIN", "STALL_MAX", "STALL_FLAG"},
                          {"carburettor", "CARB_MIN", "CARB_MAX", "CARB_FLAG"},
                          {"intake", "INTAKE_MIN", "INTAKE_MAX", "INTAKE_FLAG"},
                          {"compression", "COMP_MIN", "COMP_MAX", "COMP_FLAG"},
                          {"exhaust", "EXHAUST_MIN", "EXHAUST_MAX", "EXHAUST_FLAG"}};
    for (std::size_t r = 0; r < dur.size(); ++r) {
        for (const Pair& p : pairs) {
            const int lo = v.index(p.low), hi = v.index(p.high);
            if (v.bad(r, lo) || v.bad(r, hi)) continue;
            if (p.flag != nullptr) {
                const int fl = v.index(p.flag);
                if (v.bad(r, fl) || v.whole(r, fl) == 0) continue;
            }
            const bool real = v.field(lo).kind == FieldKind::Real;
            const double a = real ? v.real(r, lo) : static_cast<double>(v.whole(r, lo));
            const double b = real ? v.real(r, hi) : static_cast<double>(v.whole(r, hi));
            if (a > b)
                faults.push_back(dur.fault_at(r, lo,
                                              std::string(p.what) + " limits " + number(a) + " to " + number(b) +
                                                  " are the wrong way round: every answer fails this test"));
        }
    }
}

// The configuration leaves a tyre diameter to type (strictly between the limits, as
// the worksheet takes it: 0.01 to 99.99); its defaults are judged by check_values.
void check_config(const Table& cfg, std::vector<Fault>& faults) {
    if (cfg.size() == 0) return;
    Fields v(cfg);
    const int tmin = v.index("CONFIG_TIRE_MIN"), tmax = v.index("CONFIG_TIRE_MAX");
    if (!v.bad(0, tmin) && !v.bad(0, tmax)) {
        const std::int64_t lo = v.decimal(0, tmin), hi = v.decimal(0, tmax);
        const std::string range = format_decimal(lo, 2) + " to " + format_decimal(hi, 2);
        std::string why;
        if (lo == 0 && hi == 0)
            why = "tyre limits both 0: no diameter is accepted";
        else if (lo > hi)
            why = "tyre limits " + range + " are the wrong way round: no diameter is accepted";
        else if (lo == hi)
            why = "tyre limits " + range + ": no diameter lies strictly between them";
        else if (const std::int64_t first = std::max<std::int64_t>(lo + 1, 1); first >= hi || first > 9999)
            why = "tyre limits " + range + " leave no diameter the worksheet can take (0.01 to 99.99)";
        if (!why.empty()) faults.push_back(cfg.fault_at(0, tmin, why));
    }
    // The defaults the worksheet puts in are judged with every other number
    // (check_values).
}

}  // namespace

void check_selections(const Catalogue& cat, std::vector<Fault>& faults) {
    check_not_empty(cat, faults);
    const Table& mod = cat.table("ENGMODL");
    const Table& cid = cat.table("CIDRANGE");
    const Table& use = cat.table("USAGE");
    const Table& dur = cat.table("DURATION");
    const Table& cfg = cat.table("CONFIG");
    if (mod.present) check_models(mod, faults);
    std::optional<std::vector<Range>> ranges;
    if (cid.present) ranges = check_ranges(cid, faults);
    if (dur.present) check_limits(dur, faults);
    if (ranges && dur.present && use.present) {
        std::vector<std::int64_t> usages;
        Fields u(use);
        const int no = u.index("USAGE_NO");
        bool unread = false;
        for (std::size_t r = 0; r < use.size(); ++r) {
            if (u.bad(r, no)) unread = true;
            else usages.push_back(u.whole(r, no));
        }
        std::sort(usages.begin(), usages.end());
        usages.erase(std::unique(usages.begin(), usages.end()), usages.end());
        if (!unread) check_duration_rows(dur, cid, *ranges, usages, faults);
    }
    if (cfg.present) check_config(cfg, faults);
}

}  // namespace rs::tools
