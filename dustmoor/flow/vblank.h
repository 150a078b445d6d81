// The vertical-blank handler and its helpers: screen flip, scroll registers
// and the input history.
#pragma once

#include <cstdint>

// One game frame: the level-4 autovector.
void handle_vblank(); // 0x001EF2

// Sets or clears the vertical-blank interrupt's enable bit (bit 2) of the
// video control byte 0x603A00 and of its shadow.
void set_vertical_blank_interrupt(bool on);
void set_screen_flip();
void reset_scroll_registers();
void clear_row_scroll();
void write_row_scroll(uint32_t first_register, uint32_t common_source, uint32_t band_1_source,
                      uint32_t band_2_source);
void update_input_history();
void nudge_scroll_shadow_1040d8();
