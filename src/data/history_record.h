// The selection history's record: one 155-byte record per saved selection, appended to
// DATA/HISTORY.DAT. The fields keep the names and types of the values they are copied
// from; the byte forms are those of the data files (record_io.h), packed, no filler.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/record_io.h"
#include "runtime/types.h"

namespace rs {

struct HisRecord {
    std::int32_t RECORD_NO = 0;
    std::int32_t RUN_DATE = 0;  // day number of the last print-out, 0 when none
    std::int32_t RUN_TIME = 0;  // its time of day, hundredths of a second
    Str<40> VEH_YEAR_MAKE;
    Str<15> CAM_PART_NO;
    std::int16_t MFR_NO = 0;
    std::int16_t DISPLACEMENT = 0;
    std::uint8_t MODEL_NO = 0;
    std::int16_t LIFTER_CODE = 0;
    std::uint8_t WEIGHT_CLASS = 0;
    std::int16_t USAGE_NO = 0;
    Decimal<5, 2> TIRE_DIAM;
    double GEAR_RATIO = 0;
    Str<6> TRANS_TYPE;
    std::int16_t STALL_RPM = 0;
    std::int16_t CARB_CODE = 0;
    std::int16_t INTAKE_CODE = 0;
    double COMP_RATIO = 0;
    std::int16_t EXHAUST_CODE = 0;
    std::int16_t DURATION_NO = 0;
    std::int16_t CID_RANGE = 0;
    Str<6> TEST_RESULTS;
    Str<2> CONFIG_1;
    std::int16_t CONFIG_DUR_LIMIT = 0;
    Decimal<5, 2> CONFIG_TIRE_MIN;
    Decimal<5, 2> CONFIG_TIRE_MAX;
    double CONFIG_GEAR_RATIO = 0;
    double CONFIG_COMP_RATIO = 0;
    std::int16_t CONFIG_STALL_RPM = 0;
    Str<7> MAIL_KEY;
    bool operator==(const HisRecord&) const = default;
};

#define RS_HIS_FIELD(NAME) ::rs::make_field<HisRecord>(#NAME, [](HisRecord& r) -> auto& { return r.NAME; })

template <>
struct RecordTraits<HisRecord> {
    using R = HisRecord;
    static constexpr std::string_view file = "HISTORY", prefix = "HIS";
    static constexpr auto fields = lay_out<R>(
        RS_HIS_FIELD(RECORD_NO), RS_HIS_FIELD(RUN_DATE), RS_HIS_FIELD(RUN_TIME), RS_HIS_FIELD(VEH_YEAR_MAKE),
        RS_HIS_FIELD(CAM_PART_NO), RS_HIS_FIELD(MFR_NO), RS_HIS_FIELD(DISPLACEMENT), RS_HIS_FIELD(MODEL_NO),
        RS_HIS_FIELD(LIFTER_CODE), RS_HIS_FIELD(WEIGHT_CLASS), RS_HIS_FIELD(USAGE_NO), RS_HIS_FIELD(TIRE_DIAM),
        RS_HIS_FIELD(GEAR_RATIO), RS_HIS_FIELD(TRANS_TYPE), RS_HIS_FIELD(STALL_RPM), RS_HIS_FIELD(CARB_CODE),
        RS_HIS_FIELD(INTAKE_CODE), RS_HIS_FIELD(COMP_RATIO), RS_HIS_FIELD(EXHAUST_CODE), RS_HIS_FIELD(DURATION_NO),
        RS_HIS_FIELD(CID_RANGE), RS_HIS_FIELD(TEST_RESULTS), RS_HIS_FIELD(CONFIG_1), RS_HIS_FIELD(CONFIG_DUR_LIMIT),
        RS_HIS_FIELD(CONFIG_TIRE_MIN), RS_HIS_FIELD(CONFIG_TIRE_MAX), RS_HIS_FIELD(CONFIG_GEAR_RATIO),
        RS_HIS_FIELD(CONFIG_COMP_RATIO), RS_HIS_FIELD(CONFIG_STALL_RPM), RS_HIS_FIELD(MAIL_KEY));
    static constexpr std::uint32_t record_size = detail::record_bytes(fields);
    static constexpr std::uint32_t memo_size = 0;
    static constexpr std::uint32_t buffer_size = record_size;
    static constexpr auto descs = detail::descs_of(fields);
};

#undef RS_HIS_FIELD

static_assert(RecordTraits<HisRecord>::record_size == 155);
static_assert(RecordTraits<HisRecord>::fields[12].desc.offset == 80);  // GEAR_RATIO
static_assert(RecordTraits<HisRecord>::fields[29].desc.offset == 148);  // MAIL_KEY

constexpr std::size_t HISTORY_RECORD_SIZE = RecordTraits<HisRecord>::record_size;

}  // namespace rs
