// Record layouts: the technical notes and their topics. Read through data/record_io.h,
// which gives every layout its sizes and byte forms.
#pragma once

#include "data/field_layout.h"
#include "data/records.h"

namespace rs {

template <>
struct RecordTraits<TecRecord> {
    using R = TecRecord;
    static constexpr std::string_view file = "TECHNOTE", prefix = "TEC";
    static constexpr auto fields = lay_out<R>(RS_FIELD("TOPIC_NO", TOPIC_NO), RS_FIELD("NOTE_NO", NOTE_NO),
                                              RS_FIELD("DESC", DESC), RS_FIELD("NOTE", NOTE_LINE));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<TopRecord> {
    using R = TopRecord;
    static constexpr std::string_view file = "TOPIC", prefix = "TOP";
    static constexpr auto fields = lay_out<R>(RS_FIELD("TOPIC_NO", TOPIC_NO), RS_FIELD("TOPIC_DESC", TOPIC_DESC));
    RS_RECORD_SIZES();
};

}  // namespace rs
