// The selections: HISTORY.DAT's records compared with their check values before any is
// sent, then those the database does not hold sent, each with the build it was made
// under (REVSCOUT.BLD). One the database holds with other contents refuses the run.
#include <charconv>
#include <functional>
#include <unordered_map>

#include "data/history_record.h"
#include "storage/record_checks.h"
#include "chain/catalog_sync_read.h"
#include "chain/catalog_sync_run.h"

namespace rs::tools::sync {

namespace {

// Checks the history file against its stored check values, then sends the selections the database
// lacks. check_history must run first: it sets run.history_usable, the limit both senders keep to,
// and may switch run.incremental_history off. With that flag set, send_selections passes on just
// the records after the acknowledged ones; otherwise it reads the database's rows, compares them
// by record number and sends the rest. Contradictory contents abort the COPY and leave the reason
// in run.error. The lists of offending numbers stop at this constant, while their counts go on.
constexpr std::size_t kNamedAtMost = 5;  // selections named in a refusal

// `count` may exceed the numbers given. {3, 5, 9} with count 3 gives "3, 5 and 9"; {1, 2, 3, 4, 5}
// with count 8 gives "1, 2, 3, 4, 5 and 3 more".
std::string named(const std::vector<std::uint64_t>& numbers, std::uint64_t count) {
    std::string list;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        list += (i == 0 ? "" : i + 1 == numbers.size() && count == numbers.size() ? " and " : ", ") +
                std::to_string(numbers[i]);
    if (count > numbers.size()) list += " and " + std::to_string(count - numbers.size()) + " more";
    return list;
}

std::string refusal(const Run& run, const std::vector<std::uint64_t>& numbers, std::uint64_t count, bool twice) {
    if (twice)
        return "HISTORY.DAT of " + run.data + " holds selection" + (count == 1 ? " " : "s ") + named(numbers, count) +
               " more than once, with other contents";
    return std::string("the database holds selection") + (count == 1 ? " " : "s ") + named(numbers, count) +
           " of counter " + run.counter +
           " with other contents (two counters given one name, or a counter restored from an old "
           "copy?); nothing is overwritten";
}

// Begins with a semicolon because it is added to the end of an error message.
std::string history_what_to_do() {
    return "; nothing is sent. Restore HISTORY.DAT and HISTORY.CHK from a copy, or, to accept the history as it "
           "stands, remove HISTORY.CHK (the next start of RevScout takes the values anew)";
}

}  // namespace

bool check_history(Run& run) {
    const std::uint32_t rb = selections_table().record_bytes;
    const std::string path = path_in(run, "HISTORY.DAT");
    // The division drops a partial record at the end; the senders report it when they meet it.
    const std::uint64_t records = file_size(path) / rb;
    run.history_usable = records;
    if (records == 0) return true;
    CheckValues values;
    std::string why;
    switch (values.open(path_in(run, "HISTORY.CHK"), rb, why)) {
        case ReadState::Missing:
            run.err << "revscout-catalog: " << run.data << "/HISTORY.CHK is missing: the selections are sent "
                    << "unchecked (RevScout makes it at its next start)\n";
            run.history_checks_missing = true;
            // Unchecked records do not get the short way: send_selections then compares them with
            // the database's rows.
            run.incremental_history = false;
            return true;
        case ReadState::Failed:
            run.error = why + history_what_to_do();
            return false;
        case ReadState::Read:
            break;
    }
    const std::string file = "HISTORY.DAT of " + run.data;
    // With 11 records and 10 values, 10 records are usable and the last waits for a later run.
    // Only a difference of exactly one is accepted this way.
    if (values.count() + 1 == records) {
        run.history_usable = records - 1;  // a selection being saved: its value comes next
    } else if (values.count() + 1 < records ||
               (values.count() > records && file_size(path) / rb < values.count())) {
        run.error = file + " holds " + std::to_string(records) + " records and HISTORY.CHK " +
                    std::to_string(values.count()) + " check values: " +
                    (records < values.count() ? "records have been lost from its end"
                                              : "records were added without them") +
                    history_what_to_do();
        return false;
    }
    // Every record that may be sent, a run at a time: all of them, or (incremental)
    // those after the ones the database acknowledged, which must then number on from
    // the last of those (else the full comparison looks at them).
    const FieldDesc& number = selections_table().columns.front().field;  // RECORD_NO
    std::vector<std::uint64_t> differ, v;
    std::uint64_t differ_count = 0;
    // The min keeps the start within the usable records when the memory counts more of them than
    // the file now offers.
    std::uint64_t at = run.incremental_history ? std::min(run.memory.history_records, run.history_usable) : 0;
    std::int64_t last_no = run.memory.last_no;
    bool numbered_on = true;
    std::uint64_t partial = 0;
    bool read_ok = true;
    const ReadState state = each_record_run(
        path, rb,
        [&](const std::uint8_t* recs, std::size_t count) {
            // The file can hold more than history_usable, so a run of records is cut there:
            // records beyond it have no check value to be held against.
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, run.history_usable - at));
            // The assignment stops the reading and also records the failure, which `state` alone
            // would not show after the loop.
            if (!values.read(at, n, v, why)) return read_ok = false;
            for (std::size_t i = 0; i < n; ++i) {
                // The count goes up for each mismatch, but only the first kNamedAtMost are listed.
                // The number listed is the record's position in the file, counted from 1, not its
                // RECORD_NO; `at` is still the start of this run of records.
                if (RecordChecks::value_of(recs + i * rb, rb) != v[i] && differ_count++ < kNamedAtMost)
                    differ.push_back(at + i + 1);
                const std::int64_t no = field_int(number, recs + i * rb);
                // Numbers must rise strictly. An equal or lower one means the records after the
                // acknowledged ones do not simply continue them. In a full check the result is not
                // used.
                if (no <= last_no) numbered_on = false;
                last_no = no;
            }
            at += n;
            return at < run.history_usable;
        },
        partial, why, at);
    if (state == ReadState::Failed || !read_ok) {
        run.error = why;
        return false;
    }
    // Starts over from the first record, as the full comparison sends from the whole file. The
    // flag is cleared first, so this happens once at most. Damaged records are reported below
    // without a second pass.
    if (differ_count == 0 && run.incremental_history && !numbered_on) {
        run.incremental_history = false;
        return check_history(run);
    }
    if (differ_count == 0) return true;
    run.error = file + ": record" + (differ_count == 1 ? " " : "s ") + named(differ, differ_count) +
                (differ_count == 1 ? " differs" : " differ") +
                (differ_count == 1 ? " from the one written" : " from the ones written") + " (its check value in HISTORY.CHK): the file is damaged" + history_what_to_do();
    return false;
}

namespace {

// The cells follow the order of column_list, and run.counter_cell must already be escaped. The
// selection is counted once its line is in the buffer, before the server has accepted it.
void append_selection(Run& run, CopySender& copy, const std::uint8_t* rec, std::int64_t no) {
    const TableDef& t = selections_table();
    copy.line() += run.counter_cell + '\t';
    append_cells(copy.line(), t.columns, rec, Form::Send);
    copy.line() += '\t';
    // Looked up by record number, so that a selection keeps the build it was made under and not
    // the one DATA holds now.
    const std::string build = build_of(run.builds, no);
    if (build.empty())
        copy.line() += "\\N";
    else
        copy.line() += build;
    copy.line() += '\n';
    ++run.sent.selections;
}

// Incremental: the records after those the database acknowledged, unread by it.
bool send_new_selections(Run& run) {
    const TableDef& t = selections_table();
    const FieldDesc& number = t.columns.front().field;
    CopySender copy(run, copy_in_sql(t, t.name));
    // The same start as in check_history, so the records sent are those whose values and numbering
    // were checked there.
    std::uint64_t at = std::min(run.memory.history_records, run.history_usable), partial = 0;
    std::string why;
    bool sent_ok = true;
    const ReadState state = each_record_run(
        path_in(run, t.file), t.record_bytes,
        [&](const std::uint8_t* recs, std::size_t count) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, run.history_usable - at));
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t* rec = recs + i * t.record_bytes;
                append_selection(run, copy, rec, field_int(number, rec));
                if (!copy.flush_if_full()) return sent_ok = false;
            }
            at += n;
            run.done += n * t.record_bytes;
            run.progress.at("HISTORY.DAT", run.done);
            return at < run.history_usable;
        },
        partial, why, at);
    if (!sent_ok) return false;
    if (state == ReadState::Failed) {
        // The COPY is aborted rather than finished, so that the lines already handed over do not
        // stand as a complete transfer.
        copy.finish("the history could not be read");
        run.error = why;
        return false;
    }
    if (partial > 0)
        run.err << "revscout-catalog: HISTORY.DAT ends in a partial record of " << partial
                << " bytes (a selection being saved, or a write cut short); it is not sent\n";
    return copy.finish();
}

}  // namespace

bool send_selections(Run& run) {
    // The short way reads nothing back from the database and looks for no repeated numbers; it
    // rests on check_history having found the new numbers rising from the last acknowledged one.
    if (run.incremental_history) return send_new_selections(run);
    const TableDef& t = selections_table();
    const FieldDesc& number = t.columns.front().field;  // RECORD_NO
    std::unordered_map<std::int32_t, std::size_t> held;  // record_no -> hash of the compared line
    run.progress.say("reading the selections the database holds");
    const std::hash<std::string_view> hash;
    // RECORD_NO is the first cell of a line, and from_chars stops at the tab after it. Only a hash
    // of each line is kept, so memory grows with the number of rows and not with their text.
    if (!run.db.copy_out(compared_sql(t, t.columns), [&](std::string_view line) {
            std::int32_t no = 0;
            std::from_chars(line.data(), line.data() + line.size(), no);
            held.emplace(no, hash(line));
        }))
        return fail(run, "cannot read the selections the database holds");

    const std::string path = path_in(run, t.file);
    // Separate from `held`: repeats within the file are judged by the record's raw bytes, while
    // rows of the database are judged by the compared text.
    std::unordered_map<std::int32_t, std::size_t> seen;  // record_no -> hash of the record's bytes
    seen.reserve(static_cast<std::size_t>(run.history_usable));
    std::vector<std::uint64_t> differ, twice;
    std::uint64_t differ_count = 0, twice_count = 0, at = 0;
    CopySender copy(run, copy_in_sql(t, t.name));
    std::string compared;
    bool sent_ok = true;
    std::uint64_t partial = 0;
    std::string why;
    const ReadState state = each_record_run(
        path, t.record_bytes,
        [&](const std::uint8_t* recs, std::size_t count) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, run.history_usable - at));
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t* rec = recs + i * t.record_bytes;
                const auto no = static_cast<std::int32_t>(field_int(number, rec));
                const std::size_t raw = hash(std::string_view(reinterpret_cast<const char*>(rec), t.record_bytes));
                // try_emplace keeps the first record's hash, so later ones with the same number
                // are measured against the first.
                const auto [it, first] = seen.try_emplace(no, raw);
                if (!first) {  // the same number again: sent once if the same, else refused
                    if (it->second != raw && twice_count++ < kNamedAtMost) twice.push_back(static_cast<std::uint64_t>(no));
                    continue;
                }
                if (const auto in_db = held.find(no); in_db != held.end()) {
                    compared.clear();
                    // Must be the Compare form with the same columns as compared_sql above; the
                    // Send form writes a REAL differently, and equal rows would seem to differ.
                    append_cells(compared, t.columns, rec, Form::Compare);
                    if (hash(compared) != in_db->second && differ_count++ < kNamedAtMost)
                        differ.push_back(static_cast<std::uint64_t>(no));
                    continue;
                }
                // After the first conflict nothing more is sent, but the loop runs on so that the
                // refusal can give the full count.
                if (differ_count > 0 || twice_count > 0) continue;  // refused: only look further
                append_selection(run, copy, rec, no);
                if (!copy.flush_if_full()) return sent_ok = false;
            }
            at += n;
            run.done += n * t.record_bytes;
            run.progress.at("HISTORY.DAT", run.done);
            return at < run.history_usable;
        },
        partial, why);
    if (!sent_ok) return false;
    if (state == ReadState::Failed) {
        copy.finish("the history could not be read");
        run.error = why;
        return false;
    }
    if (partial > 0)
        run.err << "revscout-catalog: HISTORY.DAT ends in a partial record of " << partial
                << " bytes (a selection being saved, or a write cut short); it is not sent\n";
    if (twice_count > 0 || differ_count > 0) {
        // Records before the first conflict may already be with the server, so the COPY has to be
        // aborted. If both kinds of conflict occur, the repeats within the file are the ones
        // reported.
        copy.finish("refused");
        run.error = twice_count > 0 ? refusal(run, twice, twice_count, true) : refusal(run, differ, differ_count, false);
        return false;
    }
    return copy.finish();
}

}  // namespace rs::tools::sync
