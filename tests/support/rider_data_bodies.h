// Test support: the riders' body and entry data over rider_program_data():
// pose record tables and pose records, pose script tables and scripts, the
// player records of the four players, the stage entry tables and the sprite
// streams of the riders' part objects. Every pose number resolves to a pose
// record and every script number to a script: a pose a test does not put is a
// one-part pose of sprite code 0x0FFF at offset (0, 0); a script a test does
// not put shows that pose, held (hold 0).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/rider_data.h"

constexpr uint32_t body_pose_table = 0x0B0000;   // 512 longs: pose n
constexpr uint32_t body_script_table = 0x0B0800; // 256 longs: script s
constexpr uint32_t body_player_records = 0x0B0C00;
constexpr uint32_t body_default_pose = 0x0B0CC0;
constexpr uint32_t body_scripts = 0x0B1000;      // script s at + 0x20 s
constexpr uint32_t body_pose_records = 0x0B3000; // pose n at + 0x40 n
constexpr uint32_t default_pose_code = 0x0FFF;

// Where script s and pose n lie.
constexpr uint32_t body_script_at(uint32_t s) { return body_scripts + 0x20 * s; }
constexpr uint32_t body_pose_at(uint32_t n) { return body_pose_records + 0x40 * n; }

// One part entry of a pose record.
struct pose_part {
    uint8_t flags;  // bits 0-3 size, 4-5 flip, 6 colour by kind, 7 marks
    uint8_t colour; // bits 0-4 colour, 5-6 priority
    uint16_t code;  // bits 0-13 sprite code, 14-15 mirror bits
    int8_t dx;
    int8_t dy;
};
// Pose n with these parts (at most 10); the count word is parts - 1 unless
// `count_word` overrides it.
void put_pose(synthetic_program& program, uint16_t n, const std::vector<pose_part>& parts, int count_word = -1);
// The parts 0-5 of a pose of `count` parts: code base + k, offset (k, -k).
std::vector<pose_part> plain_parts(uint32_t count, uint16_t base);

// One pose script entry: pose, command, hold byte; a jump entry (hold bit 6)
// is followed by its target.
struct script_entry {
    uint16_t pose;
    uint8_t command;
    uint8_t hold;
    uint32_t jump = 0;
};
// Script s (at most 0x20 bytes).
void put_pose_script(synthetic_program& program, uint8_t s, const std::vector<script_entry>& entries);

// Player n's record: its player_stats record 0x104200 + 0x40 n, the entry
// offset and height, the kind and +0x2D byte; then its first shot record
// 0x182880 + 0x400 n, its input bytes latched_inputs + n and previous_inputs
// + n, and the two body tables above.
struct player_record_data {
    uint16_t entry_offset = 0;
    uint16_t entry_height = 0;
    uint8_t kind = 0;
    uint8_t stance = 0;
};
void put_player_record(synthetic_program& program, uint32_t n, const player_record_data& data);
constexpr uint32_t player_record_of(uint32_t n) { return body_player_records + 0x20 * n; }

// The stage entry word of a stage (0x06796E + 2 stage).
void put_stage_entry_word(synthetic_program& program, uint8_t stage, uint16_t word);

// The entry tables' values by stage s and kind k (0-3).
constexpr uint16_t horse_x_of(uint32_t s, uint32_t k) { return uint16_t(100 + 10 * s + k); }
constexpr uint16_t horse_y_of(uint32_t s, uint32_t k) { return uint16_t(60 + s + k); }
constexpr uint16_t horse_goal_of(uint32_t s, uint32_t k) { return uint16_t(200 + s + k); }
constexpr uint16_t mounted_x_of(uint32_t k) { return uint16_t(150 + 8 * k); }
constexpr uint16_t mounted_y_of(uint32_t k) { return uint16_t(40 + k); }
constexpr uint16_t story_goal_x_of(uint32_t k) { return uint16_t(300 + k); }
constexpr uint16_t rest_x_of(uint32_t k) { return uint16_t(250 + k); }
constexpr uint16_t place_x_of(bool stage_6, uint32_t kind) { return uint16_t((stage_6 ? 320 : 120) + kind); }
constexpr uint16_t place_y_of(bool stage_6, uint32_t kind) { return uint16_t((stage_6 ? 90 : 70) + kind); }
constexpr uint16_t spawn_x_of(uint32_t k) { return uint16_t(270 + 4 * k); }
// Direction records: angle 0xC0 + k, flip 0x10, body pose 40 + k, the upper
// pair (60 + k, 80 + k).
constexpr uint8_t direction_angle_of(uint32_t k) { return uint8_t(0xC0 + k); }
// The set-piece offsets at 0x04F8EE: byte i = i - 8 (signed).
constexpr int8_t set_piece_offset_of(uint32_t i) { return int8_t(i - 8); }
// The pose offset table 0x050C40: entry e = (e + 1, -(e + 1)).
constexpr uint32_t pose_offset_table = 0x050C40;
// The after-stage slot records of player n.
constexpr uint32_t slot_record_of(uint32_t n) { return 0x104280 + 0x20 * n; }

// The stream of every part object the spawners start: one frame of sprite
// code 0x100 + i (i the stream's place in rider_part_streams) for 9 frames.
constexpr uint32_t rider_part_streams[] = {0x0674DA, 0x0674FC, 0x067546, 0x067568, 0x067598, 0x067878,
                                           0x0676CC, 0x0678A8, 0x067796, 0x0678CE, 0x0678D8};

// rider_program_data() with all of the above: default poses and scripts,
// player records for kinds 0-3 with entry offset 16 n and height 8 n, stage
// entry words 0, the entry tables and the streams.
synthetic_program rider_body_program();
