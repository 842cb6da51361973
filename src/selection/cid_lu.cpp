// CID_LU: the displacement range that holds CID_VALUE. Ranges are tried in range-number
// order from 1, so of overlapping ranges the lowest number wins; both bounds are
// exclusive. No range: CID_FOUND 0 and CID_RANGE as it was.
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CID_LU(Context& ctx) {
    WorksheetGroup& ws = ctx.WORKSHEET;
    ctx.CID.RANGE_NO = 1;
    ctx.CIDRANGE.set_at(key::CID_KEY1);
    ws.CID_FOUND = 0;
    // Ends at the end of the file or at a read that fails, whichever comes first.
    while (ctx.CIDRANGE.next()) {
        if (ctx.CID.LOW_CID < ws.CID_VALUE && ctx.CID.HIGH_CID > ws.CID_VALUE) {
            ws.CID_RANGE = ctx.CID.RANGE_NO;
            ws.CID_FOUND = 1;
            return;
        }
    }
}

}  // namespace rs
