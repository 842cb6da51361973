// Record layouts: the engine makes, their models and the displacement ranges of the
// models. Read through data/record_io.h, which gives every layout its sizes and byte
// forms.
#pragma once

#include "data/field_layout.h"
#include "data/records.h"

namespace rs {

// Gives three record types their place in the data files by specializing RecordTraits for each of
// them. Code that works on a record of type R takes its sizes from RecordTraits<R>, as LOAD_CFG
// does with record_size for CONFIG. The fields are packed in the order they are listed, so that
// order is the byte layout and has to agree with the files already written.
template <>
struct RecordTraits<MakRecord> {
    using R = MakRecord;
    static constexpr std::string_view file = "ENGMAKE", prefix = "MAK";
    static constexpr auto fields = lay_out<R>(RS_FIELD("MFR_NO", MFR_NO), RS_FIELD("MFR_NAME", MFR_NAME));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<ModRecord> {
    using R = ModRecord;
    static constexpr std::string_view file = "ENGMODL", prefix = "MOD";
    // Each array element is a field of its own. Field names count from 1 and indexes from 0, so
    // DISP_10 is DISPLACEMENTS[9]. MODEL_NO stands near the end; moving it up would shift every
    // field it passes.
    static constexpr auto fields = lay_out<R>(
        RS_FIELD("MFR_NO", MFR_NO), RS_FIELD("MODEL_NAME", MODEL_NAME),
        RS_FIELD("PARM_CODE_1", PARM_CODES[0]), RS_FIELD("PARM_CODE_2", PARM_CODES[1]),
        RS_FIELD("PARM_CODE_3", PARM_CODES[2]), RS_FIELD("PARM_CODE_4", PARM_CODES[3]),
        RS_FIELD("PARM_CODE_5", PARM_CODES[4]), RS_FIELD("DISP_1", DISPLACEMENTS[0]),
        RS_FIELD("DISP_2", DISPLACEMENTS[1]), RS_FIELD("DISP_3", DISPLACEMENTS[2]),
        RS_FIELD("DISP_4", DISPLACEMENTS[3]), RS_FIELD("DISP_5", DISPLACEMENTS[4]),
        RS_FIELD("DISP_6", DISPLACEMENTS[5]), RS_FIELD("DISP_7", DISPLACEMENTS[6]),
        RS_FIELD("DISP_8", DISPLACEMENTS[7]), RS_FIELD("DISP_9", DISPLACEMENTS[8]),
        RS_FIELD("DISP_10", DISPLACEMENTS[9]), RS_FIELD("DISP_UNITS", DISP_UNITS),
        RS_FIELD("DISP_DIVISOR", DISP_DIVISOR), RS_FIELD("MODEL_NO", MODEL_NO),
        RS_FIELD("ROCKER_RATIO", ROCKER_RATIO));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<CidRecord> {
    using R = CidRecord;
    static constexpr std::string_view file = "CIDRANGE", prefix = "CID";
    // The spares keep their bytes at the end of the record; without them record_size would come
    // out too small.
    static constexpr auto fields =
        lay_out<R>(RS_FIELD("RANGE_NO", RANGE_NO), RS_FIELD("LOW_CID", LOW_CID), RS_FIELD("HIGH_CID", HIGH_CID),
                   RS_FIELD("SPARE_1", SPARE_1), RS_FIELD("SPARE_2", SPARE_2));
    RS_RECORD_SIZES();
};

}  // namespace rs
