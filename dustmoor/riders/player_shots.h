// The players' shot pool: 32 records of sprite RAM (eight a player) that run
// their state routines through the player code's dispatch once a frame, fly,
// probe the terrain, split into pairs, ride on the riders' parts, land,
// vanish and leave the picture at its edges. The same state routines serve
// the riders' effect parts (the part-routine table).
#pragma once

#include <cstdint>

#include "dustmoor/memory/player_block.h"
#include "dustmoor/stages/terrain_probe.h"


// Fields of a shot record that only the shot routines give a meaning.
namespace shot_field {
constexpr uint32_t record_kind = 0x1A;     // 5 anchored; 6 chooses the part spawned on the owner's signal
constexpr uint32_t frozen = 0x22;          // byte: not 0 = only placed and coloured
constexpr uint32_t variant = 0x23;         // bits 0-1 the spread row; not 0 = split from the owner's second record
constexpr uint32_t countdown = 0x30;       // a word for anchored shots and state 0x059764, else a byte
constexpr uint32_t vanish_timer = 0x34;
constexpr uint32_t vanish_phase = 0x35;
constexpr uint32_t terrain_contact = 0x36; // word: 0x30 step ahead, 0x40 ground, 0x80 anchored; the probe's bits
constexpr uint32_t default_colour = 0x38;
constexpr uint32_t growth_x = 0x3C;        // words: the second velocity of split and growing shots
constexpr uint32_t growth_y = 0x3E;
constexpr uint32_t offset_x = 0x40;        // words: offset from the owner or the anchor's sprite
constexpr uint32_t offset_y = 0x42;
constexpr uint32_t owner = 0x44;           // long: the player record that launched the shot
constexpr uint32_t impact_x = 0x48;        // words: the jump of state 0x059142 on impact
constexpr uint32_t impact_y = 0x4A;
constexpr uint32_t floor_height = 0x62;
constexpr uint32_t colour = 0x72;
constexpr uint32_t flight_speed = 0x74;
constexpr uint32_t height_step = 0x76;
} // namespace shot_field

// Once a frame, at the end of the players' frame step.
void run_player_shots();

// The state routines (table 0x058BCE); the record is the shot.
void shot_state_058bee(uint32_t shot); // 0x058BEE
void shot_state_05908a(uint32_t shot); // 0x05908A
void shot_state_0590fc(uint32_t shot); // 0x0590FC
void shot_state_059108(uint32_t shot); // 0x059108
void shot_state_059142(uint32_t shot); // 0x059142
void shot_state_059712(uint32_t shot); // 0x059712
void shot_state_05973c(uint32_t shot); // 0x05973C
void shot_state_059764(uint32_t shot); // 0x059764
void shot_state_05978e(uint32_t shot); // 0x05978E
void shot_state_0597b4(uint32_t shot); // 0x0597B4
void shot_state_05982a(uint32_t shot); // 0x05982A
// Any other address of the table: the offsets scaled by the zoom.
void shot_state_fallback(uint32_t record);

// Follows the scroll and moves the shot; true (and the done flag 1) when it
// left the picture, unplaced; else it is placed and the done flag is 0.
bool move_shot_and_test_edges(uint32_t shot);
// The speeds from the angle +0x26 and the flight speed +0x74; the state + 1.
void set_shot_speed_and_advance(uint32_t shot);
// The speeds and the contact byte +0x60 cleared; the state + 1.
void stop_shot_and_advance(uint32_t shot);
// A contact of the probes into +0x36 (and the height step into +0x76).
void mark_shot_terrain_contact(uint16_t code, int16_t height, uint32_t shot);
// The terrain a little ahead along the speeds, and below the shot.
terrain_probe_result probe_shot_ahead(uint32_t shot);
terrain_probe_result probe_shot_below(uint32_t shot);
// The vanish sequence by the phase +0x35: it shrinks, rises half a pixel a
// frame for 32 frames, waits 16 and frees the record.
void run_shot_vanish_sequence(uint32_t shot);
