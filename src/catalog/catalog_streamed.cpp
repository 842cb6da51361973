// load_data_streamed: the DATA of `check`, CAMFILE.DAT read once from the first record to
// the last and checked a window at a time. Each worker reads the next window of records
// itself (one window each in memory at most, so memory stays bounded), judges its
// fields, its references and its numbers, collects its unique keys, and lets the records
// go. The windows' findings are then put together window after window, so that every
// list of faults is in record order as for the file held whole.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>

#include "catalog/catalog.h"
#include "storage/keyed_io.h"
#include "storage/page_check.h"

namespace rs::tools {

namespace {

struct WindowFound {
    std::vector<Fault> fields;  // of the values of its records' fields
    StreamedFaults found;
};

// Appends the findings of one window to those of the windows before it.
void append(StreamedFaults& all, WindowFound& w, std::vector<Fault>& fields) {
    auto move_into = [](std::vector<Fault>& to, std::vector<Fault>& from) {
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
        from.clear();
    };
    move_into(fields, w.fields);
    if (all.refs.size() < w.found.refs.size()) all.refs.resize(w.found.refs.size());
    for (std::size_t r = 0; r < w.found.refs.size(); ++r) move_into(all.refs[r], w.found.refs[r]);
    move_into(all.ranges, w.found.ranges);
    move_into(all.speeds, w.found.speeds);
    move_into(all.reachable, w.found.reachable);
    if (all.keys.size() < w.found.keys.size()) all.keys.resize(w.found.keys.size());
    for (std::size_t k = 0; k < w.found.keys.size(); ++k) {
        StreamedFaults::Keys& to = all.keys[k];
        StreamedFaults::Keys& from = w.found.keys[k];
        to.length = from.length;
        to.bytes.insert(to.bytes.end(), from.bytes.begin(), from.bytes.end());
        to.rows.insert(to.rows.end(), from.rows.begin(), from.rows.end());
        from = {};
    }
}

}  // namespace

Catalogue load_data_streamed(const std::string& dir, std::vector<Fault>& faults,
                             std::size_t window) {
    window = std::max<std::size_t>(1, window);
    auto stream = [&](Catalogue& cat, std::vector<Fault>& cam_faults, const DataFileReader& read) {
        Table& cam = cat.table("CAMFILE");
        const FileInfo& fi = *cam.file;
        auto all = std::make_shared<StreamedFaults>();
        all->file = fi.name;
        const WindowCheck checks[] = {unique_key_collector(fi), cam_reference_checks(cat),
                                      cam_value_checks(cat)};

        // Each worker reads the next window nobody has taken, at its own offset, judges
        // it and lets its records go; findings are kept by window number until they can
        // be appended in order. So the file is read side by side, and no more windows are
        // in memory than there are workers.
        const unsigned workers = std::min(16u, usable_processors());
        const std::size_t rec = fi.bytes();
        std::mutex mu;
        std::vector<std::unique_ptr<WindowFound>> done;  // by window number, until appended
        std::size_t appended = 0;
        std::vector<Fault> fields;
        auto append_ready = [&] {  // with mu held
            while (appended < done.size() && done[appended]) {
                append(*all, *done[appended], fields);
                done[appended].reset();
                ++appended;
            }
        };
        std::size_t records = 0;
        RecordSink sink;
        sink.read = [&](int fd, std::uint64_t bytes) -> long long {
            records = static_cast<std::size_t>(bytes / rec);
            const std::size_t windows = (records + window - 1) / window;
            done.clear();
            done.resize(windows);
            std::atomic<std::size_t> next{0};
            std::atomic<int> failed{0};  // the errno of a read that failed
            auto work = [&] {
                RecordStore room(rec);  // this worker's windows are read into the same memory
                for (;;) {
                    const std::size_t w = next.fetch_add(1, std::memory_order_relaxed);
                    if (w >= windows || failed.load(std::memory_order_relaxed) != 0) return;
                    Table t;
                    t.file = &fi;
                    t.source = cam.source;
                    t.from_data = true;
                    t.present = true;
                    t.records = std::move(room);
                    t.first_record = w * window;
                    const std::size_t count = std::min(window, records - w * window);
                    while (t.size() < count) {
                        std::size_t n = count - t.size();
                        std::uint8_t* into = t.records.room(n);
                        errno = 0;
                        if (!fileio::pread_full(fd, into, n * rec, std::uint64_t{t.first_record + t.size()} * rec)) {
                            failed.store(errno != 0 ? errno : EIO, std::memory_order_relaxed);
                            return;
                        }
                        t.records.add_filled(n);
                    }
                    auto found = std::make_unique<WindowFound>();
                    field_faults(t, 0, t.size(), found->fields);
                    for (const WindowCheck& check : checks) check(t, found->found);
                    room = std::move(t.records);
                    room.empty_keeping_room();
                    const std::lock_guard<std::mutex> lock(mu);
                    done[w] = std::move(found);
                    append_ready();
                }
            };
            std::vector<std::thread> pool;
            for (unsigned i = 1; i < workers; ++i) pool.emplace_back(work);
            work();
            for (std::thread& th : pool) th.join();
            if (const int e = failed.load()) {
                errno = e;
                return -1;
            }
            return static_cast<long long>(bytes);
        };
        read(cam, cam_faults, sink);
        if (!cam.present) return;  // unreadable: its records say nothing
        cam.streamed = records;
        cam_faults.insert(cam_faults.end(), std::make_move_iterator(fields.begin()),
                          std::make_move_iterator(fields.end()));
        cat.streamed = std::move(all);
    };
    return load_data_except(dir, faults, "CAMFILE", stream);
}

}  // namespace rs::tools
