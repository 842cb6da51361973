// The timing points of a cam in crankshaft degrees, from its two lobe durations, its
// lobe separation and the degrees it is advanced: the cam timing calculator's figures
// (CALC_TIMING) and the cam card's (output/cam_card.h), worked out here once.
//
// The centrelines are whole numbers (separation less or plus the advance); half a
// duration is not (265 gives 132.5), so the points may end in .5. Each point is
// counted the way the calculator shows it: the intake opens before top dead centre and
// closes after bottom dead centre, the exhaust opens before bottom dead centre and
// closes after top dead centre. A short duration gives a negative point: the valve
// opens after top dead centre, closes before bottom dead centre, and so on.
#pragma once

namespace rs {

struct TimingPoints {
    double int_cl = 0;     // intake centreline, degrees after top dead centre
    double exh_cl = 0;     // exhaust centreline, degrees before top dead centre
    double int_open = 0;   // BTDC
    double int_close = 0;  // ABDC
    double exh_open = 0;   // BBDC
    double exh_close = 0;  // ATDC
    double overlap = 0;    // intake opens + exhaust closes (negative: no overlap)
};

inline TimingPoints timing_points(int int_dur, int exh_dur, int lobe_sep, int advance) {
    TimingPoints t;
    const int int_cl = lobe_sep - advance;
    const int exh_cl = lobe_sep + advance;
    t.int_cl = int_cl;
    t.exh_cl = exh_cl;
    t.int_open = int_dur / 2.0 - int_cl;
    t.int_close = int_dur / 2.0 + int_cl - 180;
    t.exh_open = exh_dur / 2.0 + exh_cl - 180;
    t.exh_close = exh_dur / 2.0 - exh_cl;
    t.overlap = t.int_open + t.exh_close;
    return t;
}

}  // namespace rs
