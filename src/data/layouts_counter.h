// Record layouts: what the counter writes and sets: the mailing list and the
// configuration record. Read through data/record_io.h, which gives every layout its sizes
// and byte forms.
#pragma once

#include "data/field_layout.h"
#include "data/records.h"

namespace rs {

template <>
struct RecordTraits<MaiRecord> {
    using R = MaiRecord;
    static constexpr std::string_view file = "MAILLIST", prefix = "MAI";
    static constexpr auto fields = lay_out<R>(
        RS_FIELD("LAST_NAME", LAST_NAME), RS_FIELD("FIRST_NAME", FIRST_NAME), RS_FIELD("INITIAL", INITIAL),
        RS_FIELD("ADDRESS", ADDRESS), RS_FIELD("ADDRESS2", ADDRESS2), RS_FIELD("CITY", CITY),
        RS_FIELD("STATE", STATE), RS_FIELD("ZIP", ZIP), RS_FIELD("MAIL_KEY", MAIL_KEY));
    RS_RECORD_SIZES();
};

// The configuration record: CONFIG.DAT holds it, the group CONFIG in memory.
template <>
struct RecordTraits<ConfigGroup> {
    using R = ConfigGroup;
    static constexpr std::string_view file = "CONFIG", prefix = "";
    static constexpr auto fields = lay_out<R>(
        RS_FIELD("CONFIG_1", CONFIG_1), RS_FIELD("CONFIG_DUR_LIMIT", CONFIG_DUR_LIMIT),
        RS_FIELD("CONFIG_TIRE_MIN", CONFIG_TIRE_MIN), RS_FIELD("CONFIG_TIRE_MAX", CONFIG_TIRE_MAX),
        RS_FIELD("CONFIG_GEAR_RATIO", CONFIG_GEAR_RATIO), RS_FIELD("CONFIG_COMP_RATIO", CONFIG_COMP_RATIO),
        RS_FIELD("CONFIG_STALL_RPM", CONFIG_STALL_RPM), RS_FIELD("CONFIG_SPARE", CONFIG_SPARE),
        RS_FIELD("CONFIG_ASK_MAIL", CONFIG_ASK_MAIL), RS_FIELD("CONFIG_SAVE_HIST", CONFIG_SAVE_HIST),
        RS_FIELD("CONFIG_PAGE_EJECT", CONFIG_PAGE_EJECT));
    RS_RECORD_SIZES();
};

}  // namespace rs
