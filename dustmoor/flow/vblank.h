// The vertical-blank handler's helpers: screen flip, scroll registers and the
// input history.
#pragma once

#include <cstdint>

void set_screen_flip();
void reset_scroll_registers();
void clear_row_scroll();
void write_row_scroll(uint32_t first_register, uint32_t common_source, uint32_t band_1_source,
                      uint32_t band_2_source);
void update_input_history();
void nudge_scroll_shadow_1040d8();
