// The worksheet's speed as the user meets it: one scripted full worksheet (every answer
// typed or picked, the confirmation, the recommendation screen, "I'm finished") over a
// small catalogue in a temporary DATA directory, reported as the time per key. Each
// pass redraws the whole 25 x 80 worksheet and opens every list and pop-up once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/context.h"
#include "runtime/clock.h"
#include "runtime/display.h"
#include "runtime/keyboard.h"
#include "runtime/keys.h"
#include "runtime/runtime.h"
#include "selection/selection.h"

namespace rs {
namespace {

// The same keys on every pass.
class ReplayKeyboard : public Keyboard {
public:
    void push(int k) { keys_.push_back(k); }
    void type(const std::string& s) {
        // Taken as unsigned char, so a character above 127 becomes a positive key code; the Enter
        // after the text completes the answer.
        for (unsigned char c : s) keys_.push_back(c);
        keys_.push_back(key::Enter);
    }
    void rewind() { pos_ = 0; }
    std::size_t size() const { return keys_.size(); }
    // Keys come out in the order they were pushed, and the callback is not called. Running past
    // the end throws, since waiting for a key that never comes would hang the benchmark.
    int next_key(const std::function<void()>&) override {
        if (pos_ >= keys_.size()) throw KeysExhausted();
        return keys_[pos_++];
    }

private:
    std::vector<int> keys_;
    std::size_t pos_ = 0;
};

// A record that cannot be added ends the run with the table's name and error text, so nothing is
// timed over a half-filled catalogue.
void add(TableBase& t) {
    if (!t.add()) throw std::runtime_error(t.name() + ": " + t.error_text());
}

// Each record is built in its buffer in ctx and then added, so the tables must have been created
// before. The buffers are cleared first, so no field carries over from the record before. These
// records and the answers in script() depend on each other: a change to one may need a change to
// the other.
void load_catalogue(Context& ctx) {
    for (std::int16_t n = 1; n <= 32; ++n) {
        ctx.MES = {};
        ctx.MES.MSG_NO = n;
        ctx.MES.TEXT_LINE[0] = "Help text number " + std::to_string(n) + " for the answer asked next.";
        add(ctx.MESSAGES);
    }
    const char* makers[] = {"Chevrolet", "Ford", "Chrysler", "AMC", "Pontiac", "Oldsmobile"};
    for (std::int16_t i = 0; i < 6; ++i) {
        ctx.MAK = {};
        ctx.MAK.MFR_NO = static_cast<std::int16_t>(i + 1);
        ctx.MAK.MFR_NAME = makers[i];
        add(ctx.ENGMAKE);
        for (std::uint8_t m = 1; m <= 5; ++m) {
            ctx.MOD = {};
            ctx.MOD.MFR_NO = static_cast<std::int16_t>(i + 1);
            // Maker 1 gets models 11 to 15 and maker 6 gets 61 to 65, so a number is unique across
            // makers and fits in 8 bits.
            ctx.MOD.MODEL_NO = static_cast<std::uint8_t>((i + 1) * 10 + m);
            ctx.MOD.MODEL_NAME = std::string(makers[i]) + " V8 model " + std::to_string(m);
            ctx.MOD.PARM_CODES = {1, 2, 0, 0, 0};
            ctx.MOD.DISPLACEMENTS = {305, 350, 400};
            ctx.MOD.DISP_UNITS = "CI";
            ctx.MOD.DISP_DIVISOR = 1;
            ctx.MOD.ROCKER_RATIO = 1.5;
            add(ctx.ENGMODL);
        }
    }
    ctx.CID = {};
    ctx.CID.RANGE_NO = 1;
    // The range takes in the 350 that script() types; the DURATION records below refer to it by
    // its number, 1.
    ctx.CID.LOW_CID = 250;
    ctx.CID.HIGH_CID = 450;
    add(ctx.CIDRANGE);
    for (std::int16_t u = 1; u <= 6; ++u) {
        ctx.USE = {};
        ctx.USE.USAGE_NO = u;
        ctx.USE.USAGE_DESC = "Usage " + std::to_string(u);
        add(ctx.USAGE);
        ctx.DUR = {};
        ctx.DUR.CID_RANGE = 1;
        ctx.DUR.USAGE_NO = u;
        // Usages 1 to 6 get 260 to 310; usage 2 gets 270, the duration of the one CAMFILE record.
        ctx.DUR.DURATION = static_cast<std::int16_t>(250 + 10 * u);
        ctx.DUR.RPM_MIN = 1500;
        ctx.DUR.RPM_MAX = 3500;
        add(ctx.DURATION);
    }
    // Within a type, the row with code 0 carries the heading and the other rows carry the choices.
    struct Parm {
        std::int16_t type, code, sub;
        const char* desc;
    } parms[] = {{1, 0, 0, "Carburetor"}, {1, 1, 0, "2-bbl 350 cfm"}, {1, 4, 1, "4-bbl 650 vac. sec."},
                 {2, 0, 0, "Intake"},     {2, 2, 0, "Dual plane"},    {3, 0, 0, "Lifter Type"},
                 {3, 1, 0, "Hyd. flat tappet"}, {3, 2, 0, "Hydraulic roller"}, {4, 0, 0, "Exhaust"},
                 {4, 2, 0, "Shorty headers"}};
    for (const Parm& p : parms) {
        ctx.PAR = {};
        ctx.PAR.PARM_TYPE = p.type;
        ctx.PAR.PARM_CODE = p.code;
        ctx.PAR.PARM_SUB = p.sub;
        ctx.PAR.PARM_DESC = p.desc;
        add(ctx.PARAMETR);
    }
    for (std::int32_t wt = 2000; wt <= 5000; wt += 500) {
        ctx.VEH = {};
        ctx.VEH.WEIGHT = wt;
        ctx.VEH.VEH_TYPE = "Vehicle of " + std::to_string(wt) + " lb";
        // A limit belongs to the class above it: 2500 gives class 1, 3000 gives 2 and 4500 gives
        // 3.
        ctx.VEH.WEIGHT_CLASS = static_cast<std::uint8_t>(wt < 3000 ? 1 : wt < 4500 ? 2 : 3);
        add(ctx.VEHWEIGH);
    }
    ctx.CAM = {};
    // Model 11 is the first model of maker 1, and lifter code 1 is the flat tappet among the type
    // 3 parameters.
    ctx.CAM.MODEL_NO = 11;
    ctx.CAM.LIFTER_CODE = 1;
    ctx.CAM.DURATION = 270;
    ctx.CAM.PART_NO = "HL11-270H";
    ctx.CAM.INT_ADV_DUR = 272;
    add(ctx.CAMFILE);
    // The configuration is set in memory only; no record is added for it. Its gear ratio and stall
    // speed equal the ones script() types.
    ctx.CONFIG.CONFIG_1 = "01";
    ctx.CONFIG.CONFIG_DUR_LIMIT = 12;
    ctx.CONFIG.CONFIG_TIRE_MIN = 21.0;
    ctx.CONFIG.CONFIG_TIRE_MAX = 36.0;
    ctx.CONFIG.CONFIG_GEAR_RATIO = 3.08;
    ctx.CONFIG.CONFIG_COMP_RATIO = 9.0;
    ctx.CONFIG.CONFIG_STALL_RPM = 1800;
    LOAD_PAR_TBL(ctx);
}

// One full worksheet: the answers of a mild street car, the recommendation on screen.
void script(ReplayKeyboard& k) {
    // The keys follow the order of the questions, so one key too many or too few shifts every
    // later answer to another field.
    k.push(key::Enter);
    k.type("1969 Camaro");
    k.push(key::Enter);  // maker
    k.push(key::Enter);  // model
    k.type("350");
    k.push(key::Enter);  // lifter
    k.type("3450");
    k.push(key::Down);
    k.push(key::Enter);  // usage
    k.type("26.00");
    k.type("3.08");
    k.push(key::Down);
    k.push(key::Enter);  // AUTO
    k.type("1800");
    k.push(key::Down);
    k.push(key::Enter);  // carburettor
    k.push(key::Enter);  // intake
    k.type("9.0");
    k.push(key::Enter);  // exhaust
    k.push(key::Enter);  // choices are ok
    k.push(key::Enter);  // display on screen
    k.push(key::Enter);  // leave the recommendation
    k.push(key::Down);
    k.push(key::Enter);  // I'm finished
}

void BM_WorksheetPerKey(benchmark::State& state) {
    // A writable array, because mkdtemp puts the directory's real name in place of the X's.
    char pattern[] = "/tmp/revscout-bench-worksheet-XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string dir = pattern;
    ReplayKeyboard keys;
    script(keys);
    NullDisplay display;
    FixedClock clock{day_number({2026, 12, 22}), (10 * 3600) * 100};
    Runtime rt{keys, display, clock};
    {
        // The inner block destroys the context before the directory holding its tables is removed.
        Context ctx(rt, dir + "/DATA");
        std::filesystem::create_directories(ctx.data_dir);
        // Creating and filling the tables comes before the timed loop, so neither counts in the
        // result.
        for (TableBase* t : ctx.tables()) t->create(ctx.data_dir);
        load_catalogue(ctx);
        for (auto _ : state) {
            keys.rewind();
            // The pop-ups start on the last yes/no answer ("NO" from the pass before).
            ctx.YES_NO = "";
            try {
                CS_FORM3(ctx);
            } catch (const KeysExhausted&) {
                // SkipWithError does not leave the loop by itself, hence the break.
                state.SkipWithError("the worksheet wanted more keys than the script has");
                break;
            }
        }
        state.counters["keys"] = static_cast<double>(keys.size());
        // The rate is keys times passes over the elapsed time, and kInvert turns it into seconds
        // per key: 58 keys and 100 passes in 2.9 s are 5800 keys at 0.5 ms each.
        state.counters["time_per_key"] = benchmark::Counter(
            static_cast<double>(keys.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
    }
    std::error_code ec;
    // With an error code passed in, a failed removal is ignored instead of thrown.
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_WorksheetPerKey)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rs
