// The arrow cursor's rows (gm::ArrowRows, overlay/arrow.h): drawn, each row
// saved first, or the saved rows written back, a loop a row and the row
// step, the bank register written where the bank changes.
//   gm_arrow_rows: each row's byte (shift 0) or two bytes saved at DS:saved
//        on, then drawn as (old AND mask) OR shape, the row of the cell as a
//        16-bit word (its left byte high) moved right by shift, 1 bits taken
//        into the mask on both sides
//   gm_arrow_back: the saved bytes written back, row by row
//   in:  SI = the ArrowRows (DS = SS), its bank as the bank register takes
//        it (GM_BANK_0 or GM_BANK_1, adapter/bank_register.h) and selected;
//        FS = the window (A000h)
//   out: its rows and bank changed; AX, BX, CX, DX, SI, DI and flags changed
#include "dos/kernels/layouts.h"
#include "dos/kernels/row_down.h"
        .code16
        .set    OFF, ARROW_ROWS_OFF
        .set    BANK, ARROW_ROWS_BANK
        .set    ROWS, ARROW_ROWS_ROWS
        .set    SHIFT, ARROW_ROWS_SHIFT
        .set    SAVED, ARROW_ROWS_SAVED

        .section .text.gm_arrow_rows, "ax"

// The next row: its count, then one row down.
        .macro  next row
        decb    ROWS(%bp)
        jz      .Ldone
        row_down \row, BANK(%bp)
        .endm

        .globl  gm_arrow_rows
gm_arrow_rows:
        pushw   %bp
        movw    %si, %bp
        movw    OFF(%bp), %bx
        movw    SAVED(%bp), %di
        movb    SHIFT(%bp), %cl
        movw    $GM_BANK_PORT, %dx
        xorw    %si, %si                        // the row of the cell
        testb   %cl, %cl
        jnz     .Lshifted
.Lone:
        movb    %fs:(%bx), %al
        movb    %al, (%di)
        incw    %di
        andb    _ZN2gm9ArrowMaskE(%si), %al     // gm::ArrowMask[row]
        orb     _ZN2gm10ArrowShapeE(%si), %al   // gm::ArrowShape[row]
        movb    %al, %fs:(%bx)
        incw    %si
        next    .Lone
.Lshifted:                                      // a word of the window holds
        pushw   %fs:(%bx)                       // the left byte low: saved as
        popw    (%di)                           // it stands, the masks' bytes
        addw    $2, %di                         // exchanged
        movb    _ZN2gm9ArrowMaskE(%si), %ah
        notb    %ah
        xorb    %al, %al
        shrw    %cl, %ax
        notw    %ax
        xchgb   %al, %ah
        andw    %ax, %fs:(%bx)
        movb    _ZN2gm10ArrowShapeE(%si), %ah
        xorb    %al, %al
        shrw    %cl, %ax
        xchgb   %al, %ah
        orw     %ax, %fs:(%bx)
        incw    %si
        next    .Lshifted

        .globl  gm_arrow_back
gm_arrow_back:
        pushw   %bp
        movw    %si, %bp
        movw    OFF(%bp), %bx
        movw    SAVED(%bp), %si
        movw    $GM_BANK_PORT, %dx
        cmpb    $0, SHIFT(%bp)
        jnz     .Lback_two
.Lback_one:
        movb    (%si), %al
        incw    %si
        movb    %al, %fs:(%bx)
        next    .Lback_one
.Lback_two:
        pushw   (%si)
        popw    %fs:(%bx)
        addw    $2, %si
        next    .Lback_two

.Ldone:
        popw    %bp
        retl
