// The stage flash event: a special object that appears zoomed in, shrinks to
// full size while the palettes fade, flashes the screen four times, launches
// a second wave of pieces and fades the palettes again; its drifting pieces
// and the swinging objects that watch it and end with it.
#pragma once

#include <cstdint>

// The event's states with a name of their own.
void set_up_flash_event(uint32_t record);
void flash_then_spawn_pieces(uint32_t record);
// One flash colour over the bank 0x140C00-0x140FFF; true once the fourth is
// written and the colour bases are back.
bool flash_stage_colours(uint32_t record);

// The pieces' steps.
void set_up_flash_piece(uint32_t record, uint8_t pose, uint16_t x_speed, uint16_t y_speed);
void free_when_special_object_gone(uint32_t record);
void set_random_piece_countdown(uint32_t record);
void shrink_scale_toward_32(uint32_t record);

// The swinging objects' steps.
void set_up_swinging_object(uint32_t record);
void grow_scale_to_40(uint32_t record);
void grow_until_event_state_5(uint32_t record);
void wait_then_start_swing(uint32_t record);
void swing_until_event_state_5(uint32_t record);
void swing_step(uint32_t record);
void circle_left_of_anchor(uint32_t record);
void circle_right_of_anchor(uint32_t record);
