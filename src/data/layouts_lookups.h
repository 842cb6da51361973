// Record layouts: the tyre sizes, the vehicle weights and the numbered messages. Read
// through data/record_io.h, which gives every layout its sizes and byte forms.
#pragma once

#include "data/field_layout.h"
#include "data/records.h"

namespace rs {

template <>
struct RecordTraits<TirRecord> {
    using R = TirRecord;
    static constexpr std::string_view file = "TIREDIAM", prefix = "TIR";
    static constexpr auto fields = lay_out<R>(RS_FIELD("TIRE_SIZE", TIRE_SIZE), RS_FIELD("DIAMETER", DIAMETER),
                                              RS_FIELD("TIRE_TYPE", TIRE_TYPE));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<VehRecord> {
    using R = VehRecord;
    static constexpr std::string_view file = "VEHWEIGH", prefix = "VEH";
    static constexpr auto fields = lay_out<R>(RS_FIELD("WEIGHT", WEIGHT), RS_FIELD("VEH_TYPE", VEH_TYPE),
                                              RS_FIELD("WEIGHT_CLASS", WEIGHT_CLASS));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<MesRecord> {
    using R = MesRecord;
    static constexpr std::string_view file = "MESSAGES", prefix = "MES";
    static constexpr auto fields = lay_out<R>(RS_FIELD("MSG_NO", MSG_NO), RS_FIELD("MSG_TITLE", MSG_TITLE),
                                              RS_FIELD("MSG_TEXT", TEXT_LINE));
    RS_RECORD_SIZES();
};

}  // namespace rs
