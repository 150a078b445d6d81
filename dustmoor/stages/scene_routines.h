// Scene routines of the stage ends and the full-screen pictures, the stage-end
// sequence of stage 2 with its tests of the player records, and the map patch
// under an object.
#pragma once

#include <cstdint>

// Blanks the side columns (0-13 and 50-63) of every row of the fixed layer
// with the fill tile 0x90.
void clear_tilemap_columns_600004();

// The routines that a scene record names, run last by the scene set-up.
void scene_routine_05a6c0(); // palettes 0x06D82C, the text window blanked, 0x1061AB = 0
void scene_routine_05a6dc(); // layer B's two speeds half a pixel a frame
void scene_routine_05a6f2(); // picture script 0x06FCB6
void scene_routine_05a6fe(); // picture script 0x06FCC0
void scene_routine_05a70a(); // scene palettes, picture script 0x06FCD2
void scene_routine_05a71a(); // scene sprites 0x070BF0
void scene_routine_05a726(); // scene sprites 0x070C12
void scene_routine_05a732(); // scene palettes, picture script 0x06FD00
void scene_routine_05a742(); // scene palettes, countdown 0x0400, picture script 0x06FD1C, sprites 0x070C4E
void scene_routine_05a76c(); // scene palettes, countdown 0x1E00, picture script 0x06FD52, sprites 0x070CC0
void scene_routine_05a796(); // picture script 0x06FD88

// One frame of the stage-end sequence of stage 2 (0x05B028): the step routine
// that the step table names for sequence_step.
void run_stage_end_steps();

// Tests and settings of a player block's main record.
// True when the record is inactive or its auxiliary record (main + 0x80) says
// the player is not in play.
bool record_pair_is_free_05b0f0(uint32_t record);
// True when the record is active and its player state is below 40.
bool player_state_below_40(uint32_t record);
// An active record's player state becomes 35.
void set_player_state_35(uint32_t record);
// An active record goes to the automatic sequences (routine 5), state 26.
void start_player_auto_26(uint32_t record);

// Patches layer tiles under an object: at x = the offset + the record's x
// word, y = the offset + the low byte of its y word. Returns the address
// just past the patch's data.
uint32_t patch_map_tiles_at_object(uint8_t y_offset, uint32_t record, uint16_t x_offset, uint8_t layer_bit,
                                   uint32_t stream);
