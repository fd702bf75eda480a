// The pixels x1 ... x2 of count rows combined into the window (gm::RowRun,
// raster/runs.h): the row's masks, its first byte and the bytes between
// the ends worked out once, then a loop a row of the ends under their
// masks, the bytes between as one run, and the row step, the bank register
// written where the bank changes.
//   in:  SI = the RowRun (DS = SS), its bank as the bank register takes it
//        (GM_BANK_0 or GM_BANK_1, adapter/bank_register.h) and selected;
//        FS = the window (A000h)
//   out: the RowRun as it was; EAX, BX, CX, DX, SI, DI and flags changed
#include "adapter/bank_register.h"
#include "dos/kernels/layouts.h"
#include "dos/kernels/row_down.h"
        .code16
        .set    OFF, ROW_RUN_OFF
        .set    COUNT, ROW_RUN_COUNT
        .set    X1, ROW_RUN_X1
        .set    X2, ROW_RUN_X2
        .set    BANK, ROW_RUN_BANK
        .set    OP, ROW_RUN_OP
// The loop's values, below BP on the stack.
        .set    ROWS, -2                        // rows still to draw
        .set    ROWBANK, -4                     // the row's bank,
        .set    ROWOP, -3                       // the op beside it, as the record holds them
        .if     OP != BANK + 1
        .error  "the op follows the bank"
        .endif
        .set    MASKS, -6                       // the first byte's mask high, the last one's low
        .set    DWORDS, -8                      // the bytes between: doublewords,
        .set    REST, -10                       // and bytes after them
        .set    PAST, -12                       // the NOTs' BX from the first byte
        .set    ENTRY, -16                      // and their entry point
        .set    LOCALS, 16

        .section .text.gm_row_run, "ax"

// The next row: its count, then one row down.
        .macro  next row
        decw    ROWS(%bp)
        jz      .Ldone
        row_down \row, ROWBANK(%bp)
        .endm

// The bytes between (DI, when SI > 1) as doublewords and bytes for the
// string stores, ES on the window.
        .macro  store_counts
        movw    %di, %cx
        shrw    $2, %cx
        movw    %cx, DWORDS(%bp)
        andw    $3, %di
        movw    %di, REST(%bp)
        movw    $0xA000, %cx
        movw    %cx, %es
        .endm

// The rows of a raster that stores the bytes between its ends: the ends
// combined by \op with the masks, the bytes between stored with EAX as
// \fill leaves it (DWORDS and REST their counts, ES the window).
        .macro  stores row, op, fill:vararg
\row:
        movw    MASKS(%bp), %ax
        \op     %ah, %fs:(%bx)
        \op     %al, %fs:(%bx,%si)
        cmpw    $1, %si
        jbe     1f
        leaw    1(%bx), %di
        \fill, %eax
        movw    DWORDS(%bp), %cx
        rep stosl
        movw    REST(%bp), %cx
        rep stosb
1:      next    \row
        .endm

        .globl  gm_row_run
gm_row_run:
        pushw   %bp
        pushw   %es
        movw    %sp, %bp
        pushw   %ss:COUNT(%si)                  // ROWS
        pushw   %ss:BANK(%si)                   // ROWBANK and ROWOP
        subw    $LOCALS - 4, %sp
        // The masks in AH (first byte) and AL (last byte), the first
        // byte's window offset in BX, the last byte counted from it in SI,
        // the bytes between in DI.
        movw    %ss:X2(%si), %bx
        movw    %bx, %di
        andw    $7, %di
        movb    _ZN2gm9RightMaskE(%di), %al     // gm::RightMask[x2 & 7]
        movw    %ss:X1(%si), %dx
        movw    %dx, %di
        andw    $7, %di
        movb    _ZN2gm8LeftMaskE(%di), %ah      // gm::LeftMask[x1 & 7]
        shrw    $3, %dx
        shrw    $3, %bx
        movw    %ss:OFF(%si), %si
        addw    %dx, %si
        xchgw   %bx, %si
        subw    %dx, %si
        jnz     1f
        andb    %al, %ah                        // one byte: both masks on it, the
        xorb    %al, %al                        // last byte's (the same) left alone
1:      leaw    -1(%si), %di
        movw    $GM_BANK_PORT, %dx
        cmpb    $GM_COMBINE_INVERT, ROWOP(%bp)
        je      .Linvert
        ja      .Lclear

        store_counts                            // set: the ends ORed, the bytes
        movw    %ax, MASKS(%bp)                 // between stored with FFh
        stores  .Lset, orb, orl $-1

.Lclear:                                        // clear: the ends ANDed with the
        store_counts                            // masks' complements, the bytes
        notw    %ax                             // between stored with 00h
        movw    %ax, MASKS(%bp)
        stores  .Lclear_row, andb, xorl %eax

.Linvert:                                       // invert: the ends XORed, the
        movw    %ax, MASKS(%bp)                 // bytes between by the row of
        movw    $1, %cx                         // NOTs (fb_runs.S): CL their
        cmpw    $0xFFFF, %ax                    // count, BX past their
        jne     6f                              // doublewords, entered 5 bytes
        cmpw    $1, %si                         // a doubleword before its end;
        jbe     6f                              // rows of three whole bytes or
        addw    $2, %di                         // more all of them
        xorw    %cx, %cx
6:      movw    %di, REST(%bp)
        movw    %di, %ax
        shrw    $2, %ax
        imulw   $-5, %ax, %ax
        addw    $gm_fb_not_end, %ax
        movzwl  %ax, %eax
        movl    %eax, ENTRY(%bp)
        andw    $0xFFFC, %di
        addw    %cx, %di
        movw    %di, PAST(%bp)
        jcxz    .Linvert_whole
.Linvert_row:
        movw    MASKS(%bp), %ax
        xorb    %ah, %fs:(%bx)
        xorb    %al, %fs:(%bx,%si)
        cmpw    $1, %si
        jbe     5f
        pushw   %bx
        addw    PAST(%bp), %bx
        movw    REST(%bp), %cx
        calll   *ENTRY(%bp)
        popw    %bx
5:      next    .Linvert_row

.Linvert_whole:
        pushw   %bx
        addw    PAST(%bp), %bx
        movw    REST(%bp), %cx
        calll   *ENTRY(%bp)
        popw    %bx
        next    .Linvert_whole


.Ldone:
        movw    %bp, %sp
        popw    %es
        popw    %bp
        retl
