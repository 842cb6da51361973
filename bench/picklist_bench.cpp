// Paging in a pick list: the cost of one paging key in a list of 1,000 records and in
// one of 1,000,000. Each key refills the page from the key value and record position
// of its first or last row, so the two should cost the same.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/context.h"
#include "data/record_io.h"
#include "picklists/pick_list.h"
#include "runtime/keyboard.h"

namespace rs {
namespace {

// One DATA directory per size, built once: TOPIC with n topics, written in an order
// unlike their numbers.
class TopicData {
public:
    explicit TopicData(int n) {
        std::string pattern = (std::filesystem::temp_directory_path() / "revscout-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        Table<TopRecord> table(rec_);
        const std::string path = dir_ + "/TOPIC.DAT";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) std::abort();
        std::vector<std::uint8_t> bytes(RecordTraits<TopRecord>::buffer_size);
        const std::int64_t step = 7919;  // prime, coprime with the sizes used
        for (std::int64_t i = 0; i < n; ++i) {
            TopRecord r;
            r.TOPIC_NO = static_cast<std::int32_t>((i * step) % n + 1);
            r.TOPIC_DESC = "Topic " + std::to_string(r.TOPIC_NO);
            pack(r, bytes.data());
            if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        }
        std::fclose(f);
        if (!table.open(dir_) && !table.rebuild_keys()) std::abort();
        table.close();
    }
    ~TopicData() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    TopRecord rec_;
};

// Paging keys while the benchmark runs, then Esc.
class PagingKeyboard : public Keyboard {
public:
    explicit PagingKeyboard(benchmark::State& state) : state_(state) {}
    int next_key(const std::function<void()>&) override {
        if (!state_.KeepRunning()) return key::Esc;
        static constexpr int cycle[] = {key::PgDn, key::PgDn, key::Down, key::PgDn, key::PgUp,
                                        key::PgUp, key::Up,   key::PgUp};
        return cycle[n_++ % std::size(cycle)];
    }

private:
    benchmark::State& state_;
    std::size_t n_ = 0;
};

void BM_PickListPaging(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    static std::unique_ptr<TopicData> data[2];
    std::unique_ptr<TopicData>& d = data[n > 1000 ? 1 : 0];
    if (!d) d = std::make_unique<TopicData>(n);

    PagingKeyboard keys(state);
    NullDisplay display;
    FixedClock clock(0, 0);
    Runtime rt(keys, display, clock);
    Context ctx(rt, d->dir());
    if (!ctx.TOPIC.open(ctx.data_dir)) std::abort();

    PickSettings<TopRecord> s;
    s.table = &ctx.TOPIC;
    s.key = key::TOP_KEY1;
    s.page_rows = 10;
    s.bar_width = 42;
    s.top_row = 7;
    s.columns = {{12, 40, [](const TopRecord& r) { return r.TOPIC_DESC.str(); }}};
    s.copy_key = [](const TopRecord& from, TopRecord& to) { to.TOPIC_NO = from.TOPIC_NO; };
    s.window = {3, 10, 18, 46};
    // Open in the middle of the file.
    ctx.TOP.TOPIC_NO = n / 2;
    ctx.TOPIC.get(key::TOP_KEY1);
    ctx.ACTION = 4;
    run_pick_list(ctx, std::move(s));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PickListPaging)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rs
