// CS2_RPT: the printed "Customized Cam Recommendation": title, message 40, the name
// block (when a name was given), message 30, the worksheet answers and the
// recommendation, then for a catalogue cam its figures and description, kits,
// optional components, cautions and the analysis notes of the tests that failed low;
// message 31 (catalogue cam) or 32 (custom grind), message 41 and the numbered, dated
// farewell; a cam whose figures were printed gets its cam card too, printed where the
// printer makes PDF (output/cam_card.h). 57 lines a page, no page heading; the
// page-break section after the kits when more than 50 lines are on the page, and at the
// end when CONFIG_PAGE_EJECT is 1.
// Line counting (a message's trailing line feed counts as a line) is the report
// service's: see print/report.h.
#include <array>
#include <optional>
#include <string>

#include "data/context.h"
#include "output/cam_card.h"
#include "output/output.h"
#include "print/report.h"

namespace rs {
namespace {

// Chooses a kit's wording from the first letter of its part number. Any other letter gives an
// empty description, and the kit's line is still printed with its part number.
const char* kit_description(char first) {
    switch (first) {
        case 'C':
            return "Choice of T.R. or Tarkon Cam & matched lifters.";
        case 'K':
            return "Complete Kit: Cam & all recommended components.";
        case 'R':
            return "Tarkon Rocker Arms and Matched Push Rods.";
        case 'S':
            return "T.R. or Tarkon Cam, Lifters, & Timing Chain set.";
        default:
            return "";
    }
}

// The city line's ZIP: five digits with their leading zeros (02134), blank when none
// was given.
std::string zip_text(std::int32_t zip) {
    if (zip <= 0) return "";
    std::string digits = std::to_string(zip);
    // Only short numbers are padded: 2134 has four digits, so one zero goes in front; five digits
    // or more pass unchanged.
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return digits;
}

// The report declared; printed, or with `fields` only shown its fields' pictures.
void cs2_rpt(Context& ctx, const FieldVisitor* fields) {
    WorksheetGroup& ws = ctx.WORKSHEET;

    // Working values.
    Str<15> part_no;
    std::uint8_t heading_printed = 0;
    Str<45> name_line;
    Str<35> city_line;
    Str<50> kit_desc;
    std::int16_t msg_no = 0;
    std::array<Str<71>, 4> msg_buffer;
    Str<71> msg_line;
    Str<70> cam_msg;
    // The cam card of the cam printed (a page of its own where the printer makes PDF).
    std::optional<CamCardPage> card;

    Report rpt(ctx.rt, ctx.printing, 57, &ctx.RPT_LINE_COUNT, &ctx.RPT_PAGE_COUNT);
    rpt.page_break_section(Report::kPageBreak);

    ReportSection& title = rpt.section(4);
    title.text(1, 27, "Halvern Lobeshop").text(2, 27, "R e v  S c o u t").text(3, 25, "Cam Selection Software");

    ReportSection& message = rpt.section(1);
    message.field(1, 1, Picture::string(71), msg_line);

    ReportSection& name_block = rpt.section(7);
    name_block.text(1, 2, "Customized Cam Recommendation created especially for:")
        .field(3, 17, Picture::string(45), name_line)
        .field(4, 17, Picture::string(25), ctx.MAI.ADDRESS)
        .field(5, 17, Picture::string(25), ctx.MAI.ADDRESS2)
        .field(6, 17, Picture::string(35), city_line);

    const Picture d3 = Picture::number("zz9"), d4 = Picture::number("zzz9"), d5 = Picture::number("zzzz9");
    ReportSection& answers = rpt.section(21);
    answers.text(1, 2, "Vehicle      :").field(1, 19, Picture::string(40), ws.VEH_YEAR_MAKE)
        .text(2, 2, "Engine       :").field(2, 19, Picture::string(15), ws.MFR_NAME)
        .text(3, 2, "Eng Prefix   :").field(3, 19, Picture::string(30), ws.MODEL_NAME)
        .text(4, 2, "C.I.D.       :").field(4, 19, d4, ws.DISPLACEMENT)
        .text(5, 2, "Lifter       :").field(5, 19, Picture::string(25), ws.LIFTER_DESC)
        .text(6, 2, "Weight       :").field(6, 18, d5, ws.VEH_WEIGHT)
        .text(7, 2, "Usage        :").field(7, 19, Picture::string(25), ws.USAGE_DESC)
        .text(8, 2, "Tire Diam    :").field(8, 18, Picture::number("z9.99"), ws.TIRE_DIAM)
        .field(8, 31, Picture::string(12), ws.TIRE_SIZE)
        .text(9, 2, "Gear Ratio   :").field(9, 19, Picture::number("9.99"), ws.GEAR_RATIO).text(9, 24, ": 1")
        .text(10, 2, "RPM @ 60     :").field(10, 19, d5, ws.RPM_AT_60)
        .text(11, 2, "Transmission :").field(11, 19, Picture::string(6), ws.TRANS_TYPE)
        .text(12, 2, "Conv. Stall  :").field(12, 20, d4, ws.STALL_RPM)
        .text(13, 2, "Carburetor   :").field(13, 19, Picture::string(25), ws.CARB_DESC)
        .text(14, 2, "Intake       :").field(14, 19, Picture::string(25), ws.INTAKE_DESC)
        .text(15, 2, "Comp. Ratio  :").field(15, 18, Picture::number("z9.99"), ws.COMP_RATIO).text(15, 24, ": 1")
        .text(16, 2, "Exhaust      :").field(16, 19, Picture::string(25), ws.EXHAUST_DESC)
        .text(19, 2, "Recommendation:")
        .field(21, 6, Picture::string(70), cam_msg);

    CamRecord& cam = ctx.CAM;
    ReportSection& cam_section = rpt.section(9);
    cam_section.text(1, 38, "Intake           Exhaust")
        .text(2, 6, "Advertised Duration").field(2, 39, d3, cam.INT_ADV_DUR).field(2, 57, d3, cam.EXH_ADV_DUR)
        .text(3, 6, "Duration @ .050\"").field(3, 39, d3, cam.INT_DUR_050).field(3, 57, d3, cam.EXH_DUR_050)
        .text(4, 6, "Lift with").field(4, 16, Picture::number("9.99"), ctx.MOD.ROCKER_RATIO)
        .text(4, 21, "Rocker Arms")
        .field(4, 37, Picture::number("9.999"), cam.INT_LIFT)
        .field(4, 55, Picture::number("9.999"), cam.EXH_LIFT)
        .text(5, 6, "Lobe Separation Angle").field(5, 39, d3, cam.LOBE_SEP)
        .text(7, 2, "Description:").field(7, 21, Picture::string(42), cam.DESC_LINE[0])
        .field(8, 21, Picture::string(42), cam.DESC_LINE[1])
        .field(9, 21, Picture::string(42), cam.DESC_LINE[2]);

    const std::string rule = std::string(15, '-') + std::string(5, ' ') + std::string(50, '-');
    ReportSection& kits_heading = rpt.section(4);
    kits_heading.text(1, 2, "Kits:").text(3, 5, "Part No.            Description").text(4, 5, rule);
    ReportSection& part_line = rpt.section(1);  // a kit or an optional component
    part_line.field(1, 5, Picture::string(15), part_no).field(1, 25, Picture::string(50), kit_desc);
    ReportSection& options_heading = rpt.section(5);
    options_heading.text(2, 2, "Recommended Optional Components:")
        .text(4, 5, "Part No.            Description")
        .text(5, 5, rule);
    ReportSection& cautions_heading = rpt.section(3);
    cautions_heading.text(2, 2, "The following cautions must be observed:");
    ReportSection& caution_line = rpt.section(1);
    caution_line.field(1, 5, Picture::string(50), kit_desc);
    ReportSection& notes_heading = rpt.section(3);
    notes_heading.text(2, 2, "RevScout Analysis Notes:");

    ReportSection& farewell = rpt.section(4);
    farewell.text(2, 2, "*** Thanks for using RevScout ***")
        .text(2, 68, "No.")
        .field(2, 71, Picture::number("zzzzz9"), ctx.RECORD_NO)
        .field(3, 63, Picture::date(), ctx.RUN_DATE)
        .field(3, 73, Picture::time(), ctx.RUN_TIME);

    if (fields != nullptr) {
        rpt.each_field(*fields);
        return;
    }
    ctx.RUN_TIME = ctx.rt.time_of_day();
    ctx.RUN_DATE = ctx.rt.today();

    // A message by number: its lines that are not blank, then one line feed.
    auto print_message = [&](std::int16_t number) {
        msg_no = number;
        msg_buffer = {};
        ctx.MES.MSG_NO = msg_no;
        if (ctx.MESSAGES.get(key::MES_KEY1)) msg_buffer = ctx.MES.TEXT_LINE;
        for (const Str<71>& line : msg_buffer) {
            if (line.blank()) continue;
            msg_line = line;
            rpt.print(message);
        }
        rpt.line_feed();
    };

    rpt.open();
    rpt.print(title);
    print_message(40);

    if (ctx.NAME_GIVEN != 0) {
        const MaiRecord& mai = ctx.MAI;
        name_line = mai.FIRST_NAME.clip() + " " + mai.INITIAL.str() + " " + mai.LAST_NAME.clip();
        city_line = mai.CITY.clip() + ", " + mai.STATE.str() + " " + zip_text(mai.ZIP);
        rpt.print(name_block);
    }

    print_message(30);
    cam_msg = ctx.CAM_MSG.view();
    rpt.print(answers);

    if (ws.CAM_FOUND != 0) {
        cam.PART_NO = ws.CAM_PART_NO;
        if (ctx.CAMFILE.get(key::CAM_KEY2)) {
            rpt.print(cam_section);
            card = recommended_card_page(ctx);
        }

        for (std::size_t slot = 0; slot < cam.KIT_PARTS.size(); ++slot) {
            if (cam.KIT_PARTS[slot].blank()) continue;
            part_no = cam.KIT_PARTS[slot];
            kit_desc = kit_description(part_no.view().front());
            if (slot == 0) rpt.print(kits_heading);
            rpt.print(part_line);
        }
    }

    if (ctx.RPT_LINE_COUNT > 50) rpt.page_break();

    if (ws.CAM_FOUND != 0) {
        heading_printed = 0;
        for (const Str<15>& slot : cam.OPT_PARTS) {
            if (slot.blank()) continue;
            part_no = slot;
            ctx.OTH.PART_NO = slot;
            kit_desc = ctx.OTHRPART.get(key::OTH_KEY1) ? ctx.OTH.PART_DESC.view() : std::string_view();
            if (heading_printed == 0) {
                rpt.print(options_heading);
                heading_printed = 1;
            }
            rpt.print(part_line);
        }

        heading_printed = 0;
        for (const Str<6>& code : cam.WARN_CODES) {
            if (code.blank()) continue;
            ctx.WAR.WARN_CODE = code;
            kit_desc = ctx.WARNINGS.get(key::WAR_KEY1) ? ctx.WAR.WARN_TEXT.view() : std::string_view();
            if (heading_printed == 0) {
                rpt.print(cautions_heading);
                heading_printed = 1;
            }
            rpt.print(caution_line);
        }
        rpt.line_feed();

        // Notes only when the first result that is not "1" is "0" (a low result).
        const TestResultsGroup& res = ctx.TEST_RESULTS;
        if (res.str() < "111111") {
            rpt.print(notes_heading);
            print_message(33);
            const std::array<const Str<1>*, 6> results = {&res.RES_RPM,    &res.RES_STALL, &res.RES_CARB,
                                                          &res.RES_INTAKE, &res.RES_COMP,  &res.RES_EXHAUST};
            for (std::size_t i = 0; i < results.size(); ++i)
                if (*results[i] == "0") print_message(static_cast<std::int16_t>(34 + i));
        }
    }

    print_message(ws.CAM_FOUND != 0 ? 31 : 32);
    print_message(41);
    rpt.print(farewell);
    if (ctx.CONFIG.CONFIG_PAGE_EJECT == 1) rpt.page_break();
    rpt.close(card ? &*card : nullptr);
}

}  // namespace

void CS2_RPT(Context& ctx) { cs2_rpt(ctx, nullptr); }

void cs2_rpt_fields(Context& ctx, const FieldVisitor& fields) { cs2_rpt(ctx, &fields); }

}  // namespace rs
