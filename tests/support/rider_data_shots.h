// Test support: the shot pool's program data over rider_program_data() and
// shot records set up through the checked accessors of runtime/src/ram_access.h.
#pragma once

#include <cstdint>

#include "tests/support/rider_data.h"

// The shot states' 68000 addresses.
constexpr uint32_t state_anchor = 0x058BEE;
constexpr uint32_t state_fly = 0x05908A;
constexpr uint32_t state_wait_free = 0x0590FC;
constexpr uint32_t state_ride = 0x059108;
constexpr uint32_t state_grow = 0x059142;
constexpr uint32_t state_land = 0x059712;
constexpr uint32_t state_settle = 0x05973C;
constexpr uint32_t state_follow = 0x059764;
constexpr uint32_t state_move = 0x05978E;
constexpr uint32_t state_stay = 0x0597B4;
constexpr uint32_t state_vanish = 0x05982A;

// The pool's first record (player 1's) and the launch-stream tables.
constexpr uint32_t first_shot = 0x182880;
constexpr uint32_t launch_table_plain = 0x058EDA;
constexpr uint32_t launch_table_upgraded = 0x058F3A;
// The two streams the launch tables name: every entry of 0x058EDA names the
// first, every entry of 0x058F3A the second.
constexpr uint32_t launch_stream_plain = 0x069000;
constexpr uint32_t launch_stream_upgraded = 0x069040;
// A stream of one long entry, for a shot whose stream should run on.
constexpr uint32_t long_stream = 0x069080;

// The named streams of the shot states, each one entry (duration 3, the
// size bits of +0x00 kept, colour byte 0x21, the offsets 2 and -3) and then
// its end. The entry's sprite code tells which stream a record started.
constexpr uint32_t shot_streams[] = {0x067486, 0x0674A8, 0x067752, 0x067774, 0x0677A8, 0x0677CA,
                                     0x0677E0, 0x06781A, 0x067892, 0x0678EC, 0x0675AE,
                                     launch_stream_plain, launch_stream_upgraded};
uint16_t shot_stream_code(uint32_t stream);

// The table rows, by sector s = angle >> 5 (and row j of the spreads).
// poses: byte 0 = 0x10, byte 1 = 0x20, words s + 1, -(s + 2), -(s + 3), s + 4.
// nudges: words 5 + s, -(1 + s). spreads: words 10 + j, -(20 + j).
// Launch entry i (angle >> 4): size bits 0x10 × (i & 3).
int16_t pose_offset(uint32_t sector, uint32_t k);
int16_t nudge_word(uint32_t sector, uint32_t k);
int16_t spread_word(uint32_t row, uint32_t k);
uint8_t launch_size_bits(uint32_t entry);

// The placement offsets of 0x059FB2 (player 1's entry; the others and the
// table 0x059FC2 hold 0).
constexpr uint32_t placement_offsets = 0x059FB2;
constexpr int16_t placement_dx = 7, placement_dy = -4;

// rider_program_data() with the shot tables: 0x058BCE holds, for states 0-7,
// anchor, fly, wait-free, ride, anchor (the split), grow, wait-free, move; the
// launch-stream tables, the three part tables, the placement offsets and
// the streams above.
synthetic_program shot_program_data();

// A live shot: status 0x81, chain 1, the state, the owner, x and y in whole
// pixels, zoom step 32 and zoom words 64, its stream running (countdown 10
// into long_stream).
void put_shot(uint32_t record, uint8_t state, uint32_t owner, int16_t x, int16_t y);
