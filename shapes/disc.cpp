// The direct rasters of ovals. The disc: CircleFill's rows in CircleFill's
// order, each as the row routine draws it (the bank register written once a
// row, a row of one pixel as the device pixel), with the write mode taken
// once, each pair's bytes worked out once for its two rows, and the four
// rows the walk moves along (y + a, y - a, y + b, y - b) stepped rather than
// computed. The outline: its eight points a step, each stepped likewise.
#include "adapter/frame_buffer.h"
#include "raster/runs.h"
#include "shapes/oval.h"

namespace gm {

namespace {

// The pixels x - p ... x + p of a row: the byte of the first, and the bytes
// from it on.
struct PairBytes {
    u16 first;
    RowBytes r;
};

void setBytes(PairBytes& w, u16 x, i16 p) {
    const u16 x1 = u16(x - p), x2 = u16(x + p);
    w = {u16(x1 >> 3), rowBytes(x1, x2)};
}

// The first byte of row y, kept out of line: a disc looks up three.
[[gnu::noinline]] void setRow(FramePos& c, u16 y) { c = rowPos(y); }

// The rows c[0] and c[1], in that order, with the pixels of w: the bank
// register written for each, then the row routine from the row's first byte.
// The two rows are written out: as a loop the image keeps an index and
// reloads the pointer each row, some 15 instructions a pair.
template <class Op>
void pairRows(Platform& io, const FramePos* c, const PairBytes& w) {
    io.portOut(kPortBank, c[0].bank());
    CombineRow<Op>(io, u16(c[0].off + w.first), w.r);
    io.portOut(kPortBank, c[1].bank());
    CombineRow<Op>(io, u16(c[1].off + w.first), w.r);
}

}  // namespace

// The rows of CircleFill's walk: each point draws the pair at a (rows
// y + a, then y - a, b wide) and, when b falls, the pair at b after it (rows
// y + b, then y - b, a wide). The four rows are stepped a row at a time as a
// and b move, and the bytes of the rows y +- a are worked out again only
// where b falls. One walk for both write modes: the pair routine of the mode
// is taken once.
void DirectDiscFill(Driver& d, const DirectOval& disc, i16 x, i16 y, i16 r) {
    void (*const rows)(Platform&, const FramePos*, const PairBytes&) =
        d.mode.clear ? pairRows<SetPixels> : pairRows<InvertPixels>;
    // y + a, y - a, y + b, y - b
    FramePos at[4];
    setRow(at[0], disc.y);
    at[1] = at[0];
    setRow(at[2], u16(disc.y + r));
    setRow(at[3], u16(disc.y - r));
    PairBytes wide, narrow;  // the rows y +- a, b wide; the rows y +- b, a wide
    setBytes(wide, disc.x, r);
    const Midpoint m = MidpointWalk(
        r,
        [&](const Midpoint&) {
            rows(d.io, &at[0], wide);
            rowDown(at[0]);
            rowUp(at[1]);
        },
        [&](const Midpoint& m) {
            setBytes(narrow, disc.x, m.a);
            rows(d.io, &at[2], narrow);
            rowUp(at[2]);
            rowDown(at[3]);
            setBytes(wide, disc.x, i16(m.b - 1));
        });
    // The last pair, (p, q) = (b, a) as the walk leaves them: the pair at a
    // where it ended at a == b; where it went past b (only after a step in
    // which b fell, from a one short of b) the pair at b of that step, whose
    // a and b were the b and a left now. As Line leaves them after the last
    // row, y - q.
    d.st.curX = i16(x + m.b);
    d.st.curY = i16(y - m.a);
    d.bankShadow = rowBank(u16(disc.y - m.a));
}

namespace {

// A step in a moves each point a pixel or a row, a fall of b the other way.
template <class Op>
void outlineWalk(Platform& io, OutlineWalk& w) {
    FramePos* p = w.p;
    MidpointWalk(
        w.r,
        [&](const Midpoint&) {
            for (u8 k = 0; k < 8; ++k) {
                io.portOut(kPortBank, p[k].bank());
                Op::bit(io, p[k].off, p[k].bp);
            }
            w.bank = p[7].bank();
            bitRight(p[0]), rowDown(p[1]), rowUp(p[2]), rowUp(p[3]);
            rowDown(p[4]), bitRight(p[5]), bitLeft(p[6]), bitLeft(p[7]);
        },
        [&](const Midpoint&) {
            rowUp(p[0]), bitLeft(p[1]), bitLeft(p[2]), bitRight(p[3]);
            bitRight(p[4]), rowDown(p[5]), rowDown(p[6]), rowUp(p[7]);
        });
}

}  // namespace

void reference::outlinePoints(Platform& io, OutlineWalk& w) {
    if (w.invert) outlineWalk<InvertPixels>(io, w);
    else outlineWalk<SetPixels>(io, w);
}

void reference::outlineFromCentre(Platform& io, OutlineWalk& w) {
    const u16 x = w.x, y = w.y, r = u16(w.r), sx = w.sx, sy = w.sy;
    const FramePos p[8] = {framePos(u16(x + sx), u16(y + r + sy)), framePos(u16(x + r + sx), u16(y + sy)),
                           framePos(u16(x + r + sx), u16(y - sy)), framePos(u16(x - r - sx), u16(y - sy)),
                           framePos(u16(x - r - sx), u16(y + sy)), framePos(u16(x + sx), u16(y - r - sy)),
                           framePos(u16(x - sx), u16(y - r - sy)), framePos(u16(x - sx), u16(y + r + sy))};
    for (u8 k = 0; k < 8; ++k) w.p[k] = p[k];
    outlinePoints(io, w);
}

void DirectOutline(Driver& d, const DirectOval& oval, const OvalShape& o) {
    OutlineWalk w;  // its positions placed, its bank set by the walk
    w.r = o.r;
    w.invert = u8(!d.mode.clear);
    w.x = oval.x;
    w.y = oval.y;
    w.sx = o.kind == OvalKind::Wide ? u16(o.D) : 0;
    w.sy = o.kind == OvalKind::Tall ? u16(o.D) : 0;
    outlineFromCentre(d.io, w);
    d.bankShadow = w.bank;
}

}  // namespace gm
