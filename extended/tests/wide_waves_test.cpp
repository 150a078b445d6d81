// The wave hooks of the wide picture against the game's wave routines on the
// creation fixture: with margins 0 they do what the routines do; with
// margins a wave appears nearer and, in stage 1, waits while its objects
// find no room.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/waves.h"
#include "dustmoor/tests/object_creation/creation_stand_ins.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/board.h"
#include "runtime/src/ram_access.h"
#include "tests/support/object_data_creation.h"

namespace {

constexpr uint32_t list_b = 0x0A2100, scripts = 0x0A3000;
constexpr uint32_t wave_slot(uint32_t i) { return wave_slots + wave_slot_size * i; }
constexpr uint16_t wave_program = 5;
constexpr uint32_t program_header = 0x0A4000;
constexpr uint8_t from_left = 0x08; // script flags A bit 3

struct wide_waves_test : creation_test {
    void SetUp() override
    {
        // Group 0 has 4 records; type 0x10 takes 3.
        put_slot_group(program, 0, general_record(0), general_record(4));
        put_part_count(program, 0x10, 3);
        put_type_entry(program, 0x10, 0);
        put_object_program(program, wave_program, program_header, program_header, {0x8000});
        put_cull_rectangle(program, -64, 600, -200, 400);
        put_wave_list(program, list_b, {{0x0100, 2, 0, 0}, {0x0100, 2, 1, 0}, unreached_wave});
        // 0: appears from the left; 1: does not.
        put_wave_script(program, 0, scripts, from_left, 0, 0, {{wave_creation(0x00, 0x10, wave_program, 0, 0), 0}});
        put_wave_script(program, 1, scripts + 0x40, 0, 0, 0, {{wave_creation(0x00, 0x10, wave_program, 0, 0), 0}});
        wide_left_margin = wide_right_margin = 0;
    }
    void TearDown() override
    {
        wide_left_margin = wide_right_margin = 0;
        creation_test::TearDown();
    }
    static wave_walk first_walk() { return {wave_slots, 15, list_b}; }
    // The whole board, to run the routine and the hook from the same state.
    static std::vector<uint8_t> board_bytes()
    {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&board);
        return {b, b + sizeof board};
    }
    static void set_board(const std::vector<uint8_t>& bytes) { std::memcpy(&board, bytes.data(), sizeof board); }
    static std::vector<uint8_t> work_ram() { return {board.work_ram, board.work_ram + work_ram_size}; }
    static std::vector<uint8_t> sprite_ram() { return {board.sprite_ram, board.sprite_ram + sizeof board.sprite_ram}; }
};

TEST_F(wide_waves_test, with_margins_0_the_wave_hooks_do_what_the_routines_do)
{
    start();
    for (uint8_t stage : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "stage " << int(stage));
        write_work_byte(stage_number, stage);
        std::vector<uint8_t> before = board_bytes();
        wave_walk own = start_waves_at_scroll(0x40, 0, 0x01000000, first_walk());
        run_wave_scripts();
        std::vector<uint8_t> after = work_ram(), after_sprites = sprite_ram();
        set_board(before);
        wave_walk hooked = wave_appear_hook(0x40, 0, 0x01000000, first_walk());
        wave_scripts_hook();
        EXPECT_EQ(hooked.list_pointer, own.list_pointer);
        EXPECT_EQ(hooked.slot_pointer, own.slot_pointer);
        EXPECT_EQ(hooked.slot_counter, own.slot_counter);
        EXPECT_EQ(work_ram(), after);
        EXPECT_EQ(sprite_ram(), after_sprites);
        set_board(before);
    }
}

TEST_F(wide_waves_test, a_wave_from_the_left_appears_nearer_by_the_margins)
{
    struct appear_case {
        const char* name;
        uint8_t byte_8, byte_9; // of the script: t = int8((b8 << 2) | (b9 >> 6)) x 2, floored to 4
        int x;                  // the first slot's x
    };
    // Margins 100 and 100: the slot starts at 432 + 100 = 532 and is lowered
    // by min(200, max(v, 0)).
    const appear_case cases[] = {
        {"t 0", 0x00, 0x00, 532 - (532 - 360)},
        {"t -128: v = x - 352", 0xF0, 0x00, 532 - (532 - 352)},
        {"t -40", 0x3B, 0x00, 532 - (532 - 360 - 40)},
        {"t -38 floored to -40", 0x3B, 0x40, 532 - (532 - 360 - 40)},
    };
    for (const appear_case& c : cases) {
        SCOPED_TRACE(c.name);
        synthetic_program with = program;
        put_bytes(with, scripts + 8, {c.byte_8, c.byte_9});
        ASSERT_EQ(load_program(with), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        write_work_byte(stage_number, 2);
        wide_left_margin = 100;
        wide_right_margin = 100;
        wave_appear_hook(0x40, 0, 0x01000000, first_walk());
        EXPECT_EQ(int16_t(read_work_word(wave_slot(0) + 4)), c.x);
        EXPECT_EQ(int16_t(read_work_word(wave_slot(1) + 4)), 532) << "a wave not from the left";
    }
}

TEST_F(wide_waves_test, a_stage_1_wave_without_room_waits_a_frame)
{
    start();
    write_work_byte(stage_number, 1);
    wide_right_margin = 55;
    wave_appear_hook(0x00, 0, 0x01000000, {wave_slots, 15, list_b});
    ASSERT_EQ(read_work_byte(wave_slot(0)) & 0x03, 0x03);
    // Two of the group's four records taken apart: no run of 3.
    put_record_byte(general_record(1), 0x02, 1);
    wave_scripts_hook();
    EXPECT_EQ(read_work_byte(wave_slot(0)) & 0x11, 0x11) << "parked, and active again after the run";
    EXPECT_TRUE(creation_stand_ins.creations.empty());
    // Room again: the wave goes on and creates its object this frame.
    put_record_byte(general_record(1), 0x02, 0);
    wave_scripts_hook();
    EXPECT_EQ(read_work_byte(wave_slot(0)) & 0x10, 0);
    ASSERT_FALSE(creation_stand_ins.creations.empty());
    EXPECT_EQ(creation_stand_ins.creations[0].type, 0x10);
}

} // namespace
