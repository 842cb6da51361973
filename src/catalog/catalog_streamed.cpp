// load_data_streamed: the DATA of `check`, CAMFILE.DAT read once from the first record to
// the last and checked a window at a time. The reader hands each window of records to
// the next free worker (a few windows in hand at most, so memory stays bounded); a
// worker judges its fields, its references and its numbers, collects its unique keys,
// and lets the records go. The windows' findings are then put together window after
// window, so that every list of faults is in record order as for the file held whole.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "catalog/catalog.h"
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

        // Windows in hand: read and waiting, or being judged. Each worker takes the
        // oldest waiting one; findings are kept by window number until they can be
        // appended in order.
        const unsigned workers = std::min(8u, usable_processors());
        const std::size_t most = 2 * std::size_t{workers};
        std::mutex mu;
        std::condition_variable changed;
        std::deque<std::pair<std::size_t, std::unique_ptr<Table>>> waiting;
        std::vector<std::unique_ptr<WindowFound>> done;  // by window number, until appended
        std::size_t in_hand = 0, appended = 0, made = 0;
        bool over = false;
        std::vector<Fault> fields;
        auto append_ready = [&] {  // with mu held
            while (appended < done.size() && done[appended]) {
                append(*all, *done[appended], fields);
                done[appended].reset();
                ++appended;
            }
        };
        auto work = [&] {
            for (;;) {
                std::pair<std::size_t, std::unique_ptr<Table>> job;
                {
                    std::unique_lock<std::mutex> lock(mu);
                    changed.wait(lock, [&] { return over || !waiting.empty(); });
                    if (waiting.empty()) return;
                    job = std::move(waiting.front());
                    waiting.pop_front();
                }
                auto found = std::make_unique<WindowFound>();
                Table& w = *job.second;
                field_faults(w, 0, w.size(), found->fields);
                for (const WindowCheck& check : checks) check(w, found->found);
                job.second.reset();
                const std::lock_guard<std::mutex> lock(mu);
                if (done.size() <= job.first) done.resize(job.first + 1);
                done[job.first] = std::move(found);
                append_ready();
                --in_hand;
                changed.notify_all();
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < workers; ++t) pool.emplace_back(work);

        std::unique_ptr<Table> filling;
        std::size_t records = 0;
        auto hand_on = [&] {
            if (!filling || filling->size() == 0) return;
            std::unique_lock<std::mutex> lock(mu);
            changed.wait(lock, [&] { return in_hand < most; });
            ++in_hand;
            waiting.emplace_back(made++, std::move(filling));
            changed.notify_all();
        };
        RecordSink sink;
        sink.room = [&](std::size_t& n) {
            if (!filling) {
                filling = std::make_unique<Table>();
                filling->file = &fi;
                filling->source = cam.source;
                filling->from_data = true;
                filling->present = true;
                filling->records = RecordStore(fi.bytes());
                filling->first_record = records;
            }
            n = std::min(n, window - filling->size());
            return filling->records.room(n);
        };
        sink.filled = [&](std::size_t k) {
            filling->records.add_filled(k);
            records += k;
            if (filling->size() == window) hand_on();
        };
        read(cam, cam_faults, sink);
        hand_on();
        {
            const std::lock_guard<std::mutex> lock(mu);
            over = true;
        }
        changed.notify_all();
        for (std::thread& t : pool) t.join();
        append_ready();
        if (!cam.present) return;  // unreadable: its records say nothing
        cam.streamed = records;
        cam_faults.insert(cam_faults.end(), std::make_move_iterator(fields.begin()),
                          std::make_move_iterator(fields.end()));
        cat.streamed = std::move(all);
    };
    return load_data_except(dir, faults, "CAMFILE", stream);
}

}  // namespace rs::tools
