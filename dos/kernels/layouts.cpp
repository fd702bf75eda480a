// Every field offset the kernels in assembly read (layouts.h), checked
// against the records' layouts.
#include "dos/kernels/layouts.h"

#include "adapter/frame_buffer.h"
#include "overlay/arrow.h"
#include "overlay/screen_save.h"
#include "raster/runs.h"
#include "shapes/oval.h"
#include "shapes/span_table.h"
#include "shapes/wide_arc.h"
#include "text/bitmap.h"

namespace gm {

// The offset argument is expanded to its number before the comparison, while record and field are
// stringized as written, so a mismatch stops the build with a message such as "RowCopy.far.off".
// The builtin takes nested members and array elements, which is how far.off and p[0].bp can be
// checked. Only a field's position is compared, not its width: a change of type needs its kernel
// read as well.
#define GM_AT(record, field, offset) static_assert(__builtin_offsetof(record, field) == offset, #record "." #field)
// rowRun hands the kernel nothing but the record's address, in ESI, so each field is found by
// these offsets alone. Moving a field means changing its constant in layouts.h with it.
GM_AT(RowRun, off, ROW_RUN_OFF);
GM_AT(RowRun, count, ROW_RUN_COUNT);
GM_AT(RowRun, x1, ROW_RUN_X1);
GM_AT(RowRun, x2, ROW_RUN_X2);
GM_AT(RowRun, bank, ROW_RUN_BANK);
GM_AT(RowRun, op, ROW_RUN_OP);
// combineColumn tests its Code for SET and INVERT and takes anything else as a clear, so a number
// that drifted could pick the wrong operation without an error.
static_assert(SetPixels::kCode == GM_COMBINE_SET && ClearPixels::kCode == GM_COMBINE_CLEAR &&
                  InvertPixels::kCode == GM_COMBINE_INVERT,
              "the combines' numbers");

GM_AT(RowCopy, off, ROW_COPY_OFF);
GM_AT(RowCopy, bank, ROW_COPY_BANK);
GM_AT(RowCopy, toFrame, ROW_COPY_TO_FRAME);
GM_AT(RowCopy, rows, ROW_COPY_ROWS);
GM_AT(RowCopy, count, ROW_COPY_COUNT);
GM_AT(RowCopy, far.off, ROW_COPY_FAR_OFF);
GM_AT(RowCopy, far.seg, ROW_COPY_FAR_SEG);

// arrowRows and arrowBack pass the same record to two entry points, so a change of layout concerns
// both.
GM_AT(ArrowRows, off, ARROW_ROWS_OFF);
GM_AT(ArrowRows, bank, ARROW_ROWS_BANK);
GM_AT(ArrowRows, rows, ARROW_ROWS_ROWS);
GM_AT(ArrowRows, shift, ARROW_ROWS_SHIFT);
GM_AT(ArrowRows, saved, ARROW_ROWS_SAVED);

GM_AT(SpanRows, table.off, SPAN_ROWS_TABLE);
GM_AT(SpanRows, table.seg, SPAN_ROWS_TABLE_SEG);
GM_AT(SpanRows, count, SPAN_ROWS_COUNT);
GM_AT(SpanRows, off, SPAN_ROWS_OFF);
GM_AT(SpanRows, bank, SPAN_ROWS_BANK);
GM_AT(SpanRows, drawn, SPAN_ROWS_DRAWN);
GM_AT(SpanRows, invert, SPAN_ROWS_INVERT);
GM_AT(SpanRows, shift, SPAN_ROWS_SHIFT);

// entry, count and skip use the WIDEN_ constants shared with WidenPoints below, so these fields
// must stay at the same offsets in both records; the rest have constants of their own.
GM_AT(WidenRuns, entry.off, WIDEN_ENTRY);
GM_AT(WidenRuns, entry.seg, WIDEN_ENTRY_SEG);
GM_AT(WidenRuns, count, WIDEN_COUNT);
GM_AT(WidenRuns, skip, WIDEN_SKIP);
GM_AT(WidenRuns, stride, WIDEN_RUNS_STRIDE);
GM_AT(WidenRuns, q, WIDEN_RUNS_Q);
GM_AT(WidenRuns, x, WIDEN_RUNS_X);
GM_AT(WidenRuns, last, WIDEN_RUNS_LAST);
GM_AT(WidenRuns, end, WIDEN_RUNS_END);
GM_AT(WidenRuns, e, WIDEN_RUNS_E);
GM_AT(WidenRuns, next, WIDEN_RUNS_NEXT);
GM_AT(WidenRuns, straight, WIDEN_RUNS_STRAIGHT);

GM_AT(WidenPoints, entry.off, WIDEN_ENTRY);
GM_AT(WidenPoints, entry.seg, WIDEN_ENTRY_SEG);
GM_AT(WidenPoints, count, WIDEN_COUNT);
GM_AT(WidenPoints, skip, WIDEN_SKIP);
GM_AT(WidenPoints, step, WIDEN_POINTS_STEP);
GM_AT(WidenPoints, x, WIDEN_POINTS_X);
GM_AT(WidenPoints, e, WIDEN_POINTS_E);
GM_AT(WidenPoints, straight, WIDEN_POINTS_STRAIGHT);
GM_AT(WidenPoints, diagonal, WIDEN_POINTS_DIAGONAL);

static_assert(kRowBytes == FRAME_ROW_BYTES, "the bytes of a row");
GM_AT(BitmapRows, src.off, BITMAP_ROWS_SRC);
GM_AT(BitmapRows, src.seg, BITMAP_ROWS_SRC_SEG);
GM_AT(BitmapRows, stride, BITMAP_ROWS_STRIDE);
GM_AT(BitmapRows, rows, BITMAP_ROWS_ROWS);
GM_AT(BitmapRows, off, BITMAP_ROWS_OFF);
GM_AT(BitmapRows, count, BITMAP_ROWS_COUNT);
GM_AT(BitmapRows, bank, BITMAP_ROWS_BANK);
GM_AT(BitmapRows, shift, BITMAP_ROWS_SHIFT);
GM_AT(BitmapRows, flags, BITMAP_ROWS_FLAGS);
GM_AT(HalfTurn, src.off, HALF_TURN_SRC);
GM_AT(HalfTurn, src.seg, HALF_TURN_SRC_SEG);
GM_AT(HalfTurn, out.off, HALF_TURN_OUT);
GM_AT(HalfTurn, out.seg, HALF_TURN_OUT_SEG);
GM_AT(HalfTurn, rows, HALF_TURN_ROWS);
GM_AT(HalfTurn, pitch, HALF_TURN_PITCH);
GM_AT(HalfTurn, shift, HALF_TURN_SHIFT);
GM_AT(HalfTurn, left, HALF_TURN_LEFT);
GM_AT(FlipRows, src.off, FLIP_ROWS_SRC);
GM_AT(FlipRows, src.seg, FLIP_ROWS_SRC_SEG);
GM_AT(FlipRows, dst.off, FLIP_ROWS_DST);
GM_AT(FlipRows, dst.seg, FLIP_ROWS_DST_SEG);
GM_AT(FlipRows, rows, FLIP_ROWS_ROWS);
GM_AT(FlipRows, pitch, FLIP_ROWS_PITCH);
// The checks above tie each constant to its own record; this one ties the two sets together, so
// common entry code can load source and result from either record, though the result is called out
// in one and dst in the other.
static_assert(FLIP_ROWS_SRC == HALF_TURN_SRC && FLIP_ROWS_SRC_SEG == HALF_TURN_SRC_SEG &&
                  FLIP_ROWS_DST == HALF_TURN_OUT && FLIP_ROWS_DST_SEG == HALF_TURN_OUT_SEG,
              "orient_rows.S enters both kernels alike");
// The offset check on flags says where the bits are stored; this one says that both sides give
// each bit the same meaning.
static_assert(BitmapRows::kInvert == BITMAP_ROWS_INVERT && BitmapRows::kEachRow == BITMAP_ROWS_EACH_ROW &&
                  BitmapRows::kBlocks == BITMAP_ROWS_BLOCKS && BitmapRows::kLead == BITMAP_ROWS_LEAD &&
                  BitmapRows::kTail == BITMAP_ROWS_TAIL,
              "the flags of BitmapRows");

// The positions open the record, so with four bytes each, position i has its off at 4i and its bp
// at 4i + 2: the eighth (i = 7) is at 28 and 30.
GM_AT(OutlineWalk, p[0].off, 0);
GM_AT(OutlineWalk, p[0].bp, 2);
static_assert(sizeof(FramePos) == 4, "outline_points.S: a position every four bytes");
GM_AT(OutlineWalk, r, OUTLINE_R);
GM_AT(OutlineWalk, invert, OUTLINE_INVERT);
GM_AT(OutlineWalk, bank, OUTLINE_BANK);
GM_AT(OutlineWalk, x, OUTLINE_X);
GM_AT(OutlineWalk, y, OUTLINE_Y);
GM_AT(OutlineWalk, sx, OUTLINE_SX);
GM_AT(OutlineWalk, sy, OUTLINE_SY);

// Unlike the two walks above, this record has its own constants even for entry and count, so its
// layout can change without touching theirs.
GM_AT(WidenCircle, entry.off, WIDEN_CIRCLE_ENTRY);
GM_AT(WidenCircle, entry.seg, WIDEN_CIRCLE_ENTRY_SEG);
GM_AT(WidenCircle, count, WIDEN_CIRCLE_COUNT);
GM_AT(WidenCircle, x, WIDEN_CIRCLE_X);
GM_AT(WidenCircle, sx, WIDEN_CIRCLE_SX);
GM_AT(WidenCircle, e, WIDEN_CIRCLE_E);
GM_AT(WidenCircle, step, WIDEN_CIRCLE_STEP);
GM_AT(WidenCircle, twoG, WIDEN_CIRCLE_TWO_G);

// span_rows.S and outline_points.S tell the bank they toggled to by the
// value's parity: even for bank 0, odd for bank 1.
static_assert(!__builtin_parity(kBank0) && __builtin_parity(kBank1), "the banks' parities");
#undef GM_AT

}  // namespace gm
