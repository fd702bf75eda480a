// gmrun's start, and the two ways it leaves its own compiled code: DOS and
// BIOS services on a register record, and far calls into the driver. The
// program runs in the tiny model the compiled code expects: CS = DS = ES =
// SS = its load segment.
        .code16
        .section .start, "ax"
        .globl  gmrun_start
gmrun_start:
        // A 386 or later, tested with 16-bit instructions only: an 8086
        // keeps flag bits 12-15 set, a 286 in real mode keeps 12-14 clear.
        pushfw
        popw    %ax
        movw    %ax, %cx
        andw    $0x0FFF, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      no_386
        movw    %cx, %ax
        orw     $0x7000, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        pushw   %cx
        popfw
        testw   $0x7000, %ax
        jz      no_386

        movw    %ds, %dx                        // the PSP, as DOS leaves it
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movw    %ax, %ss
        movl    $__stack_top, %esp
        sti
        cld
        movzwl  %dx, %eax
        calll   gmrun_main                      // the PSP in EAX; the exit status back
        movb    $0x4C, %ah
        int     $0x21

no_386:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    $no_386_text, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21
no_386_text:
        .ascii  "gmrun: GMDRV.EXE needs a 386 or later\r\n$"

        .text
// A service: the registers come from gmrun_regs and go back there, with
// the carry flag. Layout: ax bx cx dx si di ds es, then the carry byte.
        .macro  service name, vector
        .globl  \name
\name:
        pushal
        pushw   %ds
        pushw   %es
        movw    gmrun_regs + 14, %es
        movw    gmrun_regs + 2, %bx
        movw    gmrun_regs + 4, %cx
        movw    gmrun_regs + 6, %dx
        movw    gmrun_regs + 8, %si
        movw    gmrun_regs + 10, %di
        pushw   gmrun_regs + 12
        movw    gmrun_regs + 0, %ax
        popw    %ds
        int     $\vector
        movw    %ax, %cs:gmrun_regs + 0
        movw    %bx, %cs:gmrun_regs + 2
        movw    %cx, %cs:gmrun_regs + 4
        movw    %dx, %cs:gmrun_regs + 6
        movw    %si, %cs:gmrun_regs + 8
        movw    %di, %cs:gmrun_regs + 10
        movw    %ds, %cs:gmrun_regs + 12
        movw    %es, %cs:gmrun_regs + 14
        setc    %cs:gmrun_regs + 16
        popw    %es
        popw    %ds
        popal
        retl
        .endm

        service gmrun_int21, 0x21
        service gmrun_int10, 0x10

// A far call of the driver as the record gmrun_call describes it:
//   +0 ip, +2 cs        the routine
//   +4 count, +6 words  the argument words, pushed first to last
//   +24 ds              DS during the call
//   +48 esi, +52 edi, +56 ebp, +60 fs, +62 gs   what they hold during it
// and what came back: +26 ax, +28 dx, +30 si, +32 di, +34 bp, +36 ds,
// +38 ss, +40 sp, +42 flags, +44 sp and +46 ss before the far call, +64 fs,
// +66 gs, +68, +70 and +72 the upper halves of ESI, EDI and EBP.
// ES holds a mark too; interrupts are enabled.
        .globl  gmrun_far_call
gmrun_far_call:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movl    %esp, saved_esp
        movzwl  gmrun_call + 4, %ecx
        movl    $gmrun_call + 6, %esi
1:      jecxz   2f
        pushw   (%esi)
        addl    $2, %esi
        decl    %ecx
        jmp     1b
2:      movw    %sp, gmrun_call + 44
        movw    %ss, gmrun_call + 46
        movl    gmrun_call + 48, %esi
        movl    gmrun_call + 52, %edi
        movl    gmrun_call + 56, %ebp
        movw    gmrun_call + 60, %fs
        movw    gmrun_call + 62, %gs
        movw    $0x1234, %ax
        movw    %ax, %es
        pushw   gmrun_call + 24
        popw    %ds
        sti
        lcallw  *%cs:gmrun_call
        movw    %ax, %cs:gmrun_call + 26
        movw    %dx, %cs:gmrun_call + 28
        movw    %si, %cs:gmrun_call + 30
        movw    %di, %cs:gmrun_call + 32
        movw    %bp, %cs:gmrun_call + 34
        movw    %ds, %cs:gmrun_call + 36
        movw    %ss, %cs:gmrun_call + 38
        movw    %sp, %cs:gmrun_call + 40
        movw    %fs, %cs:gmrun_call + 64
        movw    %gs, %cs:gmrun_call + 66
        shrl    $16, %esi
        movw    %si, %cs:gmrun_call + 68
        shrl    $16, %edi
        movw    %di, %cs:gmrun_call + 70
        shrl    $16, %ebp
        movw    %bp, %cs:gmrun_call + 72
        // Our own stack again before anything is pushed; the moves keep
        // the flags the driver left.
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %ss
        movl    saved_esp, %esp
        pushfw
        popw    gmrun_call + 42
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        cld
        retl

        .data
saved_esp:      .long   0

// The two ends mzwrap needs: the load module's, the whole image's.
        .section .gm_info, "", @progbits
        .long   __load_end
        .long   __image_end
