// The pictures of the catalogue's numbers, read from the declarations of the screens and
// the report over a program context that is never opened or shown.
#include "catalog/shown_fields.h"

#include <map>
#include <string_view>
#include <utility>

#include "data/context.h"
#include "data/record_io.h"
#include "output/output.h"
#include "picklists/picklists.h"
#include "runtime/form.h"
#include "runtime/keys.h"
#include "selection/selection.h"
#include "selection/worksheet_screen.h"
#include "technotes/note_report.h"

namespace rs::tools {

namespace {

// A context nothing is typed into or shown on: the declarations only need one to exist.
class NoKeys : public Keyboard {
public:
    int next_key(const std::function<void()>&) override { return key::Esc; }
};
class NoDisplay : public Display {
public:
    void show(const Screen&) override {}
};

using Place = std::pair<std::string, std::string>;  // file, column

// The storage of every field of a record buffer, as the fields' VarRefs point at it.
template <class Rec>
void record_fields(std::map<const void*, Place>& at, const char* file, Rec& buffer) {
    for (const auto& f : RecordTraits<Rec>::fields)
        if (f.addr != nullptr && f.desc.type != FieldType::String && f.desc.type != FieldType::Memo)
            at[f.addr(buffer)] = {file, std::string(f.desc.name)};
}

std::vector<ShownField> collect() {
    NoKeys keys;
    NoDisplay display;
    FixedClock clock(1, 0);
    Runtime rt(keys, display, clock);
    Context ctx(rt, "");
    WorksheetGroup& ws = ctx.WORKSHEET;

    // What each variable of the context that a field may show stands for.
    std::map<const void*, Place> buffers;
    record_fields(buffers, "ENGMAKE", ctx.MAK);
    record_fields(buffers, "ENGMODL", ctx.MOD);
    record_fields(buffers, "CIDRANGE", ctx.CID);
    record_fields(buffers, "USAGE", ctx.USE);
    record_fields(buffers, "DURATION", ctx.DUR);
    record_fields(buffers, "PARAMETR", ctx.PAR);
    record_fields(buffers, "CAMFILE", ctx.CAM);
    record_fields(buffers, "OTHRPART", ctx.OTH);
    record_fields(buffers, "WARNINGS", ctx.WAR);
    record_fields(buffers, "TIREDIAM", ctx.TIR);
    record_fields(buffers, "MESSAGES", ctx.MES);
    record_fields(buffers, "VEHWEIGH", ctx.VEH);
    record_fields(buffers, "TECHNOTE", ctx.TEC);
    record_fields(buffers, "TOPIC", ctx.TOP);

    // The answers a catalogue value is copied into (or, for the limits of the duration
    // rows, compared with): the worksheet takes them from the files and the
    // configuration, the counter hands out the number after LAST_NO.
    struct Copy {
        const void* var;
        const char* file;
        std::string column;
        std::int64_t added;
        bool compared;
    };
    std::vector<Copy> copies = {
        {&ws.MFR_NO, "ENGMAKE", "MFR_NO", 0, false},
        {&ws.MODEL_NO, "ENGMODL", "MODEL_NO", 0, false},
        {&ws.USAGE_NO, "USAGE", "USAGE_NO", 0, false},
        {&ws.VEH_WEIGHT, "VEHWEIGH", "WEIGHT", 0, false},
        {&ws.TIRE_DIAM.scaled, "TIREDIAM", "DIAMETER", 0, false},
        {&ws.GEAR_RATIO, "CONFIG", "CONFIG_GEAR_RATIO", 0, false},
        {&ws.COMP_RATIO, "CONFIG", "CONFIG_COMP_RATIO", 0, false},
        {&ws.STALL_RPM, "CONFIG", "CONFIG_STALL_RPM", 0, false},
        {&ctx.RECORD_NO, "RECNUM", "LAST_NO", 1, false},
        {&ws.RPM_AT_60, "DURATION", "RPM_MIN", 0, true},
        {&ws.RPM_AT_60, "DURATION", "RPM_MAX", 0, true},
        {&ws.STALL_RPM, "DURATION", "STALL_MIN", 0, true},
        {&ws.STALL_RPM, "DURATION", "STALL_MAX", 0, true},
        {&ws.COMP_RATIO, "DURATION", "COMP_MIN", 0, true},
        {&ws.COMP_RATIO, "DURATION", "COMP_MAX", 0, true},
    };
    for (int k = 1; k <= 10; ++k) copies.push_back({&ws.DISPLACEMENT, "ENGMODL", "DISP_" + std::to_string(k), 0, false});

    std::vector<ShownField> out;
    auto visit = [&](const char* where) {
        return [&out, &buffers, &copies, where](const Picture& pic, const VarRef& var) {
            if (pic.kind() != Picture::Kind::Number) return;
            if (auto it = buffers.find(var.address()); it != buffers.end())
                out.push_back({it->second.first, it->second.second, where, pic, 0, false});
            // A limit is judged by the answers the worksheet takes, not by how an answer
            // is printed.
            for (const Copy& c : copies)
                if (c.var == var.address() && (!c.compared || std::string_view(where) == "the worksheet"))
                    out.push_back({c.file, c.column, where, pic, c.added, c.compared});
        };
    };
    cs2_rpt_fields(ctx, visit("the printed report"));
    cs2_dsp1_fields(ctx, visit("the recommendation screen"));
    note_report_fields(ctx, visit("the printed note"));
    {
        Form worksheet(rt, {1, 1, 25, 80}, 0x07);
        declare_worksheet(worksheet, ctx);
        worksheet.each_field(visit("the worksheet"));
    }
    // The lists show a row's figure, not a variable.
    out.push_back({"TIREDIAM", "DIAMETER", "the tyre list", tyre_list_diameter(), 0, false});
    out.push_back({"VEHWEIGH", "WEIGHT", "the vehicle list", vehicle_list_weight(), 0, false});
    for (int k = 1; k <= 10; ++k)
        out.push_back({"ENGMODL", "DISP_" + std::to_string(k), "the displacement list", displacement_list_picture(), 0,
                       false});
    return out;
}

}  // namespace

const std::vector<ShownField>& shown_fields() {
    static const std::vector<ShownField> fields = collect();  // constant after first use
    return fields;
}

}  // namespace rs::tools
