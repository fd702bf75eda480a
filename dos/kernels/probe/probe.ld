/* The probe's functions as one flat block from offset 0. */
SECTIONS {
  . = 0;
  .text : { *(.text*) *(.rodata*) *(.data*) *(.bss*) }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
