#include "raster/runs.h"

namespace gm {

namespace {

// The rows of r by the combine step Op, each by the row routine (Whole:
// both ends on byte boundaries, each row one run).
template <class Op, bool Whole>
void rows(Platform& io, FramePos c, const RowBytes& b, u16 n) {
    for (;;) {
        CombineRow<Op, Whole>(io, c.off, b);
        if (--n == 0) return;
        rowDown(io, c);
    }
}

template <class Op>
void rowsOf(Platform& io, const RowRun& r) {
    const FramePos c = bytePos(u16(r.off + (r.x1 >> 3)), r.bank);
    const RowBytes b = rowBytes(r.x1, r.x2);
    if (b.left == 0xFF && b.right == 0xFF) rows<Op, true>(io, c, b, r.count);
    else rows<Op, false>(io, c, b, r.count);
}

}  // namespace

namespace reference {

void rowRun(Platform& io, const RowRun& r) {
    if (r.op == SetPixels::kCode) rowsOf<SetPixels>(io, r);
    else if (r.op == ClearPixels::kCode) rowsOf<ClearPixels>(io, r);
    else rowsOf<InvertPixels>(io, r);
}

}  // namespace reference

}  // namespace gm
