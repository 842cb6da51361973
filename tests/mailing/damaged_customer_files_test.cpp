// A damaged mailing list or history never gives a silent wrong customer. Over the
// fixture catalogue with a few names and selections written by the program itself, each
// of the files kept for the customers (MAILLIST.DAT, its key file and check values,
// HISTORY.DAT and its check values) is cut at every length and has single bits flipped
// at a sample of places; each damaged DATA is opened as at start-up and then used as a
// counter uses it: every name looked up by its key (what would head the report), the
// whole list in key order, the next selection numbers, a new name added and a
// selection saved. Each run must stop with a message, tell the user and wait for a key,
// or give exactly what the undamaged DATA gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/g_openfiles.h"
#include "data/procedures.h"
#include "mailing/mailing.h"
#include "output/output.h"
#include "support/damage_rig.h"
#include "support/temp_data.h"
#include "catalog/catalog.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::CountingKeyboard;
using testing::ScratchData;
using testing::read_all;
using testing::write_all;

const char* const LASTS[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Fisher"};

MaiRecord customer(const std::string& last, int n) {
    MaiRecord m;
    m.LAST_NAME = last;
    m.FIRST_NAME = "Pat";
    m.INITIAL = "Q";
    m.ADDRESS = std::to_string(n) + " Elm Street";
    m.CITY = "Springfield";
    m.STATE = "IL";
    m.ZIP = 62704;
    m.MAIL_KEY = mail_key(m);
    return m;
}

void pass(Context& ctx, std::ostringstream& s) {
    ctx.MAILLIST.set_start(key::MAI_KEY1);
    while (ctx.MAILLIST.next())
        s.write(reinterpret_cast<const char*>(ctx.MAILLIST.file().buffer()),
                static_cast<std::streamsize>(ctx.MAILLIST.file().buffer_size()));
}

// What one run gave the customers.
std::string used(Context& ctx) {
    std::ostringstream s;
    G_OPENFILES(ctx);
    LOAD_CFG(ctx);
    ctx.CONFIG.CONFIG_SAVE_HIST = 1;
    int n = 0;
    for (const char* last : LASTS) {
        ctx.MAI = customer(last, ++n);
        ctx.MAI.ADDRESS = "";
        const bool found = ctx.MAILLIST.get(key::MAI_KEY1);
        s << last << (found ? ":" + std::string(ctx.MAI.ADDRESS.view()) + "," + std::string(ctx.MAI.CITY.view()) +
                                  "," + std::to_string(ctx.MAI.ZIP)
                            : ": none")
          << ';';
    }
    pass(ctx, s);
    GET_REC_NO(ctx);
    s << " No." << ctx.RECORD_NO;
    ctx.MAI = customer("Newcomer", 99);
    s << (ctx.MAILLIST.add() ? " added" : " not added: " + ctx.MAILLIST.error_text());
    HIST_SAV(ctx);
    GET_REC_NO(ctx);
    s << " No." << ctx.RECORD_NO << ' ';
    pass(ctx, s);
    return s.str();
}

struct Outcome {
    bool stopped = false;
    bool told = false;
    std::string read;
};

Outcome run_program(const fs::path& data, const std::function<std::string(Context&)>& body = used) {
    CountingKeyboard keys;
    NullDisplay display;
    FixedClock clock{day_number({2026, 12, 22}), 0};
    Runtime rt{keys, display, clock};
    Context ctx(rt, data.string());
    Outcome r;
    try {
        r.read = body(ctx);
    } catch (const StopProgram&) {
        r.stopped = true;
    }
    r.told = keys.waits > 0;
    return r;
}


class DamagedCustomerFile : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedCustomerFile, EveryCutAndASampleOfBitFlipsStopsTellsOrGivesTheSame) {
    const std::string name = GetParam();
    ScratchData dir{"revscout-customers"};
    const fs::path data = dir.path() / "DATA";
    std::ostringstream out, err;
    ASSERT_EQ(tools::build_catalogue(std::string(REVSCOUT_SOURCE_DIR) + "/tests/catalog/fixtures/catalog",
                                     data.string(), out, err),
              0)
        << err.str();
    // Six names and six selections, written by the program.
    const Outcome written = run_program(data, [](Context& ctx) {
        G_OPENFILES(ctx);
        int n = 0;
        for (const char* last : LASTS) {
            ctx.MAI = customer(last, ++n);
            if (!ctx.MAILLIST.add()) throw std::runtime_error(ctx.MAILLIST.error_text());
            GET_REC_NO(ctx);
            HIST_SAV(ctx);
        }
        // The key file written whole, as every 129th name writes it, so that it holds
        // entries to damage (the names added since are read from the data file).
        if (!ctx.MAILLIST.rebuild_keys()) throw std::runtime_error(ctx.MAILLIST.error_text());
        ctx.MAILLIST.close();
        return std::string();
    });
    ASSERT_FALSE(written.stopped);
    std::map<std::string, Bytes> kept;
    for (const auto& e : fs::directory_iterator(data)) kept[e.path().filename().string()] = read_all(e.path());
    auto restore = [&] {
        for (const auto& e : fs::directory_iterator(data))
            if (!kept.count(e.path().filename().string())) fs::remove(e.path());
        for (const auto& [file, bytes] : kept)
            if (!fs::exists(data / file) || read_all(data / file) != bytes) write_all(data / file, bytes);
    };
    restore();
    const Outcome clean = run_program(data);
    ASSERT_FALSE(clean.stopped);
    ASSERT_FALSE(clean.told);
    ASSERT_NE(clean.read.find("Fisher:6 Elm Street"), std::string::npos) << clean.read;
    ASSERT_NE(clean.read.find("No.7 added No.8"), std::string::npos) << clean.read;
    restore();

    int cases = 0, stopped = 0, told = 0, same = 0;
    std::vector<std::string> silent;
    auto attempt = [&](const Bytes& damaged, const std::string& what) {
        write_all(data / name, damaged);
        const Outcome r = run_program(data);
        ++cases;
        if (r.stopped) ++stopped;
        else if (r.told) ++told;
        else if (r.read == clean.read) ++same;
        else silent.push_back(what + ": " + r.read);
        restore();
    };
    const Bytes& whole = kept.at(name);
    ASSERT_FALSE(whole.empty());
    for (std::size_t len = 0; len < whole.size(); ++len)
        attempt(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len)), "cut to " + std::to_string(len));
    // Single bits: one for every 8 bytes, at least 64, at places drawn the same each run.
    std::uint32_t seed = 4242;
    auto draw = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    const std::size_t flips = std::max<std::size_t>(64, whole.size() / 8);
    for (std::size_t i = 0; i < flips; ++i) {
        Bytes b = whole;
        const std::size_t at = draw() % b.size();
        const int bit = static_cast<int>(draw() % 8);
        b[at] = static_cast<char>(b[at] ^ (1 << bit));
        attempt(b, "byte " + std::to_string(at) + " bit " + std::to_string(bit));
    }
    std::printf("damaged %s: %d cases: %d stopped, %d told the user, %d gave the same, %zu silent differences\n",
                name.c_str(), cases, stopped, told, same, silent.size());
    EXPECT_TRUE(silent.empty()) << silent.size() << " silent differences, the first: " << silent.front();
}

INSTANTIATE_TEST_SUITE_P(EachFile, DamagedCustomerFile,
                         ::testing::Values("MAILLIST.DAT", "MAILLIST.K1", "MAILLIST.CHK", "HISTORY.DAT",
                                           "HISTORY.CHK"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string n = param.param;
                             for (char& c : n)
                                 if (c == '.') c = '_';
                             return n;
                         });

}  // namespace
}  // namespace rs
