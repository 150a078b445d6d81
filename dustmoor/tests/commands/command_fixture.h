// The mode commands' tests on the type fixture: a boss head of eleven
// records driven by its command one call a frame (or run through the object
// loop), riders and rider shots where the command looks for them, solid
// blocks for the terrain probes (the background map finds nothing), the
// wide picture's margins, and an aim that a test can fix.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/boss_calls.h"
#include "dustmoor/tests/types/boss_frames.h"
#include "dustmoor/tests/types/type_test_support.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/ram_access.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/type_frames.h"

constexpr uint32_t boss = 0x181000;
constexpr uint32_t boss_records = 11;
// The first solid blocks' slots, from the start of the box objects on.
constexpr uint32_t block_slots = 0x180200;
constexpr uint32_t rider_shot_slots = 0x182880;
// Where the commands' scripts create their objects (slot group 2): one
// record of a type whose routine does nothing.
constexpr uint32_t spawn_group_start = 0x181800, spawn_group_end = 0x181B00;
constexpr int8_t spawned_type = 0x35;

// The wide picture's margins; the arcade edition has none.
inline void set_margins([[maybe_unused]] uint16_t left, [[maybe_unused]] uint16_t right)
{
#if !DUSTMOOR_ARCADE
    wide_left_margin = left;
    wide_right_margin = right;
#endif
}

// The margins that the edition's routines see.
#if DUSTMOOR_ARCADE
constexpr bool margins_count = false;
#else
constexpr bool margins_count = true;
#endif

// The aim that aim_angle_toward_object writes while `aim_fixed` is set
// (its stand-in, --wrap); otherwise the real aim runs.
extern bool aim_fixed;
extern uint8_t fixed_aim;
// The values that draw_random_number and random_in_range give next, in
// turn (their stand-ins, --wrap); when none are left the real ones run.
// random_in_range's (lo, hi) are logged.
extern std::deque<uint16_t> chosen_draws;
extern std::deque<uint32_t> chosen_ranges;
extern std::vector<std::pair<uint16_t, uint16_t>> range_calls;

// The records `from` to `from + count - 1`, byte by byte.
inline std::vector<record_image> records_of(uint32_t from, uint32_t count)
{
    std::vector<record_image> images;
    for (uint32_t k = 0; k < count; ++k)
        images.push_back(record_bytes(from + 0x80 * k));
    return images;
}

struct command_test : boss_frames {
    // The command under test, called by run().
    void (*command)(uint32_t head, uint32_t operands) = enemy_mode_handler_0222aa;
    void run(uint32_t calls = 1)
    {
        for (uint32_t k = 0; k < calls; ++k)
            command(boss, 0);
    }
    void SetUp() override
    {
        set_margins(0, 0);
        forget_chosen();
    }
    void TearDown() override
    {
        set_margins(0, 0);
        forget_chosen();
    }
    void forget_chosen()
    {
        aim_fixed = false;
        chosen_draws.clear();
        chosen_ranges.clear();
        range_calls.clear();
    }
    // Slot group 2 and the type of the created objects.
    void put_spawn_group()
    {
        put_slot_group(program, 2, spawn_group_start, spawn_group_end);
        put_type_entry(program, spawned_type, 0x0B0F00);
        put_part_count(program, uint8_t(spawned_type), 1);
    }
    // The first created head in the spawn group, or 0.
    uint32_t spawned()
    {
        for (uint32_t r = spawn_group_start; r < spawn_group_end; r += 0x80)
            if (record_byte(r, 0x02) != 0)
                return r;
        return 0;
    }
    void start()
    {
        start_type_frames(program);
        write_work_byte(player_count, 1);
        forget_boss_calls();
    }
    // A live head of eleven records at (x, y) in the mode and state, its box
    // centre on its position (where the object loop would place it).
    void put_boss(int16_t x, int16_t y, uint8_t mode_number, uint8_t state_number)
    {
        put_head(boss, 0x80, uint8_t(boss_records), 0, 0);
        place(boss, x, y);
        put_record_byte(boss, 0x2A, mode_number);
        put_record_byte(boss, 0x73, state_number);
    }
    // Position and box centre.
    void place(uint32_t record, int16_t x, int16_t y)
    {
        put_record_word(record, 0x50, uint16_t(x));
        put_record_word(record, 0x54, uint16_t(y));
        put_record_word(record, 0x3C, uint16_t(x));
        put_record_word(record, 0x3E, uint16_t(y));
    }
    // Player n (1-4) at (x, y) with the contact byte +0x60.
    void put_player(uint32_t n, int16_t x, int16_t y, uint8_t contact = 0xC0)
    {
        uint32_t head = player_heads[n - 1];
        put_record_byte(head, 0x02, 0x80);
        put_record_byte(head, 0x60, contact);
        place(head, x, y);
    }
    // A solid block of the surface kind (high nibble of `kind`) around
    // (x, y), `half_width` and `half_height` either side, in block slot k.
    void put_block(uint32_t k, int16_t x, int16_t y, uint16_t half_width, uint16_t half_height, uint8_t kind = 0x10)
    {
        uint32_t record = block_slots + 0x80 * k;
        put_record_byte(record, 0x60, 0x20);
        put_record_byte(record, 0x6E, kind);
        put_record_word(record, 0x3C, uint16_t(x));
        put_record_word(record, 0x3E, uint16_t(y));
        put_record_word(record, 0x64, half_width);
        put_record_word(record, 0x66, half_height);
    }
    void remove_block(uint32_t k) { put_record_byte(block_slots + 0x80 * k, 0x60, 0); }
    // +0x16 bit 2 set in the boss's part k.
    void part_ended(uint32_t k) { put_record_byte(boss + 0x80 * k, 0x16, 0x04); }
    // Bit 2 of +0x16 set in all eleven records and the one after them.
    void all_parts_ended()
    {
        for (uint32_t k = 0; k <= boss_records; ++k)
            part_ended(k);
    }
    uint8_t mode() { return record_byte(boss, 0x2A); }
    uint8_t state() { return record_byte(boss, 0x73); }
    int16_t word(uint32_t offset) { return int16_t(record_word(boss, offset)); }
};
