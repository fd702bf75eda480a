// The points of an outline's midpoint walk combined into the window
// (gm::OutlineWalk, shapes/oval.h): the walk's a, b and error term in
// registers, the eight points' positions in the record, each point's bank
// register written and its bit combined, then each stepped a pixel or a row
// as a moves and, where b falls, the other way.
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

        .section .text.gm_outline_points, "ax"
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
