// The common path of the far entries. Each slot's stub (dos/dos_image.cpp)
// is
//      callw   gm_enter
//      lretw   $pops           <- the near return address points here
//      .word   gm_copy_N       where to copy the N argument words the routine reads
//      .word   routine         u32 routine(), the words in gm_arg_words
// gm_enter keeps DS, FS and GS on the caller's stack (SI, DI, BP and the
// upper halves of their 32-bit registers are kept by the compiled routine,
// as its calling convention demands), switches to the driver's segment and
// stack (CS = DS = ES = SS, the flat model the compiled core expects; FS on
// the frame-buffer window), copies exactly the slot's argument words into
// gm_arg_words and calls the routine. Its EAX comes back
// as DX:AX; the stub's far return removes the slot's argument bytes.
        .code16
        .text

// Where the argument words lie from the caller's SP saved below: above
// DS, FS, GS and the far return address.
        .set    ARGS, 2 + 2 + 2 + 4

        .globl  gm_enter
gm_enter:
        popw    %bx                             // the stub's lretw, its data behind it
        pushw   %ds
        pushw   %fs
        pushw   %gs
        movl    %esp, %cs:caller_esp
        movw    %ss, %cs:caller_ss
        movw    %cs:driver_seg, %ds
        movw    driver_seg, %es
        lssl    driver_stack, %esp              // atomic: SS, then ESP with its upper half clear
        movw    frame_seg, %fs
        movw    caller_ss, %gs                  // the argument words as GS:EAX + ARGS + 2k
        movzwl  caller_esp, %eax
        cld                                     // compiled string operations count on it
        jmpw    *3(%bx)

// The copy of N words into gm_arg_words, deepest first, as doublewords; an
// odd count starts with its deepest word alone.
        .globl  gm_copy_0, gm_copy_1, gm_copy_2, gm_copy_3, gm_copy_4
        .globl  gm_copy_5, gm_copy_6, gm_copy_8, gm_copy_9
gm_copy_9:
        movw    %gs:ARGS + 16(%eax), %cx
        movw    %cx, gm_arg_words + 16
gm_copy_8:
        movl    %gs:ARGS + 12(%eax), %ecx
        movl    %ecx, gm_arg_words + 12
gm_copy_6:
        movl    %gs:ARGS + 8(%eax), %ecx
        movl    %ecx, gm_arg_words + 8
gm_copy_4:
        movl    %gs:ARGS + 4(%eax), %ecx
        movl    %ecx, gm_arg_words + 4
gm_copy_2:
        movl    %gs:ARGS(%eax), %ecx
        movl    %ecx, gm_arg_words
gm_copy_0:
        pushl   $1f                             // a near call with a 32-bit return address
        jmpw    *5(%bx)                         // the routine keeps EBX
1:      shldl   $16, %eax, %edx                 // DX = the upper half of EAX
        lssl    caller_esp, %esp
        popw    %gs
        popw    %fs
        popw    %ds
        jmpw    *%bx                            // the stub's far return

gm_copy_5:
        movw    %gs:ARGS + 8(%eax), %cx
        movw    %cx, gm_arg_words + 8
        jmp     gm_copy_4
gm_copy_3:
        movw    %gs:ARGS + 4(%eax), %cx
        movw    %cx, gm_arg_words + 4
        jmp     gm_copy_2
gm_copy_1:
        movw    %gs:ARGS(%eax), %cx
        movw    %cx, gm_arg_words
        jmp     gm_copy_0

// The driver's own segment (listed for relocation) and stack top, as one
// far pointer for lss; and the frame-buffer window.
        .p2align 1
driver_stack:
        .long   __stack_top
driver_seg:
        .word   0
frame_seg:
        .word   0xA000

        .section .gm_relocs, "", @progbits
        .word   driver_seg

        .bss
// The caller's SS:ESP during a call, as one far pointer for lss.
        .p2align 1
caller_esp:     .long   0
caller_ss:      .word   0
