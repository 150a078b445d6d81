// Palette loading, the colour-base registers of the priority chip, and the
// palette fades.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

// The fade slots and the fade's frames left.
constexpr uint32_t fade_slot_size = 196;
constexpr uint32_t fade_slot_count = 6;

void load_palettes(uint32_t record);
void load_palettes_00dea4();
// Reads the list address at *cursor (advancing it by 4) and copies count + 1
// palettes of that list into the bank.
void load_palette_list(uint32_t bank, uint32_t count, uint32_t* cursor);
void copy_palette_blocks(uint32_t destination, uint32_t count, uint32_t list);
void fill_palette_blocks(uint32_t destination, uint32_t count);
void fill_palette_bank_140c00(uint32_t colours);
void fill_palette_white();
void clear_palette_bank_140c00();
// One step each; true while the step counter, after the step, is below 4.
bool step_stage_palettes_00d3c2();
bool step_stage_palettes_00d18a();
bool load_next_palette_set(uint16_t set_number);

void set_colour_bases_normal(); // 0x05C20A
void black_out_layers();        // 0x05C21C
void set_colour_bases_36();     // 0x05C236
void white_out_layers();        // 0x05C248
void set_colour_bases_3f();     // 0x05C262

void start_palette_fade(uint32_t record);
void start_palette_fade_offset(uint32_t record);
// One frame of the fade; true when the fade has ended.
bool step_palette_fade();
