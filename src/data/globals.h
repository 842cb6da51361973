// The global variables every procedure shares, by their own names, with their types and
// initial values (blank and zero except MILES_PER_INCH and PI). The groups are structs,
// so that assigning, comparing or clearing one (`WORKSHEET = {}`) is one statement.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/records.h"
#include "runtime/types.h"

namespace rs {

// The worksheet's answers and results. Packed it would take 336 bytes (the sum of its
// members); it is never written as bytes, the history copies single members.
struct WorksheetGroup {
    std::uint8_t CAM_FOUND = 0;  // 1 = a catalogue cam was found, 0 = custom grind
    Str<40> VEH_YEAR_MAKE;
    std::int16_t MFR_NO = 0;
    Str<15> MFR_NAME;
    std::uint8_t MODEL_NO = 0;
    Str<30> MODEL_NAME;
    std::uint8_t WEIGHT_CLASS = 0;
    std::int32_t VEH_WEIGHT = 0;
    std::int16_t DISPLACEMENT = 0;
    std::array<std::int16_t, 10> DISP_LIST{};  // the DISP_ENTRY elements, a copy of MOD.DISPLACEMENTS
    double CID_VALUE = 0;
    std::int16_t USAGE_NO = 0;
    Str<25> USAGE_DESC;
    std::int16_t CID_RANGE = 0;
    std::uint8_t CID_FOUND = 0;
    std::int16_t DURATION_NO = 0;
    std::int16_t LIFTER_CODE = 0;
    Str<25> LIFTER_DESC;
    std::array<std::int16_t, 5> MODEL_PARMS{};  // the MODEL_PARM elements, a copy of MOD.PARM_CODES
    Decimal<5, 2> TIRE_DIAM;
    Str<12> TIRE_SIZE;
    double GEAR_RATIO = 0;
    std::int16_t RPM_AT_60 = 0;
    std::int16_t STALL_RPM = 0;
    std::int16_t CARB_CODE = 0;
    std::int16_t CARB_SUB = 0;
    Str<25> CARB_DESC;
    std::int16_t INTAKE_CODE = 0;
    std::int16_t INTAKE_SUB = 0;
    Str<25> INTAKE_DESC;
    double COMP_RATIO = 0;
    std::int16_t EXHAUST_CODE = 0;
    std::int16_t EXHAUST_SUB = 0;
    Str<25> EXHAUST_DESC;
    Str<15> CAM_PART_NO;
    Str<6> TRANS_TYPE;  // "MANUAL" or "AUTO"
    bool operator==(const WorksheetGroup&) const = default;
};

// The six suitability test results, "1" each before testing; compared and assigned as
// one six-character string.
struct TestResultsGroup {
    Str<1> RES_RPM, RES_STALL, RES_CARB, RES_INTAKE, RES_COMP, RES_EXHAUST;

    std::string str() const {
        return RES_RPM.str() + RES_STALL.str() + RES_CARB.str() + RES_INTAKE.str() + RES_COMP.str() +
               RES_EXHAUST.str();
    }
    // Takes the first six characters of s, blanks for those missing.
    void assign(std::string_view s) {
        Str<6> all(s);
        RES_RPM = all.view().substr(0, 1);
        RES_STALL = all.view().substr(1, 1);
        RES_CARB = all.view().substr(2, 1);
        RES_INTAKE = all.view().substr(3, 1);
        RES_COMP = all.view().substr(4, 1);
        RES_EXHAUST = all.view().substr(5, 1);
    }
    TestResultsGroup& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    // Compared as one string of six characters (s padded with blanks).
    bool operator==(std::string_view s) const { return str() == Str<6>(s).str(); }
    bool operator==(const TestResultsGroup&) const = default;
};

// The four lines of a message loaded from MESSAGES: the worksheet's help box (MSG7)
// and the calculators' panel (MSG8).
struct Msg7Text {
    Str<71> MSG7_LINE1, MSG7_LINE2, MSG7_LINE3, MSG7_LINE4;
    // Line i (1 to 4).
    Str<71>& line(int i) { return i == 1 ? MSG7_LINE1 : i == 2 ? MSG7_LINE2 : i == 3 ? MSG7_LINE3 : MSG7_LINE4; }
    Msg7Text& operator=(const std::array<Str<71>, 4>& lines) {
        MSG7_LINE1 = lines[0];
        MSG7_LINE2 = lines[1];
        MSG7_LINE3 = lines[2];
        MSG7_LINE4 = lines[3];
        return *this;
    }
    bool operator==(const Msg7Text&) const = default;
};

struct Msg8Text {
    Str<71> MSG8_LINE1, MSG8_LINE2, MSG8_LINE3, MSG8_LINE4;
    Str<71>& line(int i) { return i == 1 ? MSG8_LINE1 : i == 2 ? MSG8_LINE2 : i == 3 ? MSG8_LINE3 : MSG8_LINE4; }
    Msg8Text& operator=(const std::array<Str<71>, 4>& lines) {
        MSG8_LINE1 = lines[0];
        MSG8_LINE2 = lines[1];
        MSG8_LINE3 = lines[2];
        MSG8_LINE4 = lines[3];
        return *this;
    }
    bool operator==(const Msg8Text&) const = default;
};

// One PARAMETR record in memory.
struct ParmEntry {
    std::int16_t PARM_ENTRY_TYPE = 0;
    std::int16_t PARM_ENTRY_CODE = 0;
    std::int16_t PARM_ENTRY_SUB = 0;
    Str<25> PARM_ENTRY_DESC;
    bool operator==(const ParmEntry&) const = default;
};

// The parameter table: up to 50 PARAMETR records in the order of PAR:KEY2, from
// PARM_ENTRY[0] (entry 1) on; `count` says how many were loaded.
struct ParmTableGroup {
    static constexpr std::size_t CAPACITY = 50;
    std::array<ParmEntry, CAPACITY> PARM_ENTRY{};
    std::size_t count = 0;
    bool operator==(const ParmTableGroup&) const = default;
};

// The effective-ratio message lines of the calculators.
struct UtErText {
    Str<44> UT_ER_LINE1, UT_ER_LINE2, UT_ER_LINE3, UT_ER_LINE4, UT_ER_LINE5;
    bool operator==(const UtErText&) const = default;
};

// The cam timing calculator's values.
struct UtTiming {
    std::int16_t UT_INT_DUR = 0;
    std::int16_t UT_EXH_DUR = 0;
    std::int16_t UT_LOBE_SEP = 0;
    std::int16_t UT_ADVANCE = 0;
    double UT_INT_CL = 0;
    double UT_EXH_CL = 0;
    double UT_INT_OPEN = 0;
    double UT_EXH_OPEN = 0;
    double UT_INT_CLOSE = 0;
    double UT_EXH_CLOSE = 0;
    double UT_OVERLAP = 0;
    bool operator==(const UtTiming&) const = default;
};

// The calculators' values (409 bytes packed; never written as bytes).
struct UtilityGroup {
    Decimal<7, 2> UT_CYL_VOL;
    Decimal<7, 2> UT_CLEAR_VOL;
    Decimal<5, 3> UT_BORE;
    Decimal<5, 3> UT_STROKE;
    Decimal<5, 3> UT_GASKET;
    Decimal<5, 3> UT_DECK;
    Decimal<7, 2> UT_HEAD_CC;
    Decimal<7, 2> UT_DOME_CC;
    std::int16_t UT_NO_CYLS = 0;
    double UT_COMP_RATIO = 0;
    std::int16_t UT_DISPLACEMENT = 0;
    Decimal<7, 2> UT_CFM_1000;
    Decimal<7, 2> UT_CFM_2000;
    Decimal<7, 2> UT_CFM_3000;
    Decimal<7, 2> UT_CFM_4000;
    Decimal<7, 2> UT_CFM_5000;
    Decimal<5, 2> UT_TIRE_DIAM;
    Decimal<5, 2> UT_NEW_TIRE_DIAM;
    std::int16_t UT_RPM = 0;
    double UT_GEAR_RATIO = 0;
    std::int16_t UT_SPEED = 0;
    UtErText UT_ER_TEXT;
    double UT_EFF_RATIO = 0;
    double UT_NEW_RATIO = 0;
    std::int32_t UT_VEH_WEIGHT = 0;
    std::int16_t UT_MAX_HP = 0;
    double UT_ET = 0;
    double UT_ET_MPH = 0;
    std::int16_t UT_MAX_RPM = 0;
    Str<1> UT_CARB_APPL;  // "1", "2" or "3"
    std::int32_t UT_CARB_CFM = 0;
    Decimal<3, 2> UT_VOL_EFF;
    UtTiming UT_TIMING;
    bool operator==(const UtilityGroup&) const = default;
};

// The calculator results that were too large for their variables when last worked out
// (the variable then holds 0, which is no result): their fields show asterisks, as for
// a figure too large for the field. Outside the calculator values, so that the group
// keeps its layout; cleared with them.
struct TooLargeResults {
    bool UT_DISPLACEMENT = false;
    bool UT_RPM = false;
    std::array<bool, 5> UT_CFM{};  // 1000 to 5000 rpm
};

// Every global variable of the program.
struct Globals {
    // Shell and shared state.
    std::int16_t ACTION = 0;  // 0 none, 1 add, 2 change, 3 delete, 4 look-up
    Str<41> TODAY_LINE;
    std::uint8_t FROM_WORKSHEET = 0;  // 1 = calculators copy their results to the worksheet
    std::int32_t RET_VAL = 0;
    double MILES_PER_INCH = 0.00001578;
    double PI = 3.141592654;
    std::uint8_t STOP_FIELD_1 = 0, STOP_FIELD_2 = 0, STOP_FIELD_3 = 0, STOP_FIELD_4 = 0, STOP_FIELD_5 = 0;
    std::uint8_t STOP_FIELD_6 = 0, STOP_FIELD_7 = 0, STOP_FIELD_8 = 0, STOP_FIELD_9 = 0, STOP_FIELD_10 = 0;
    std::uint8_t STOP_FIELD_11 = 0, STOP_FIELD_12 = 0, STOP_FIELD_13 = 0, STOP_FIELD_14 = 0, STOP_FIELD_15 = 0;
    std::uint8_t STOP_FIELD_16 = 0, STOP_FIELD_17 = 0, STOP_FIELD_18 = 0, STOP_FIELD_19 = 0, STOP_FIELD_20 = 0;
    std::uint8_t STOP_FIELD_21 = 0, STOP_FIELD_22 = 0, STOP_FIELD_23 = 0, STOP_FIELD_24 = 0, STOP_FIELD_25 = 0;
    std::uint8_t STOP_DIGIT = 0;

    // Configuration (the record of CONFIG.DAT).
    ConfigGroup CONFIG;

    // Worksheet answers and results, and the working values outside that group.
    WorksheetGroup WORKSHEET;
    TestResultsGroup TEST_RESULTS;
    std::uint8_t TEST_STATE = 0;  // 0 to 3
    std::uint8_t TIRE_ERROR = 0;
    Str<3> YES_NO;  // "YES" or "NO"
    Str<50> CAM_MSG;
    Msg7Text MSG7_TEXT;
    Msg8Text MSG8_TEXT;
    std::int16_t PARM_TYPE = 0;
    std::int16_t PARM_CODE = 0;
    std::int16_t PARM_SUB = 0;
    Str<25> PARM_DESC;
    ParmTableGroup PARM_TABLE;

    // Reports, history and technical notes.
    std::int32_t RUN_DATE = 0;
    std::int32_t RUN_TIME = 0;
    std::int32_t RECORD_NO = 0;
    std::int16_t RPT_LINE_COUNT = 0;
    std::int16_t RPT_PAGE_COUNT = 0;
    std::uint8_t NAME_GIVEN = 0;
    Str<30> RECORD_STATUS;
    Str<6> REPORT_MODE;  // "SCREEN" or "PRINT"; blank until chosen
    std::int32_t TOPIC_NO = 0;
    Str<40> TOPIC_DESC;

    // Calculators.
    UtilityGroup UTILITY;
    TooLargeResults TOO_LARGE;
};

}  // namespace rs
