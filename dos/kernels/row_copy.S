// Rows of whole bytes copied between the window and far memory
// (gm::RowCopy, overlay/screen_save.h): the counts worked out once, then a
// loop a row of doublewords and the bytes left, and the row step, the bank
// register written where the bank changes.
//   in:  SI = the RowCopy (DS = SS), its bank as the bank register takes it
//        (GM_BANK_0 or GM_BANK_1, adapter/bank_register.h) and selected;
//        FS = the window (A000h)
//   out: its rows, count and bank changed; EAX, BX, CX, DX, SI, DI and
//        flags changed
#include "adapter/bank_register.h"
#include "dos/kernels/layouts.h"
#include "dos/kernels/row_down.h"
        .code16
        .set    OFF, ROW_COPY_OFF
        .set    BANK, ROW_COPY_BANK
        .set    TO_FRAME, ROW_COPY_TO_FRAME
        .set    ROWS, ROW_COPY_ROWS
        .set    COUNT, ROW_COPY_COUNT
        .set    FAR_OFF, ROW_COPY_FAR_OFF
        .set    FAR_SEG, ROW_COPY_FAR_SEG

        .section .text.gm_row_copy, "ax"

// A row from \src to \dst (SI and DI set, COUNT its doublewords, AH the
// bytes after them), then one row down, AL holding the row's bank.
        .macro  rows row, window, src, dst
\row:
        movw    %bx, \window
        movw    COUNT(%bp), %cx
        rep movsl \src, \dst
        movb    %ah, %cl
        rep movsb \src, \dst
        decw    ROWS(%bp)
        jz      .Ldone
        row_down \row
        .endm

        .globl  gm_row_copy
gm_row_copy:
        pushw   %bp
        pushw   %es
        movw    %si, %bp
        movw    COUNT(%bp), %cx                 // the doublewords, and the bytes
        movb    %cl, %ah                        // after them in AH
        andb    $3, %ah
        shrw    $2, %cx
        movw    %cx, COUNT(%bp)
        movw    OFF(%bp), %bx
        movb    BANK(%bp), %al
        movw    $GM_BANK_PORT, %dx
        testb   $1, TO_FRAME(%bp)
        jnz     .Lin
        movw    FAR_SEG(%bp), %es               // the window into far memory
        movw    FAR_OFF(%bp), %di
        rows    .Lout, %si, %fs:(%si), %es:(%di)
.Lin:                                           // far memory into the window
        movw    FAR_SEG(%bp), %gs
        movw    FAR_OFF(%bp), %si
        movw    $0xA000, %cx
        movw    %cx, %es
        rows    .Lin_row, %di, %gs:(%si), %es:(%di)
.Ldone:
        popw    %es
        popw    %bp
        retl
