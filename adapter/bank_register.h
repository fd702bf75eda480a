// The bank register's values, the one encoding of a bank everywhere: a walk
// keeps the value the register takes for its row and writes it as it
// stands. Bank 0 and bank 1 differ in one bit, the toggle, which a row step
// flips. Plain macros, so that the image's kernels in assembly read the same
// values; C++ takes them as the constants of adapter/frame_buffer.h.
#pragma once

#define GM_BANK_PORT 0x39A    // the bank register
#define GM_BANK_0 0x3F        // bank 0 selected, the other bits as drawing keeps them
#define GM_BANK_1 0x7F        // bank 1 selected
#define GM_BANK_TOGGLE 0x40   // the bit in which they differ
#define GM_BANK_TEXT 0x00     // what text mode leaves in the register
