// Record layouts: the cams, the other parts and the cautions printed with them. Read
// through data/record_io.h, which gives every layout its sizes and byte forms.
#pragma once

#include "data/field_layout.h"
#include "data/records.h"

namespace rs {

// Ties the members of three record types to named fields at fixed places in their files, all
// worked out at compile time. Each offset is the sum of the widths listed before it, so inserting,
// dropping or reordering an entry moves what follows and no longer fits existing files. A
// specialization has to be visible before RecordTraits is first used for its type, so code that
// reads these records needs this header included.
template <>
struct RecordTraits<CamRecord> {
    using R = CamRecord;
    static constexpr std::string_view file = "CAMFILE", prefix = "CAM";
    // The kit, option and warning arrays are spread into single fields, numbered from 1:
    // KIT_PART_3 is KIT_PARTS[2]. SPARE has to stay, since PART_DESC lies behind it. PART_DESC is
    // held in the member DESC_LINE, so a search for one name misses the other.
    static constexpr auto fields = lay_out<R>(
        RS_FIELD("MODEL_NO", MODEL_NO), RS_FIELD("DURATION", DURATION), RS_FIELD("LIFTER_CODE", LIFTER_CODE),
        RS_FIELD("PART_NO", PART_NO), RS_FIELD("RPM_LOW", RPM_LOW), RS_FIELD("RPM_HIGH", RPM_HIGH),
        RS_FIELD("INT_ADV_DUR", INT_ADV_DUR), RS_FIELD("EXH_ADV_DUR", EXH_ADV_DUR),
        RS_FIELD("INT_DUR_050", INT_DUR_050), RS_FIELD("EXH_DUR_050", EXH_DUR_050), RS_FIELD("INT_LIFT", INT_LIFT),
        RS_FIELD("EXH_LIFT", EXH_LIFT), RS_FIELD("LOBE_SEP", LOBE_SEP), RS_FIELD("KIT_PART_1", KIT_PARTS[0]),
        RS_FIELD("KIT_PART_2", KIT_PARTS[1]), RS_FIELD("KIT_PART_3", KIT_PARTS[2]),
        RS_FIELD("KIT_PART_4", KIT_PARTS[3]), RS_FIELD("KIT_PART_5", KIT_PARTS[4]),
        RS_FIELD("OPT_PART_1", OPT_PARTS[0]), RS_FIELD("OPT_PART_2", OPT_PARTS[1]),
        RS_FIELD("OPT_PART_3", OPT_PARTS[2]), RS_FIELD("OPT_PART_4", OPT_PARTS[3]),
        RS_FIELD("OPT_PART_5", OPT_PARTS[4]), RS_FIELD("OPT_PART_6", OPT_PARTS[5]),
        RS_FIELD("OPT_PART_7", OPT_PARTS[6]), RS_FIELD("OPT_PART_8", OPT_PARTS[7]),
        RS_FIELD("OPT_PART_9", OPT_PARTS[8]), RS_FIELD("OPT_PART_10", OPT_PARTS[9]),
        RS_FIELD("WARN_CODE_1", WARN_CODES[0]), RS_FIELD("WARN_CODE_2", WARN_CODES[1]),
        RS_FIELD("WARN_CODE_3", WARN_CODES[2]), RS_FIELD("WARN_CODE_4", WARN_CODES[3]),
        RS_FIELD("WARN_CODE_5", WARN_CODES[4]), RS_FIELD("SPARE", SPARE), RS_FIELD("PART_DESC", DESC_LINE));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<OthRecord> {
    using R = OthRecord;
    // PART_NO and PART_DESC are field names in CamRecord too; the prefix keeps the two sets apart.
    static constexpr std::string_view file = "OTHRPART", prefix = "OTH";
    static constexpr auto fields = lay_out<R>(RS_FIELD("PART_NO", PART_NO), RS_FIELD("PART_DESC", PART_DESC),
                                              RS_FIELD("PART_GROUP", PART_GROUP));
    RS_RECORD_SIZES();
};

template <>
struct RecordTraits<WarRecord> {
    using R = WarRecord;
    static constexpr std::string_view file = "WARNINGS", prefix = "WAR";
    static constexpr auto fields = lay_out<R>(RS_FIELD("WARN_CODE", WARN_CODE), RS_FIELD("WARN_TEXT", WARN_TEXT));
    RS_RECORD_SIZES();
};

}  // namespace rs
