// A walk's runs, or its points, recorded in a table of word pairs
// (gm::WidenRuns, gm::WidenPoints, shapes/span_table.h): the table's segment in
// GS, the walk's state in registers, one loop a row. The runs passed over
// are counted out at once: the walk's decision value stays in one range
// from run to run, so where it is after n runs, and how many of them were
// a column longer, are the remainder and quotient of one division.
//   in:  SI = the WidenRuns or WidenPoints (DS = SS), of a walk as the wide
//        line makes them: for runs, e in (0, straight], next in
//        (-straight, 0] and q + 1 columns a run, or q + 2 where e is
//        brought back from not positive
//   out: EAX, BX, CX, DX, ESI, EDI and flags changed
#include "dos/kernels/layouts.h"
        .code16
        .set    ENTRY, WIDEN_ENTRY
        .set    ENTRY_SEG, WIDEN_ENTRY_SEG
        .set    COUNT, WIDEN_COUNT
        .set    SKIP, WIDEN_SKIP
// WidenRuns
        .set    STRIDE, WIDEN_RUNS_STRIDE
        .set    Q, WIDEN_RUNS_Q
        .set    X, WIDEN_RUNS_X
        .set    LAST, WIDEN_RUNS_LAST
        .set    END, WIDEN_RUNS_END
        .set    E, WIDEN_RUNS_E
        .set    NEXT, WIDEN_RUNS_NEXT
        .set    STRAIGHT, WIDEN_RUNS_STRAIGHT
// WidenPoints
        .set    STEP, WIDEN_POINTS_STEP
        .set    PX, WIDEN_POINTS_X
        .set    PE, WIDEN_POINTS_E
        .set    PSTRAIGHT, WIDEN_POINTS_STRAIGHT
        .set    PDIAGONAL, WIDEN_POINTS_DIAGONAL

// The pair at GS:BX widened to cover lo ... hi.
        .macro  widen lo, hi
        cmpw    %gs:(%bx), \lo
        jge     91f
        movw    \lo, %gs:(%bx)
91:     cmpw    %gs:2(%bx), \hi
        jle     92f
        movw    \hi, %gs:2(%bx)
92:
        .endm

// The run after the one over EDI ... EAX, its decision value in EDX; ESI = q.
        .macro  nextRun
        leal    1(%eax), %edi
        leal    (%edi,%esi), %eax
        addl    NEXT(%bp), %edx
        jg      93f
        addl    STRAIGHT(%bp), %edx
        incl    %eax
93:
        .endm

// The point after the one at DI, its decision value in EDX; SI = step.
        .macro  nextPoint
        testl   %edx, %edx
        jle     94f
        addw    %si, %di
        addl    PDIAGONAL(%bp), %edx
        jmp     95f
94:     addl    PSTRAIGHT(%bp), %edx
95:
        .endm

        .section .text.gm_widen_runs, "ax"
        .globl  gm_widen_runs
gm_widen_runs:
        pushw   %bp
        movw    %si, %bp
        movw    ENTRY_SEG(%bp), %gs
        movw    ENTRY(%bp), %bx
        movzwl  Q(%bp), %esi
        movswl  X(%bp), %edi
        movswl  LAST(%bp), %eax
        movl    E(%bp), %edx
        movzwl  SKIP(%bp), %ecx
        cmpw    $2, %cx
        jb      0f
        // To the run before the first recorded: after n = skip - 1 runs
        // the value is e + n next + t straight, back in (0, straight], t of
        // them one column longer: t and straight less the value are the
        // quotient and remainder of (n (-next) + straight - e) / straight.
        // With n < dm and -next = 2 (dM mod dm), n (-next) is below dM^2 / 2,
        // so the dividend fits 32 bits (EDX 0 after the product).
        decw    %cx
        movl    NEXT(%bp), %eax
        negl    %eax
        mull    %ecx
        movl    STRAIGHT(%bp), %edi
        subl    E(%bp), %edi
        addl    %edi, %eax
        divl    STRAIGHT(%bp)
        movl    STRAIGHT(%bp), %edi
        subl    %edx, %edi
        // Its last, n (q + 1) + t columns on: a run before the walk's last
        // ends within 16 bits.
        leaw    1(%si), %dx
        imulw   %cx, %dx
        addw    %dx, %ax
        addw    LAST(%bp), %ax
        movswl  %ax, %eax
        movl    %edi, %edx
        movw    $1, %cx
0:      jcxz    2f
1:      nextRun
        loop    1b
2:      movw    COUNT(%bp), %cx
        jmp     4f
3:      widen   %di, %ax
        addw    STRIDE(%bp), %bx
        nextRun
4:      loop    3b
        movswl  END(%bp), %ecx                  // the last run, cut at end
        cmpl    %ecx, %eax
        jle     5f
        movl    %ecx, %eax
5:      widen   %di, %ax
        popw    %bp
        retl

        .section .text.gm_widen_points, "ax"
        .globl  gm_widen_points
gm_widen_points:
        pushw   %bp
        movw    %si, %bp
        movw    ENTRY_SEG(%bp), %gs
        movw    ENTRY(%bp), %bx
        movw    STEP(%bp), %si
        movw    PX(%bp), %di
        movl    PE(%bp), %edx
        movw    SKIP(%bp), %cx
        jcxz    2f
1:      nextPoint
        loop    1b
2:      movw    COUNT(%bp), %cx
3:      widen   %di, %di
        addw    $4, %bx
        nextPoint
        loop    3b
        popw    %bp
        retl
