// The points of an outline's midpoint walk combined into the window
// (gm::OutlineWalk, shapes/oval.h): the walk's a, b and error term in
// registers, the eight points' positions in the record, each point's bank
// register written and its bit combined, then each stepped a pixel or a row
// as a moves and, where b falls, the other way.
//   gm_outline_from_centre places the eight positions from the record's
//   centre, radius and stretch first, then walks as gm_outline_points.
//   in:  SI = the OutlineWalk (DS = SS), its radius at least 1, its banks as
//        the bank register takes them (bank 0 of even parity, bank 1 of odd,
//        which layouts.cpp checks); FS = the window (A000h)
//   out: its bank the bank of the last point drawn, its positions changed;
//        EAX, BX, CX, DX, ESI, DI and flags changed
#include "adapter/bank_register.h"
#include "dos/kernels/layouts.h"
        .code16
        .set    R, OUTLINE_R
        .set    INVERT, OUTLINE_INVERT
        .set    BANK, OUTLINE_BANK
        .set    X, OUTLINE_X
        .set    Y, OUTLINE_Y
        .set    SX, OUTLINE_SX
        .set    SY, OUTLINE_SY

// Point k: its offset at 4k, its bank at 4k + 2 and its bit at 4k + 3.
        .macro  plot op, k
        movw    4*\k(%bp), %di
        movw    4*\k+2(%bp), %ax
        outb    %al, %dx
        \op     %ah, %fs:(%di)
        .endm
        .macro  plots op
        plot    \op, 0
        plot    \op, 1
        plot    \op, 2
        plot    \op, 3
        plot    \op, 4
        plot    \op, 5
        plot    \op, 6
        plot    \op, 7
        .endm
        .macro  right k
        rorb    $1, 4*\k+3(%bp)
        adcw    $0, 4*\k(%bp)
        .endm
        .macro  left k
        rolb    $1, 4*\k+3(%bp)
        sbbw    $0, 4*\k(%bp)
        .endm
// A row down: the other half of the window; from an odd row the other bank
// and, into bank 0, the next row of the quarter. A row up the other way.
        .macro  row k, stays, sameQuarter, move
        xorw    $0x8000, 4*\k(%bp)
        \stays  1f
        xorb    $GM_BANK_TOGGLE, 4*\k+2(%bp)
        \sameQuarter 1f
        \move   $FRAME_ROW_BYTES, 4*\k(%bp)
1:
        .endm
        .macro  down k
        row     \k, js, jpo, addw
        .endm
        .macro  up k
        row     \k, jns, jpe, subw
        .endm

// Point k: column X op by, in the row .Lrow left.
        .macro  place k, op, by
        movw    X(%bp), %ax
        \op     \by, %ax
        movw    $4*\k, %di
        callw   .Lcolumn
        .endm

        .section .text.gm_outline_points, "ax"
        .globl  gm_outline_from_centre
gm_outline_from_centre:
        pushw   %bp
        movw    %si, %bp
        movw    SX(%bp), %si                    // SI = sx + r
        addw    R(%bp), %si
        movw    Y(%bp), %ax                     // row y + sy + r
        addw    SY(%bp), %ax
        addw    R(%bp), %ax
        callw   .Lrow
        place   0, addw, SX(%bp)
        place   7, subw, SX(%bp)
        movw    Y(%bp), %ax                     // row y + sy
        addw    SY(%bp), %ax
        callw   .Lrow
        place   1, addw, %si
        place   4, subw, %si
        movw    Y(%bp), %ax                     // row y - sy
        subw    SY(%bp), %ax
        callw   .Lrow
        place   2, addw, %si
        place   3, subw, %si
        movw    %dx, %ax                        // row y - sy - r
        subw    R(%bp), %ax
        callw   .Lrow
        place   5, addw, SX(%bp)
        place   6, subw, SX(%bp)
        movw    %bp, %si
        popw    %bp
        .globl  gm_outline_points
gm_outline_points:
        pushw   %bp
        movw    %si, %bp
        xorw    %cx, %cx                        // a = 0
        movw    R(%bp), %bx                     // b = r
        movw    $1, %si                         // e = 1 - r
        subw    %bx, %si
        movw    $GM_BANK_PORT, %dx
.Lvisit:
        testb   $1, INVERT(%bp)
        jnz     .Linvert
        plots   orb
        jmp     .Lstep
.Linvert:
        plots   xorb
.Lstep:                                         // AL: the bank of point 7
        cmpw    %bx, %cx                        // a == b: the last point
        je      .Ldone
        right   0                               // a moves
        down    1
        up      2
        up      3
        down    4
        right   5
        left    6
        left    7
        testw   %si, %si
        js      .Lalong
        up      0                               // b falls
        left    1
        left    2
        right   3
        right   4
        down    5
        down    6
        up      7
        movw    %cx, %di                        // e += 5 + 2 (a - b)
        subw    %bx, %di
        leal    5(%esi,%edi,2), %esi
        decw    %bx
        jmp     .Lnext
.Lalong:
        leal    3(%esi,%ecx,2), %esi            // e += 3 + 2 a
.Lnext:
        incw    %cx
        cmpw    %bx, %cx
        jle     .Lvisit
.Ldone:
        movb    %al, BANK(%bp)
        popw    %bp
        retl

// Row AX, kept in DX: BX its first byte's offset, CH its bank.
.Lrow:
        movw    %ax, %dx
        movb    $GM_BANK_0, %ch
        testb   $2, %dl
        jz      1f
        movb    $GM_BANK_1, %ch
1:      movw    %dx, %bx
        shrw    $2, %bx
        imulw   $FRAME_ROW_BYTES, %bx, %bx
        testb   $1, %dl
        jz      2f
        orb     $0x80, %bh                      // odd rows: the window's upper half
2:      retw

// Column AX of the row .Lrow left, into the point DI bytes into the record:
// the byte's offset, its bit, the row's bank.
.Lcolumn:
        movb    %al, %cl
        shrw    $3, %ax
        addw    %bx, %ax
        movw    %ax, (%bp,%di)
        andb    $7, %cl
        movb    $0x80, %ah
        shrb    %cl, %ah
        movb    %ch, %al
        movw    %ax, 2(%bp,%di)
        retw
