// The inline kernels of dos/kernels/kernels.h, each as a function the
// tests can call in a flat binary of their own (tests/kernels_test.cpp):
// the record's fields in, the kernel run on them, the fields out. Not part
// of the driver image.
#include "adapter/frame_buffer.h"

using namespace gm;

// A BitPort position and the step to take: 0 right, 1 left, 2 down, 3 up;
// 4 down and 5 up with the bank register following.
struct StepProbe {
    u16 off, bp, which;
};

// gather8 or scatter8 (which 0 or 1) at p, step apart, with hi and lo.
struct GatherProbe {
    FarPtr p;
    u16 step, which;
    u32 hi, lo;
};

// The pair at p widened to lo ... hi.
struct WidenProbe {
    FarPtr p;
    i16 lo, hi;
};

// count window bytes from off inverted (fb_runs.S).
struct InvertProbe {
    u16 off, count;
};

// n pixels of a column from off down (bp: the bit and the first row's
// bank), combined by which: 0 or, 1 xor, 2 and (upright only); the bit
// turned by turn (0 none, 1 right, 2 left) each row.
struct ColumnProbe {
    u16 off, bp, n, which, turn;
};

extern "C" {

[[gnu::used]] void probe_step(StepProbe* s) {
    // The steps that write the bank register apart from the switch: a switch
    // of more cases becomes a table, which the probe would read through DS.
    if (s->which >= 4) {
        Platform io;
        FramePos p{s->off, s->bp};
        if (s->which == 4) rowDown(io, p);
        else rowUp(io, p);
        s->off = p.off;
        s->bp = p.bp;
        return;
    }
    switch (s->which) {
    case 0: kernels::bitRight(s->off, s->bp); break;
    case 1: kernels::bitLeft(s->off, s->bp); break;
    case 2: kernels::rowDown<90>(s->off, s->bp); break;
    default: kernels::rowUp<90>(s->off, s->bp); break;
    }
}

[[gnu::used]] void probe_gather(GatherProbe* g) {
    if (g->which == 0) kernels::gather8(g->p, g->step, g->hi, g->lo);
    else kernels::scatter8(g->p, g->step, g->hi, g->lo);
}

[[gnu::used]] void probe_widen(WidenProbe* w) { kernels::widenPair(w->p, w->lo, w->hi); }

[[gnu::used]] void probe_column(ColumnProbe* c) {
    if (c->which == 2) return kernels::combineColumn<GM_COMBINE_CLEAR, 0>(c->off, c->bp, c->n);
    if (c->which == 0) {
        if (c->turn == 0) kernels::combineColumn<GM_COMBINE_SET, 0>(c->off, c->bp, c->n);
        else if (c->turn == 1) kernels::combineColumn<GM_COMBINE_SET, 1>(c->off, c->bp, c->n);
        else kernels::combineColumn<GM_COMBINE_SET, 2>(c->off, c->bp, c->n);
        return;
    }
    if (c->turn == 0) kernels::combineColumn<GM_COMBINE_INVERT, 0>(c->off, c->bp, c->n);
    else if (c->turn == 1) kernels::combineColumn<GM_COMBINE_INVERT, 1>(c->off, c->bp, c->n);
    else kernels::combineColumn<GM_COMBINE_INVERT, 2>(c->off, c->bp, c->n);
}

[[gnu::used]] void probe_invert(InvertProbe* v) { Platform::fbRun<Combine::Xor>(v->off, v->count, 0xFF); }

}
