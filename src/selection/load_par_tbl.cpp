// LOAD_PAR_TBL: every row of PARAMETR, in the order of PAR:KEY2, into PARM_TABLE. The
// table holds 50 rows; rows beyond the 50th are not loaded. A read error stops the
// program with the error text: the worksheet cannot work without the table.
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void LOAD_PAR_TBL(Context& ctx) {
    ctx.PARM_TABLE = {};
    ctx.PAR.PARM_TYPE = 0;
    ctx.PAR.PARM_CODE = 0;
    ctx.PAR.PARM_SUB = 0;
    ctx.PARAMETR.set_at(key::PAR_KEY2);
    std::size_t n = 0;
    while (!ctx.PARAMETR.at_end() && n < ParmTableGroup::CAPACITY) {
        if (!ctx.PARAMETR.next()) ctx.rt.stop(ctx.PARAMETR.error_text());
        ParmEntry& e = ctx.PARM_TABLE.PARM_ENTRY[n++];
        e.PARM_ENTRY_TYPE = ctx.PAR.PARM_TYPE;
        e.PARM_ENTRY_CODE = ctx.PAR.PARM_CODE;
        e.PARM_ENTRY_SUB = ctx.PAR.PARM_SUB;
        e.PARM_ENTRY_DESC = ctx.PAR.PARM_DESC;
    }
    ctx.PARM_TABLE.count = n;
}

}  // namespace rs
