// Record layouts: the usages, the duration rows with their limits, and the parameters of
// the lists. Read through data/record_io.h, which gives every layout its sizes and byte
// forms.
#pragma once

#include "data/field_layout.h"
#include "data/records.h"

namespace rs {

// Maps three record types onto their files field by field, through specializations of
// RecordTraits. The listed order decides the offsets, whatever the order of the members in the
// struct. Two neighbours of equal width can be swapped without changing the record size, yet each
// would then be read into the other's member.
template <>
struct RecordTraits<UseRecord> {
    using R = UseRecord;
    static constexpr std::string_view file = "USAGE", prefix = "USE";
    static constexpr auto fields = lay_out<R>(RS_FIELD("USAGE_NO", USAGE_NO), RS_FIELD("USAGE_DESC", USAGE_DESC));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<DurRecord> {
    using R = DurRecord;
    static constexpr std::string_view file = "DURATION", prefix = "DUR";
    // Six MIN/MAX pairs are followed by five flags in the same order; the RPM pair has no flag.
    // The spares lie before the pairs, so removing them would shift every limit and flag.
    static constexpr auto fields = lay_out<R>(
        RS_FIELD("CID_RANGE", CID_RANGE), RS_FIELD("USAGE_NO", USAGE_NO), RS_FIELD("DURATION", DURATION),
        RS_FIELD("SPARE_1", SPARE_1), RS_FIELD("SPARE_2", SPARE_2), RS_FIELD("STALL_MIN", STALL_MIN),
        RS_FIELD("STALL_MAX", STALL_MAX), RS_FIELD("CARB_MIN", CARB_MIN), RS_FIELD("CARB_MAX", CARB_MAX),
        RS_FIELD("INTAKE_MIN", INTAKE_MIN), RS_FIELD("INTAKE_MAX", INTAKE_MAX), RS_FIELD("COMP_MIN", COMP_MIN),
        RS_FIELD("COMP_MAX", COMP_MAX), RS_FIELD("EXHAUST_MIN", EXHAUST_MIN), RS_FIELD("EXHAUST_MAX", EXHAUST_MAX),
        RS_FIELD("RPM_MIN", RPM_MIN), RS_FIELD("RPM_MAX", RPM_MAX), RS_FIELD("STALL_FLAG", STALL_FLAG),
        RS_FIELD("CARB_FLAG", CARB_FLAG), RS_FIELD("INTAKE_FLAG", INTAKE_FLAG), RS_FIELD("COMP_FLAG", COMP_FLAG),
        RS_FIELD("EXHAUST_FLAG", EXHAUST_FLAG));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<ParRecord> {
    using R = ParRecord;
    // The spelling is the file's base name, without extension; correcting it would name another
    // file.
    static constexpr std::string_view file = "PARAMETR", prefix = "PAR";
    static constexpr auto fields = lay_out<R>(RS_FIELD("PARM_TYPE", PARM_TYPE), RS_FIELD("PARM_CODE", PARM_CODE),
                                              RS_FIELD("PARM_SUB", PARM_SUB), RS_FIELD("PARM_DESC", PARM_DESC));
    RS_RECORD_SIZES();
};

}  // namespace rs
