// The start of the load image, as the host finds it at load segment:0000:
// a near jump to the load entry, the far pointer to the identification
// text, and the notice printed at load.
        .code16
        .section .image_start, "ax"
        .globl  image_start
image_start:
        .byte   0xE9                            // jmp near load_entry
        .word   load_entry - (image_start + 3)
        .word   _ZN2gm9identTextE               // far pointer to gm::identText: offset
ident_segment:
        .word   0                               // and segment, relocated
        // noticeText follows, from the .image_notice section

// Words of the image that hold the driver's own segment: the loader adds
// the load segment to each. The image writer turns this list into the
// executable's relocation table.
        .section .gm_relocs, "", @progbits
        .word   ident_segment

// Sizes the image writer needs: the end of the load module, the end of the
// whole image with its uninitialised part.
        .section .gm_info, "", @progbits
        .long   __load_end
        .long   __image_end
