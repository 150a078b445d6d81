// Test support: the object animation's program data, laid over a synthetic
// program: stream tables with their two frame tables before them, pose
// lists, part streams, frame descriptions in both forms, the angle steps, the
// scale table, the operation tables, sprite streams and a player block's aim,
// frame and effect tables.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/support/board_fixture.h"

constexpr uint32_t frame_angle_steps_address = 0x013460;
constexpr uint32_t scale_table_address = 0x0134C0;
constexpr uint32_t word_pair_table_address = 0x013792;
constexpr uint32_t word_table_023d54_address = 0x023D54;

// A pose-list item that keeps the record's stream (a word with bit 15 set).
constexpr uint32_t keep_stream = 0xFFFFFFFF;

// The stream table at `table`: the first frame table's address at table - 4,
// the second's at table - 8, then one pose list a pose.
void put_stream_table(synthetic_program& program, uint32_t table, uint32_t first_frames, uint32_t second_frames,
                      std::initializer_list<uint32_t> pose_lists);
// A pose list: a long a record (its stream), or keep_stream (a word 0x8000).
void put_pose_list(synthetic_program& program, uint32_t address, std::initializer_list<uint32_t> items);

// Part-stream entries, joined into one stream by put_bytes.
std::vector<uint8_t> display_entry(uint8_t duration, uint8_t frame);
// A command entry: flags, then the data the caller gives in order (use
// the helpers below for words and longs).
std::vector<uint8_t> command_entry(uint8_t flags, std::initializer_list<std::vector<uint8_t>> data = {});
std::vector<uint8_t> word_bytes(uint16_t value);
std::vector<uint8_t> long_bytes(uint32_t value);
std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts);

// One sub-frame of a frame description.
struct sub_frame {
    uint8_t control = 0;
    uint8_t colour = 0;
    uint16_t code = 0;
    uint8_t zoom = 32;
    uint8_t byte07 = 0;
    int8_t dx = 0, dy = 0;
    uint8_t half_width = 0, half_height = 0;
    int8_t box_dx = 0, box_dy = 0;
};
// The inline form: n = -(number of sub-frames), the arrays from byte 2.
void put_inline_frame(synthetic_program& program, uint32_t address, uint8_t angle_base,
                      const std::vector<sub_frame>& subs);
// The pointer form: n = the number of sub-frames (which may be 0 while the
// arrays still hold `subs`), seven longs, the arrays after them.
void put_pointer_frame(synthetic_program& program, uint32_t address, uint8_t n, uint8_t angle_base,
                       const std::vector<sub_frame>& subs);
void put_frame_table(synthetic_program& program, uint32_t table, std::initializer_list<uint32_t> descriptions);
// Entry k of the angle steps (offset, shift).
void put_frame_angle_step(synthetic_program& program, uint32_t k, uint8_t offset, uint8_t shift);
// The scale table: element z = synthetic_scale(z), for z 0-255.
constexpr uint16_t synthetic_scale(uint32_t z) { return uint16_t(0x1000 + 3 * z); }
void put_scale_table(synthetic_program& program);
// Entry k (signed) of the word-pair table 0x013792 and word k of 0x023D54.
void put_word_pair(synthetic_program& program, int32_t k, uint16_t w0, uint16_t w1);
void put_word_023d54(synthetic_program& program, int32_t k, uint16_t v);

// A sprite-stream frame (8 bytes), a jump (6 bytes) and the end (2 bytes).
std::vector<uint8_t> sprite_frame(uint8_t duration, uint8_t bits, uint8_t colour_shape, uint16_t sprite_word,
                                  int8_t dx, int8_t dy);
std::vector<uint8_t> sprite_jump(uint32_t target);
std::vector<uint8_t> sprite_end();

// A stream at `at` that shows `frame` for 12 frames and marks its end, then
// again every 12 frames while the pose holds (a cleared end comes back).
void put_ending_stream(synthetic_program& program, uint32_t at, uint8_t frame);

// A simple animation for records that only need to show something: the
// stream table at `table` whose every pose (0-7) lists `records` items of a
// stream that shows frame 0 for 255 frames and loops; frame 0 a pointer-form
// frame of no sub-frames over zero arrays. Uses 0x200 bytes from `table` - 8.
void put_still_animation(synthetic_program& program, uint32_t table, uint32_t records);

// The riders' sprite tables: the aim stream tables 0x067364 and 0x067384
// (sector s: a one-frame stream of code synthetic_aim_code(table, s)), the
// frame tables of the attached records 0x067AA6, 0x067D36, 0x067FC6 and
// 0x068096 (every rider kind 0-3 the same entries, k from -2 to 12: dx =
// synthetic_attached_dx(table, k, riding), dy = -k, sprite bits 0x01), the
// effect streams of sprite_stream_table_0673a4 (index i: code 0x300 + i,
// duration 7), the placement offsets 0x059FB2 (entry i: 10 + i, 20 + i) and
// 0x059FC2 (-30 - i, -40 - i) and the stream 0x0678E2 (code 0x3AB, duration 3).
// Their streams use 0x0A3100-0x0A34FF and their entries 0x0A4000-0x0A47FF.
void put_rider_sprite_tables(synthetic_program& program);
uint16_t synthetic_aim_code(uint32_t aim_table, uint32_t sector);
int synthetic_attached_dx(uint32_t frame_table, int k, bool riding = false);
