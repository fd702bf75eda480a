// Where the kernels in assembly find the fields of the records they take:
// one list for the .S files and for layouts.cpp, which checks each against
// the record's C++ layout at compile time.
#pragma once

// The combines as the kernels number them: SetPixels, ClearPixels and
// InvertPixels (adapter/frame_buffer.h, their kCode).
#define GM_COMBINE_SET 0
#define GM_COMBINE_INVERT 1
#define GM_COMBINE_CLEAR 2

// gm::RowRun (raster/runs.h), read by row_run.S.
#define ROW_RUN_OFF 0
#define ROW_RUN_COUNT 2
#define ROW_RUN_X1 4
#define ROW_RUN_X2 6
#define ROW_RUN_BANK 8
#define ROW_RUN_OP 9

// gm::RowCopy (overlay/screen_save.h), read by row_copy.S.
#define ROW_COPY_OFF 0
#define ROW_COPY_BANK 2
#define ROW_COPY_TO_FRAME 3
#define ROW_COPY_ROWS 4
#define ROW_COPY_COUNT 6
#define ROW_COPY_FAR_OFF 8
#define ROW_COPY_FAR_SEG 10

// gm::ArrowRows (overlay/arrow.h), read by arrow_rows.S.
#define ARROW_ROWS_OFF 0
#define ARROW_ROWS_BANK 2
#define ARROW_ROWS_ROWS 3
#define ARROW_ROWS_SHIFT 4
#define ARROW_ROWS_SAVED 6

// gm::SpanRows (shapes/span_table.h), read by span_rows.S.
#define SPAN_ROWS_TABLE 0
#define SPAN_ROWS_TABLE_SEG 2
#define SPAN_ROWS_COUNT 4
#define SPAN_ROWS_OFF 6
#define SPAN_ROWS_BANK 8
#define SPAN_ROWS_DRAWN 9
#define SPAN_ROWS_INVERT 10
#define SPAN_ROWS_SHIFT 12

// gm::WidenRuns and gm::WidenPoints (shapes/span_table.h), read by
// widen_runs.S; the first four fields are the same in both.
#define WIDEN_ENTRY 0
#define WIDEN_ENTRY_SEG 2
#define WIDEN_COUNT 4
#define WIDEN_SKIP 6
#define WIDEN_RUNS_STRIDE 8
#define WIDEN_RUNS_Q 10
#define WIDEN_RUNS_X 12
#define WIDEN_RUNS_LAST 14
#define WIDEN_RUNS_END 16
#define WIDEN_RUNS_E 20
#define WIDEN_RUNS_NEXT 24
#define WIDEN_RUNS_STRAIGHT 28
#define WIDEN_POINTS_STEP 8
#define WIDEN_POINTS_X 10
#define WIDEN_POINTS_E 12
#define WIDEN_POINTS_STRAIGHT 16
#define WIDEN_POINTS_DIAGONAL 20

// The bytes of a screen row (gm::kRowBytes), the row step's quarter row.
#define FRAME_ROW_BYTES 90

// gm::BitmapRows (text/bitmap.h), read by bitmap_rows.S.
#define BITMAP_ROWS_SRC 0
#define BITMAP_ROWS_SRC_SEG 2
#define BITMAP_ROWS_STRIDE 4
#define BITMAP_ROWS_ROWS 6
#define BITMAP_ROWS_OFF 8
#define BITMAP_ROWS_COUNT 10
#define BITMAP_ROWS_BANK 12
#define BITMAP_ROWS_SHIFT 13
#define BITMAP_ROWS_FLAGS 14
#define BITMAP_ROWS_INVERT 1
#define BITMAP_ROWS_EACH_ROW 2
#define BITMAP_ROWS_BLOCKS 4
#define BITMAP_ROWS_LEAD 8
#define BITMAP_ROWS_TAIL 16

// gm::HalfTurn and gm::FlipRows (text/bitmap.h), read by orient_rows.S.
#define HALF_TURN_SRC 0
#define HALF_TURN_SRC_SEG 2
#define HALF_TURN_OUT 4
#define HALF_TURN_OUT_SEG 6
#define HALF_TURN_ROWS 8
#define HALF_TURN_PITCH 10
#define HALF_TURN_SHIFT 12
#define HALF_TURN_LEFT 14
#define FLIP_ROWS_SRC 0
#define FLIP_ROWS_SRC_SEG 2
#define FLIP_ROWS_DST 4
#define FLIP_ROWS_DST_SEG 6
#define FLIP_ROWS_ROWS 8
#define FLIP_ROWS_PITCH 10

// gm::OutlineWalk (shapes/oval.h), read by outline_points.S: its eight
// positions at 0, each a word of offset and a BitPort.
#define OUTLINE_R 32
#define OUTLINE_INVERT 34
#define OUTLINE_BANK 35
#define OUTLINE_X 36
#define OUTLINE_Y 38
#define OUTLINE_SX 40
#define OUTLINE_SY 42

// gm::WidenCircle (shapes/wide_arc.h), read by widen_circle.S.
#define WIDEN_CIRCLE_ENTRY 0
#define WIDEN_CIRCLE_ENTRY_SEG 2
#define WIDEN_CIRCLE_COUNT 4
#define WIDEN_CIRCLE_X 8
#define WIDEN_CIRCLE_SX 12
#define WIDEN_CIRCLE_E 16
#define WIDEN_CIRCLE_STEP 20
#define WIDEN_CIRCLE_TWO_G 24
