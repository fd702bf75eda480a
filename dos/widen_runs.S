// A walk's runs recorded in a table of word pairs (gm::WidenRuns,
// core/platform.h): the table's segment in GS, the walk's state in
// registers, one loop a run.
//   in:  SI = the WidenRuns (DS = SS)
//   out: its entry, x, last and e the run after the last one recorded;
//        EAX, BX, CX, DX, ESI, EDI and flags changed
        .code16
        .set    ENTRY, 0
        .set    ENTRY_SEG, 2
        .set    STRIDE, 4
        .set    COUNT, 6
        .set    Q, 8
        .set    X, 12
        .set    LAST, 16
        .set    E, 20
        .set    NEXT, 24
        .set    STRAIGHT, 28
        .section .text.gm_widen_runs, "ax"
        .globl  gm_widen_runs
gm_widen_runs:
        pushw   %bp
        movw    %si, %bp
        movw    ENTRY_SEG(%bp), %gs
        movw    ENTRY(%bp), %bx
        movw    COUNT(%bp), %cx
        movl    Q(%bp), %esi
        movl    X(%bp), %edi
        movl    LAST(%bp), %eax
        movl    E(%bp), %edx
.Lrun:
        cmpw    %gs:(%bx), %di                  // the pair widened to x ... last
        jge     1f
        movw    %di, %gs:(%bx)
1:      cmpw    %gs:2(%bx), %ax
        jle     2f
        movw    %ax, %gs:2(%bx)
2:      addw    STRIDE(%bp), %bx                // the next run
        leal    1(%eax), %edi
        leal    (%edi,%esi), %eax
        addl    NEXT(%bp), %edx
        jg      3f
        addl    STRAIGHT(%bp), %edx
        incl    %eax
3:      loop    .Lrun
        movw    %bx, ENTRY(%bp)
        movl    %edi, X(%bp)
        movl    %eax, LAST(%bp)
        movl    %edx, E(%bp)
        popw    %bp
        retl
