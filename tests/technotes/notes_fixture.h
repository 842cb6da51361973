// Test support for the technical notes: small topic and note files written in a given
// record order, a whole file's bytes (to show nothing was written), and the notes list
// read back as the user sees it.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picklists/pick_fixture.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs::testing {

inline TecRecord note(std::int32_t topic, std::int32_t no, const std::string& desc,
                      const std::vector<std::string>& lines = {}) {
    TecRecord t;
    t.TOPIC_NO = topic;
    t.NOTE_NO = no;
    t.DESC = desc;
    for (std::size_t i = 0; i < lines.size() && i < 15; ++i) t.NOTE_LINE[i] = lines[i];
    return t;
}

// "T2 note 05": the description of note 5 of topic 2 in the paging fixtures.
inline std::string note_desc(int topic, int no) {
    return "T" + std::to_string(topic) + " note " + (no < 10 ? "0" : "") + std::to_string(no);
}

// Topics 1 "Cam basics", 2 "Break-in", 3 "Springs", 4 "Nothing yet" (no notes). Topic 2
// has 13 notes, more than a page; topics 1 and 3, its neighbours in key order, have 3.
// The records interleave: the file holds the topics' notes mixed, in no note order.
inline void write_paging_fixture(Context& ctx) {
    write_records(ctx, ctx.TOPIC,
                  {{3, Str<40>("Springs")}, {1, Str<40>("Cam basics")}, {4, Str<40>("Nothing yet")},
                   {2, Str<40>("Break-in")}});
    std::vector<TecRecord> recs;
    const int order[] = {7, 1, 13, 4, 10, 2, 12, 5, 8, 3, 11, 6, 9};
    for (std::size_t i = 0; i < std::size(order); ++i) {
        recs.push_back(note(2, order[i], note_desc(2, order[i])));
        if (i < 3) recs.push_back(note(3, 3 - static_cast<int>(i), note_desc(3, 3 - static_cast<int>(i))));
        if (i >= 10) recs.push_back(note(1, static_cast<int>(i) - 9, note_desc(1, static_cast<int>(i) - 9)));
    }
    write_records(ctx, ctx.TECHNOTE, recs);
}

// The descriptions of notes `from` to `to` of a topic, padded with empty rows to ten.
inline std::vector<std::string> note_rows(int topic, int from, int to) {
    std::vector<std::string> v;
    for (int n = from; n <= to; ++n) v.push_back(note_desc(topic, n));
    while (v.size() < 10) v.push_back("");
    return v;
}

// The notes list's ten rows and the bar's row on it.
inline std::vector<std::string> notes_shown(const Screen& s) { return shown(s, 9, 20, 40, 10); }
inline int notes_bar(const Screen& s) { return bar_row(s, 9, 20, 10); }
// The topic list's ten rows and the bar's row on it.
inline std::vector<std::string> topics_shown(const Screen& s) { return shown(s, 7, 12, 40, 10); }
inline int topics_bar(const Screen& s) { return bar_row(s, 7, 12, 10); }

inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace rs::testing
