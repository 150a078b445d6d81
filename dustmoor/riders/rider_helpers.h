// Small rider routines that nearly every player routine uses: ending an
// action, the rest height, the frame's y step and the fall off an edge.
#pragma once

#include <cstdint>

// Ends the running action: status bits 0x1200 cleared, the held byte loses
// bit 7, and with no held count left the ride mode and held object go.
void cancel_player_action(uint32_t main);
// Puts the body back at the rest height (-33), moving y by the difference.
void apply_player_height_offset(uint32_t main);
// y word += the frame's y step +0x76; the y fraction becomes 0.
void add_y_delta(uint32_t record);
// Starts a fall off an edge unless knocked down or already in the air.
void land_player(uint32_t main);
// Records 1-5 of the block keep their own sprite byte no longer (bit 3 of
// +0x03 cleared): they take the main record's again.
void release_part_sprite_bytes(uint32_t main);
// A block split: the second body (records 2-3) starts in `state` with the
// main record's status, flags, zoom, sprite priority, pose records, rider
// kind and the auxiliary long +0x24; its last body record is 3.
void start_second_body(uint32_t main, uint8_t state);
