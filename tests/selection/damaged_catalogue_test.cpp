// A damaged catalogue never gives a silent wrong answer. The fixture catalogue is built,
// then every catalogue file (and the manifest) is cut at every length (the larger ones
// at a sample of lengths, see cuts()) and has single bits flipped at a sample of places; each damaged DATA is opened as at start-up and
// everything the program could read from it is read: every record of every file
// through every key, the configuration, the cam choice of each model. Each run must
// stop with a message, tell the user and wait for a key, or read exactly what the
// undamaged DATA gives.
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

#include "data/file_catalogue.h"
#include "data/g_openfiles.h"
#include "data/manifest.h"
#include "data/procedures.h"
#include "selection/selection.h"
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

// What one run read: everything the program could use, in the order it would.
std::string everything_read(Context& ctx) {
    std::ostringstream s;
    G_OPENFILES(ctx);
    LOAD_CFG(ctx);
    std::vector<std::uint8_t> cfg(RecordTraits<ConfigGroup>::record_size);
    pack(ctx.CONFIG, cfg.data());
    s.write(reinterpret_cast<const char*>(cfg.data()), static_cast<std::streamsize>(cfg.size()));
    for (TableBase* t : ctx.tables()) {
        for (int k = 0; k < static_cast<int>(t->file().spec().keys.size()); ++k) {
            s << '\n' << t->name() << k << ':';
            t->set_start(k);
            while (t->next())
                s.write(reinterpret_cast<const char*>(t->file().buffer()),
                        static_cast<std::streamsize>(t->file().buffer_size()));
        }
    }
    // The cam choice for every model and lifter code at every duration class.
    ctx.ENGMODL.set_start(key::MOD_KEY1);
    std::vector<std::uint8_t> models;
    while (ctx.ENGMODL.next()) models.push_back(ctx.MOD.MODEL_NO);
    for (std::uint8_t m : models)
        for (std::int16_t lifter = 1; lifter <= 3; ++lifter)
            for (std::int16_t cls : {std::int16_t{250}, std::int16_t{270}, std::int16_t{300}}) {
                ctx.WORKSHEET.MODEL_NO = m;
                ctx.WORKSHEET.LIFTER_CODE = lifter;
                ctx.DUR.DURATION = cls;
                GET_A_CAM(ctx);
                s << ctx.CAM_MSG.str() << ';';
            }
    return s.str();
}


struct Outcome {
    bool stopped = false;
    bool told = false;
    std::string read;
};

Outcome run_program(const fs::path& data) {
    CountingKeyboard keys;
    NullDisplay display;
    FixedClock clock{day_number({2026, 12, 22}), 0};
    Runtime rt{keys, display, clock};
    Context ctx(rt, data.string());
    Outcome r;
    try {
        r.read = everything_read(ctx);
    } catch (const StopProgram&) {
        r.stopped = true;
    }
    r.told = keys.waits > 0;
    return r;
}

// The lengths a file is cut to: every one; for a file above 1 KiB every one within
// 256 bytes of either end, at and beside every record boundary, and every 17th between
// (so that the largest files stay within the time of one test under the sanitizers).
std::vector<std::size_t> cuts(std::size_t size, std::size_t record) {
    std::vector<std::size_t> v;
    for (std::size_t len = 0; len < size; ++len) {
        const bool keep = size <= 1024 || len < 256 || len + 256 >= size || len % 17 == 0 ||
                          (record > 0 && (len % record <= 1 || len % record == record - 1));
        if (keep) v.push_back(len);
    }
    return v;
}

class DamagedCatalogue : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedCatalogue, EveryCutAndASampleOfBitFlipsStopsTellsOrReadsTheSame) {
    const std::string name = GetParam();
    ScratchData dir{"revscout-damage"};
    const fs::path data = dir.path() / "DATA";
    std::ostringstream out, err;
    ASSERT_EQ(tools::build_catalogue(std::string(REVSCOUT_SOURCE_DIR) + "/tests/catalog/fixtures/catalog",
                                     data.string(), out, err),
              0)
        << err.str();
    std::map<std::string, Bytes> built;
    for (const auto& e : fs::directory_iterator(data)) built[e.path().filename().string()] = read_all(e.path());
    const Outcome clean = run_program(data);
    ASSERT_FALSE(clean.stopped);
    ASSERT_FALSE(clean.told);
    ASSERT_NE(clean.read.find("Part no."), std::string::npos) << "the fixture chooses some cam";

    // Puts back what a run changed: the damaged file and key files rebuilt from it.
    const std::string group = name.substr(0, name.find('.'));
    auto restore = [&] {
        for (const auto& [file, bytes] : built)
            if (file.rfind(group + ".", 0) == 0 && read_all(data / file) != bytes) write_all(data / file, bytes);
        for (const auto& e : fs::directory_iterator(data))
            if (!built.count(e.path().filename().string())) fs::remove(e.path());
    };
    int cases = 0, stopped = 0, told = 0, same = 0, excepted = 0;
    std::vector<std::string> silent;
    auto attempt = [&](const Bytes& damaged, const std::string& what) {
        write_all(data / name, damaged);
        const Outcome r = run_program(data);
        ++cases;
        if (r.stopped) {
            ++stopped;
        } else if (r.told) {
            ++told;
        } else if (r.read == clean.read) {
            ++same;
        } else if (name == "TECHNOTE.DAT" && damaged.empty()) {
            ++excepted;  // an empty notes file is the one the program creates
        } else {
            silent.push_back(what);
        }
        restore();
    };

    const Bytes& whole = built.at(name);
    const FileLayout* layout = find_layout(group);
    const std::size_t record = name.ends_with(".DAT") && layout ? layout->record_size + layout->memo_size : 0;
    for (std::size_t len : cuts(whole.size(), record))
        attempt(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len)), "cut to " + std::to_string(len));
    // Single bits: one for every 32 bytes, at least 32; at places drawn the same each run.
    std::uint32_t seed = 12345;
    auto draw = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    const std::size_t flips = std::max<std::size_t>(32, whole.size() / 32);
    for (std::size_t i = 0; i < flips && !whole.empty(); ++i) {
        Bytes b = whole;
        const std::size_t at = draw() % b.size();
        const int bit = static_cast<int>(draw() % 8);
        b[at] = static_cast<char>(b[at] ^ (1 << bit));
        attempt(b, "byte " + std::to_string(at) + " bit " + std::to_string(bit));
    }
    std::printf("damaged %s: %d cases: %d stopped, %d told the user, %d read the same, %d taken for the notes "
                "file created empty, %zu silent differences\n",
                name.c_str(), cases, stopped, told, same, excepted, silent.size());
    EXPECT_TRUE(silent.empty()) << silent.size() << " silent differences, the first: " << silent.front();
}

std::vector<std::string> damaged_files() {
    std::vector<std::string> v = manifest_files();
    v.push_back(MANIFEST_NAME);
    return v;
}

INSTANTIATE_TEST_SUITE_P(EachFile, DamagedCatalogue, ::testing::ValuesIn(damaged_files()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string n = param.param;
                             for (char& c : n)
                                 if (c == '.') c = '_';
                             return n;
                         });

}  // namespace
}  // namespace rs
