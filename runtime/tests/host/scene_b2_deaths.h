// The behaviour tables' deaths in play: the campaign pack with, in stage 0
// before its boss's wave, waves of enemies that die through the death
// handlers that the campaign's own enemies never reach, and of enemies that
// wait to come on screen before they start.
//
// - Five shooters of the shooters' animation set, one of each type routine
//   whose hit picks a fixed hit mode (4 to 8) of table 0x01C4D8: standing,
//   shot by the riders, each plays its mode's death (pose and free, a hop
//   and a bounce, a bounce at height 152, a drop that switches scroll pairs
//   and rests).
// - Walkers of tables 0x01CB3C and 0x01E9FA that come in already in a
//   dying mode of their table (33 and 34): a fall or none, the collapse or
//   the diagonal launch, the landing and the blink.
// - One walker a table in the mode of the table's screen-entry handler
//   (16): it waits in pose 1 while it lies outside the picture (or the
//   rectangle 0x04720E), plays pose 26, starts its object script (which
//   brings a companion walker) and walks on; killed (table 0x01CB3C's by the
//   riders' shots, table 0x01E9FA's, which walk through them, when the
//   stage's boss falls), it and its companion die in mode 32 through the
//   table's death.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// The shooters: type, type routine and the hit mode its hit picks.
struct scene_b2_shooter {
    uint8_t type;
    uint32_t routine;
    uint8_t hit_mode;
    uint16_t program;
};
constexpr scene_b2_shooter scene_b2_shooters[] = {
    {0x18, 0x0243E2, 4, 200}, {0x19, 0x0244F6, 5, 201}, {0x1A, 0x023FEC, 6, 202},
    {0x1B, 0x024402, 7, 203}, {0x1C, 0x02459C, 8, 204},
};
constexpr size_t scene_b2_shooter_count = sizeof(scene_b2_shooters) / sizeof(scene_b2_shooters[0]);

// The walkers (the campaign's behaviour-table walkers' type): their table's
// command, the mode they come in in (or a walk's set-up), the pixels from
// the wave's height (48) to theirs, and the x offset from the spawn point.
constexpr uint8_t scene_b2_walk_set_up = 0xFF;
struct scene_b2_walker {
    uint16_t program;
    uint32_t command;
    uint8_t mode;
    int8_t dy;
    int16_t x; // pixels from the spawn point: inside the picture's right edge, or near its left
};
constexpr uint8_t scene_b2_screen_entry_mode = 16;
// Each table's dying modes: 33 and 34 come in already dying, 32 is a shot
// walker's.
constexpr scene_b2_walker scene_b2_walkers[] = {
    {210, 0x01CAF8, 33, -32, -200},                      // table 0x01CB3C, launched rightward by its facing
    {211, 0x01CAF8, 34, -32, -48},                       // just above the floor: a fall, then the collapse
    {212, 0x01E9C6, 33, 0, -48},                         // table 0x01E9FA, on the stage's upper floor
    {213, 0x01E9C6, 34, -32, -200},                      // launched rightward by its facing, scored twice
    {214, 0x01CAF8, scene_b2_screen_entry_mode, -32, 0}, // screen entry of table 0x01CB3C
    {215, 0x01E9C6, scene_b2_screen_entry_mode, 0, 0}, // and of table 0x01E9FA
    {216, 0x01CAF8, scene_b2_walk_set_up, -32, 0},       // the companions their scripts bring
    {217, 0x01E9C6, scene_b2_walk_set_up, -32, 0},
};
constexpr size_t scene_b2_walker_count = sizeof(scene_b2_walkers) / sizeof(scene_b2_walkers[0]);

// What the stage pack's shooters' animation set lacks for a shooter of three
// records and for the hit modes' death poses: the third record's stream in
// the stage's two pose lists, and poses 16 to 31 showing `pose_list` (put
// here: three records that all end); the bytes claimed for `part`.
void put_shooter_death_poses(synthetic_program& program, uint32_t pose_list, const char* part);

synthetic_program scene_b2_deaths_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_b2_deaths_pack(const char* path);
// The campaign script's first frames: through stage 0's deaths and the
// stage's end into stage 1.
constexpr size_t scene_b2_deaths_run_frames = 2400;
