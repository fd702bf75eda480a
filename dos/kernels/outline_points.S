// The points of an outline's midpoint walk combined into the window
// (gm::OutlineWalk, shapes/oval.h): the walk's a, b and error term in
// registers, the eight points' positions in the record, each point's bank
// register written and its bit combined, then each stepped a pixel or a row
// as a moves and, where b falls, the other way.
//   gm_outline_from_centre places the eight positions from the record's
//   centre, radius and stretch first (the whole figure on the screen), then
//   walks as gm_outline_points.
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

// Point k: the row's position (EAX) plus the column's (reg).
        .macro  place k, reg
        movl    %eax, 4*\k(%bp)
        addl    \reg, 4*\k(%bp)
        .endm

        .section .text.gm_outline_points, "ax"
        .globl  gm_outline_from_centre
gm_outline_from_centre:
        pushw   %bp
        movw    %si, %bp
        movw    X(%bp), %ax                     // the columns
        addw    SX(%bp), %ax
        callw   .Lcolumn
        movl    %eax, %ebx                      // EBX: x + sx
        movw    X(%bp), %ax
        subw    SX(%bp), %ax
        callw   .Lcolumn
        movl    %eax, %edx                      // EDX: x - sx
        movw    X(%bp), %ax
        addw    SX(%bp), %ax
        addw    R(%bp), %ax
        callw   .Lcolumn
        movl    %eax, %esi                      // ESI: x + sx + r
        movw    X(%bp), %ax
        subw    SX(%bp), %ax
        subw    R(%bp), %ax
        callw   .Lcolumn
        movl    %eax, %ecx                      // ECX: x - sx - r
        movw    Y(%bp), %ax                     // the rows
        addw    SY(%bp), %ax
        addw    R(%bp), %ax
        callw   .Lrow                           // y + sy + r
        place   0, %ebx
        place   7, %edx
        movw    Y(%bp), %ax
        addw    SY(%bp), %ax
        callw   .Lrow                           // y + sy
        place   1, %esi
        place   4, %ecx
        movw    Y(%bp), %ax
        subw    SY(%bp), %ax
        callw   .Lrow                           // y - sy
        place   2, %esi
        place   3, %ecx
        movw    Y(%bp), %ax
        subw    SY(%bp), %ax
        subw    R(%bp), %ax
        callw   .Lrow                           // y - sy - r
        place   5, %ebx
        place   6, %edx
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

// Row AX as a position of its first byte, in EAX: the offset in the low
// word, the bank in the third byte; DI changed.
.Lrow:
        movw    %ax, %di
        testb   $2, %al
        movw    $GM_BANK_0, %ax
        jz      1f
        movb    $GM_BANK_1, %al
1:      shll    $16, %eax
        shrw    $1, %di
        jnc     2f
        orb     $0x80, %ah                      // odd rows: the window's upper half
2:      shrw    $1, %di
        imulw   $FRAME_ROW_BYTES, %di, %di
        orw     %di, %ax
        retw

// Column AX as a position within a row, in EAX: its byte in the low word,
// its bit in the fourth byte. A row's position plus a column's is then the
// point's, the offset not carrying out of its word on the screen. CL and
// EDI changed.
.Lcolumn:
        movb    %al, %cl
        andb    $7, %cl
        shrw    $3, %ax
        movzwl  %ax, %eax
        movl    $0x80000000, %edi
        shrl    %cl, %edi
        orl     %edi, %eax
        retw
