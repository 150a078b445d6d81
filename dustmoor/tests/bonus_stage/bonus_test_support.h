// The bonus stage's program data in small synthetic form: the sight tables
// (aimed places, shot places, streams, sounds), the scenery records, the
// target scripts and the panel picture, so that the routines can be called
// on a started board and checked by address.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "dustmoor/flow/bonus_stage.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/queue_readers.h"

namespace bonus_data {

// The scene records.
constexpr uint32_t bonus_target_record(uint32_t k) { return 0x180000 + 0x100 * k; }
constexpr uint32_t score_object_record(uint32_t player) { return 0x180800 + 0x100 * player; }
constexpr uint32_t scenery_record_0 = 0x180C00;
constexpr uint32_t sight_record(uint32_t player) { return 0x180E00 + 0x100 * player; }
constexpr uint32_t intro_object_record = 0x181200;

// The place (0-7) each stick value points at; right (0x02) points at 3.
constexpr uint8_t place_of_stick[16] = {0, 4, 3, 7, 1, 0, 2, 0, 6, 5, 2, 0, 0, 0, 0, 0};
constexpr uint8_t stick_left = 0x01, stick_right = 0x02, stick_up = 0x04, stick_down = 0x08;
constexpr uint8_t shoot = 0x10;

// Aiming place p of player n, a hit shot at place c, a miss of player n at c.
constexpr uint16_t aim_x(uint32_t n, uint32_t p) { return uint16_t(0x100 * (n + 1) + 0x10 * p); }
constexpr uint16_t aim_y(uint32_t n, uint32_t p) { return uint16_t(0x20 + 0x10 * n + p); }
constexpr uint16_t hit_x(uint32_t c) { return uint16_t(0x200 + c); }
constexpr uint16_t hit_y(uint32_t c) { return uint16_t(0x300 + c); }
constexpr uint16_t miss_x(uint32_t n, uint32_t c) { return uint16_t(0x400 + 0x10 * n + c); }
constexpr uint16_t miss_y(uint32_t n, uint32_t c) { return uint16_t(0x500 + 0x10 * n + c); }
// Scale byte of place c: through the status table (c % 6) into the scale table.
constexpr uint8_t shot_scale(uint32_t c) { return uint8_t(0x11 + c % 6); }
// Per rider: the display byte and the shot sound.
constexpr uint8_t rider_display(uint32_t rider) { return uint8_t(0x60 + rider); }
constexpr uint8_t shot_sound(uint32_t rider) { return uint8_t(0x31 + rider); }
// Per player: the sight's stream table.
constexpr uint32_t sight_stream(uint32_t n) { return 0x0B2000 + 0x100 * n; }

constexpr uint32_t aim_lists = 0x0B3000;
constexpr uint32_t miss_lists = 0x0B3200;
constexpr uint32_t scenery = 0x0B3400;
constexpr uint32_t scripts = 0x0B1000;
constexpr uint32_t score_places = 0x0B3500;
// The tile address of player n's hit count.
constexpr uint32_t score_tile(uint32_t n) { return 0x601E00 + 0x10 * n; }

// The targets are the scene's horse riders: state table 0x007A7C (idle,
// set-up, a rise, the descent, the end; the hit entry below it walks back),
// and their tables by place k: x and y, rising speed, colour bits and order.
constexpr uint16_t rider_x(uint32_t k) { return uint16_t(0x30 + 0x20 * k); }
constexpr uint16_t rider_y(uint32_t k) { return uint16_t(0x10 + k); }
constexpr uint16_t rider_rise(uint32_t k) { return uint16_t(0x80 + 0x10 * k); }
constexpr uint8_t rider_colour(uint32_t kind, uint32_t k) { return uint8_t(0x10 * (kind + 1) | k); }

inline void put_horse_rider_data(synthetic_program& program)
{
    const uint32_t entries[] = {0x007C3C, 0x007A90, 0x007A92, 0x007AA0, 0x007BD8, 0x007C0E};
    for (uint32_t s = 0; s < 6; ++s)
        put_long(program, 0x007A78 + 4 * s, entries[s]);
    for (uint32_t kind = 0; kind < 4; ++kind) {
        put_bytes(program, 0x007B42 + kind, {uint8_t(0x10 * (kind + 1))});
        put_bytes(program, 0x007BD4 + kind, {uint8_t(20 + kind)});
    }
    for (uint32_t k = 0; k < 8; ++k) {
        put_bytes(program, 0x007B46 + k, {uint8_t(k)});
        put_bytes(program, 0x007B4E + k, {uint8_t(1u << k)});
        put_word(program, 0x007B64 + 2 * k, rider_rise(k));
        put_word(program, 0x007B74 + 4 * k, rider_x(k));
        put_word(program, 0x007B76 + 4 * k, rider_y(k));
    }
    for (uint32_t s = 0; s < 6; ++s)
        put_bytes(program, 0x007B5E + s, {uint8_t(0x18 + s)});
    // The riders' animations: a still frame (its data ends before that of
    // the introduction object's table at 0x008020 would reach it).
    put_still_animation(program, 0x008148, 2);
}

// Program data that every bonus test needs.
inline void put_bonus_data(synthetic_program& program)
{
    put_bytes(program, 0x004A02, {0x00, 0xFF}); // the idle panel: no cells
    put_horse_rider_data(program);
    std::vector<uint8_t> places(place_of_stick, place_of_stick + 16);
    put_bytes(program, 0x0077CE, places);
    for (uint32_t n = 0; n < 4; ++n) {
        put_long(program, 0x0076F4 + 4 * n, aim_lists + 0x40 * n);
        put_long(program, 0x0079A8 + 4 * n, miss_lists + 0x40 * n);
        put_long(program, 0x0078B6 + 4 * n, sight_stream(n));
        put_long(program, 0x0078C6 + 4 * n, bonus_hits + n);
        put_long(program, 0x0078D6 + 4 * n, score_object_record(n));
        put_word(program, 0x0077DE + 2 * n, uint16_t(0x7700 | shot_sound(n)));
        put_bytes(program, 0x00790C + n, {rider_display(n)});
        for (uint32_t p = 0; p < 8; ++p) {
            put_word(program, aim_lists + 0x40 * n + 4 * p, aim_x(n, p));
            put_word(program, aim_lists + 0x40 * n + 4 * p + 2, aim_y(n, p));
            put_word(program, miss_lists + 0x40 * n + 4 * p, miss_x(n, p));
            put_word(program, miss_lists + 0x40 * n + 4 * p + 2, miss_y(n, p));
        }
    }
    for (uint32_t c = 0; c < 8; ++c) {
        put_word(program, 0x0078EC + 4 * c, hit_x(c));
        put_word(program, 0x0078EE + 4 * c, hit_y(c));
        put_bytes(program, 0x007B56 + c, {uint8_t(c % 6)});
    }
    for (uint32_t s = 0; s < 6; ++s)
        put_bytes(program, 0x0078E6 + s, {uint8_t(0x11 + s)});
    // The two scenery objects.
    for (uint32_t k = 0; k < 2; ++k) {
        uint32_t record = scenery + 16 * k;
        put_long(program, 0x007DEA + 4 * k, record);
        put_word(program, record, uint16_t(0x5A30 + k));
        put_word(program, record + 2, uint16_t(0x0120 + k));
        put_word(program, record + 4, uint16_t(0x0058 + k));
        put_long(program, record + 6, 0x0B4000 + 0x100 * k);
    }
    // The animations that the scene loop runs: the sights', the scenery's and
    // the introduction object's streams (0x008020), each a still frame.
    for (uint32_t n = 0; n < 4; ++n)
        put_still_animation(program, sight_stream(n), 2);
    for (uint32_t k = 0; k < 2; ++k)
        put_still_animation(program, 0x0B4000 + 0x100 * k, 2);
    put_still_animation(program, 0x008020, 2);
    // The players' score displays: places, their hit counters, and the
    // stream sets of the four riders (no streams).
    for (uint16_t n = 0; n < 4; ++n) {
        put_score_place(program, n, score_places + 16 * n, uint16_t(0x0140 + 0x20 * n), uint16_t(0x00C0 + n),
                        score_tile(n), uint16_t(0x0300 + n), bonus_hits + n);
        put_score_streams(program, n, 0);
    }
}

} // namespace bonus_data

struct bonus_test : ::testing::Test {
    synthetic_program program = base_program();
    void SetUp() override { bonus_data::put_bonus_data(program); }
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        write_work_long(job_queue_write, job_queue_start);
        write_work_long(job_queue_read, job_queue_start);
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_long(sound_ring_read, sound_ring_start);
        write_work_byte(game_in_progress, 1); // a game: every sound code is queued
    }

    static uint8_t byte(uint32_t a) { return read_sprite_byte(a); }
    static uint16_t word(uint32_t a) { return read_sprite_word(a); }
    static uint32_t long_at(uint32_t a) { return read_sprite_long(a); }

};
