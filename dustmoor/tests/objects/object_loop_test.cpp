// The object loop and the scene loop: the per-frame order of the steps, the
// visit of heads only, freeing, culling, blinking, the type dispatch and the
// per-record steps of the object system itself.
#include <string>
#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/tests/objects/object_test_support.h"
#include "runtime/src/calculation_device.h"
#include "tests/support/child_process.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

// Records are 0x80 bytes apart. Slot 127 at 0x183F80 is the last one the tests use.
constexpr uint32_t slot(uint32_t k) { return 0x180000 + 0x80 * k; }

struct object_loop_test : object_test {
    void SetUp() override
    {
        put_type_entry(program, 0, type_020930);
        put_type_entry(program, 1, type_02097e);
        put_type_entry(program, -1, type_023dda);
    }
    // A shown head of type 0 at (x, y) pixels.
    static void put_object(uint32_t record, uint8_t chain = 1, int8_t type = 0, int16_t x = 100, int16_t y = 100)
    {
        // In the status byte, bit 0 marks a live record and bit 7 a shown one. The tests add bit 1
        // (spared by the cull), bit 4 (follows the scroll), bit 5 (the other scroll layer) and bit
        // 6 (sprite placed from x and y).
        put_head(record, 0x81, chain, type);
        put_record_word(record, 0x50, uint16_t(x));
        put_record_word(record, 0x54, uint16_t(y));
    }
    // Gives the records in the order their type routines ran. The filter matches both the
    // object_type_ and the enemy_type_ names, but not the object_state_ routines reached through a
    // second table.
    std::vector<uint32_t> type_calls()
    {
        std::vector<uint32_t> records;
        for (const logged_call& call : call_log.calls)
            if (call.name.find("_type_") != std::string::npos)
                records.push_back(call.record);
        return records;
    }
};

TEST_F(object_loop_test, a_frame_runs_the_stall_timer_the_waves_and_then_every_step_of_each_head_in_order)
{
    start();
    put_object(slot(0));
    put_record_byte(slot(0), 0x02, 0x91); // follows the scroll
    // Speeds count 1/256 pixel, so 0x0100 moves the object by one pixel a frame.
    put_record_word(slot(0), 0x78, 0x0100);
    write_work_word(scroll_delta_104110, 3);
    int16_t x_at_type = 0, x_at_streams = 0;
    object_stand_ins.type_action = [&](const char*, uint32_t, uint32_t record) {
        x_at_type = int16_t(record_word(record, 0x50));
    };
    run_object_loop();
    // This is read when the whole frame is over, so it holds both moves: 100 - 3 for the scroll +
    // 1 for the speed = 98.
    x_at_streams = int16_t(record_word(slot(0), 0x50));
    // Each of the two wave lists gives one start_waves_at_scroll and one wave_walk. Both lists and
    // the wave scripts are done before the first head is touched.
    std::vector<std::string> expected = {"run_stall_timer", "start_waves_at_scroll", "wave_walk",
                                         "start_waves_at_scroll", "wave_walk", "run_wave_scripts",
                                         "apply_hit_damage", "object_type_020930", "run_part_attack_records",
                                         "run_object_program", "run_part_streams"};
    EXPECT_EQ(call_names(), expected);
    EXPECT_EQ(x_at_type, 97) << "the scroll step comes before the type routine";
    EXPECT_EQ(x_at_streams, 98) << "and the motion after the streams";
    EXPECT_EQ(read_work_word(calc_device_argument), 0x075C);
    EXPECT_EQ(read_work_word(calc_device_command), 0x100B);
    EXPECT_EQ(record_word(slot(0), 0x3C), 98) << "the parts are placed last";
}

TEST_F(object_loop_test, the_two_wave_lists_share_the_slot_walk_and_keep_their_list_pointers)
{
    start();
    // The high word of an odometer is in pixels. The loop looks 16 pixels ahead, so 0x01230008 is
    // passed on as 0x01330008, plus the right margin where there is one.
    write_work_long(odometer_a, 0x01230008);
    write_work_long(odometer_b, 0x00450000);
    write_work_byte(wave_shift_a, 2);
    write_work_byte(wave_shift_b, 3);
    write_work_long(wave_list_a, 0x0A1000);
    write_work_long(wave_list_b, 0x0A2000);
    // List A takes two slots and moves its list on by 8 bytes, list B takes one slot and moves on
    // by 0x10. The different amounts show whose result ends up where.
    object_stand_ins.wave_action = [](uint8_t tag, wave_walk walk) {
        return tag == 0 ? wave_walk{walk.slot_pointer + 0x40, uint16_t(walk.slot_counter - 2), 0x0A1008}
                        : wave_walk{walk.slot_pointer + 0x20, uint16_t(walk.slot_counter - 1), 0x0A2010};
    };
    run_object_loop();
    uint32_t margin = 0;
#if !DUSTMOOR_ARCADE
    margin = wide_right_margin;
#endif
    std::vector<logged_call> walks = calls_named("start_waves_at_scroll");
    std::vector<logged_call> slots = calls_named("wave_walk");
    ASSERT_EQ(walks.size(), 2u);
    // The last value holds the list's tag in its high byte and its shift in the low byte: tag 0
    // with shift 2 for list A, tag 0x40 with shift 3 for list B.
    EXPECT_EQ(walks[0], (logged_call{"start_waves_at_scroll", 0x01330008 + (margin << 16), 0x0002}));
    EXPECT_EQ(walks[1], (logged_call{"start_waves_at_scroll", 0x00550000 + (margin << 16), 0x4003}));
    // The logged long packs the slot counter over the low word of the list pointer. List A starts
    // with counter 15 and pointer 0x0A1000, giving 0x000F1000. List B goes on from A's slot and
    // counter, 15 - 2 = 13, giving 0x000D2000.
    EXPECT_EQ(slots[0], (logged_call{"wave_walk", wave_slots, 0x000F1000}));
    EXPECT_EQ(slots[1], (logged_call{"wave_walk", wave_slots + 2 * wave_slot_size, 0x000D2000}));
    EXPECT_EQ(read_work_long(wave_list_a), 0x0A1008u);
    EXPECT_EQ(read_work_long(wave_list_b), 0x0A2010u);
}

TEST_F(object_loop_test, list_b_waits_when_list_a_has_used_up_the_wave_slots)
{
    start();
    write_work_long(wave_list_b, 0x0A2000);
    // A counter of 15 stands for 16 slots, so using all of them moves the pointer by 16 × 0x20 =
    // 0x200 and the counter to 0xFFFF. The loop must take that as the sign to skip list B.
    object_stand_ins.wave_action = [](uint8_t, wave_walk walk) {
        return wave_walk{walk.slot_pointer + 0x200, 0xFFFF, 0x0A1040};
    };
    run_object_loop();
    EXPECT_EQ(calls_named("start_waves_at_scroll").size(), 1u);
    EXPECT_EQ(read_work_long(wave_list_a), 0x0A1040u);
    EXPECT_EQ(read_work_long(wave_list_b), 0x0A2000u) << "list B is left for the next frame";
}

#if !DUSTMOOR_ARCADE
TEST_F(object_loop_test, the_wide_picture_moves_both_wave_positions_by_its_right_margin)
{
    start();
    // The margin is added to the 16 pixels the loop looks ahead, so both positions move by 40 + 16
    // = 56.
    wide_right_margin = 40;
    write_work_long(odometer_a, 0x00100000);
    write_work_long(odometer_b, 0x00200000);
    run_object_loop();
    // The margin is a global. It is put back before the checks, because a failed ASSERT_EQ leaves
    // the test at once and would pass 40 on to later tests.
    wide_right_margin = 0;
    std::vector<logged_call> walks = calls_named("start_waves_at_scroll");
    ASSERT_EQ(walks.size(), 2u);
    EXPECT_EQ(walks[0].record, 0x00100000u + (56u << 16));
    EXPECT_EQ(walks[1].record, 0x00200000u + (56u << 16));
}
#endif

TEST_F(object_loop_test, the_loop_visits_heads_only_and_places_every_record_of_a_chain)
{
    start();
    // A chain of 3 covers slots 0 to 2, so the next head the loop may visit is slot 3. Visiting
    // slot 1 or 2 would add a type call, although both are marked live.
    put_object(slot(0), 3, 0, 50, 60);
    put_record_byte(slot(1), 0x02, 0x81); // parts are live records too
    put_record_byte(slot(2), 0x02, 0x81);
    put_record_word(slot(1), 0x68, 10);
    // 0xFFFB is -5, added to the head's y: 60 - 5 = 55 at +0x3E.
    put_record_word(slot(2), 0x6A, 0xFFFB);
    put_object(slot(3), 1, 1, 7, 8);
    put_record_byte(slot(2), 0x02, 0xC1); // placed from x and y
    put_record_word(slot(2), 0x58, 4);
    put_record_word(slot(2), 0x5A, 0xFFFE);
    put_record_word(slot(2), 0x5C, 0xFD02); // x offset -3, y offset +2
    run_object_loop();
    EXPECT_EQ(type_calls(), (std::vector<uint32_t>{slot(0), slot(3)}));
    EXPECT_EQ(calls_named("object_type_02097e").size(), 1u);
    EXPECT_EQ(record_word(slot(1), 0x3C), 60);
    EXPECT_EQ(record_word(slot(1), 0x3E), 60);
    EXPECT_EQ(record_word(slot(2), 0x3C), 50);
    EXPECT_EQ(record_word(slot(2), 0x3E), 55);
    // Bit 6 of this part's status has the sprite words worked out as well: position, plus the
    // part's own offset, plus the signed byte from +0x5C or +0x5D. That gives 51 for x here and 60
    // for y below.
    EXPECT_EQ(record_word(slot(2), 0x0C), 50 + 4 - 3);
    EXPECT_EQ(record_word(slot(2), 0x08), 60 - 2 + 2);
    EXPECT_EQ(record_word(slot(3), 0x3C), 7);
}

TEST_F(object_loop_test, a_head_freed_by_its_type_routine_runs_its_later_steps_and_frees_its_chain)
{
    struct group_case {
        uint8_t group, count_before, count_after;
    };
    // Groups 2 and 7 count down by one and stop at 0 instead of wrapping to 255. Groups 8 and 0xFF
    // leave the counter alone.
    const group_case cases[] = {{2, 1, 0}, {2, 0, 0}, {7, 3, 2}, {8, 5, 5}, {0xFF, 4, 4}};
    for (const group_case& c : cases) {
        start();
        // The chain of 2 makes slot 5 a part of slot 4. Both are filled with non-zero bytes below,
        // so that each cleared field shows.
        put_object(slot(4), 2);
        put_record_byte(slot(4), 0x2C, c.group);
        put_record_byte(slot(5), 0x02, 0x81);
        for (uint32_t k = 4; k <= 5; ++k) {
            put_record_byte(slot(k), 0x01, uint8_t(40 + k));
            put_record_byte(slot(k), 0x03, 0x80);
            put_record_word(slot(k), 0x60, 0xC0C0);
            put_record_byte(slot(k), 0x06, 4);
            put_record_byte(slot(k), 0x07, 9);
            put_record_word(slot(k), 0x50, 123);
        }
        // For 0xFF the low nibble selects counter 15, which is watched to show that it is not
        // touched.
        uint32_t counter = spawn_group_counters + (c.group & 15);
        write_work_byte(counter, c.count_before);
        // The routine clears only the head's status byte. The chain length is still in the record,
        // and the loop needs it at the end of the visit to free slot 5 too.
        object_stand_ins.type_action = [](const char*, uint32_t, uint32_t record) { put_record_byte(record, 0x02, 0); };
        run_object_loop();
        SCOPED_TRACE(int(c.group));
        EXPECT_EQ(calls_named("run_part_attack_records").size(), 1u);
        EXPECT_EQ(calls_named("run_object_program").size(), 1u);
        EXPECT_EQ(calls_named("run_part_streams").size(), 1u);
        EXPECT_EQ(read_work_byte(counter), c.count_after);
        for (uint32_t k = 4; k <= 5; ++k) {
            EXPECT_EQ(record_byte(slot(k), 0x02), 0);
            EXPECT_EQ(record_byte(slot(k), 0x03), 0);
            EXPECT_EQ(record_word(slot(k), 0x00), 0) << "sprite word 0, draw order included";
            EXPECT_EQ(record_word(slot(k), 0x60), 0);
            EXPECT_EQ(record_byte(slot(k), 0x06), 0);
            EXPECT_EQ(record_byte(slot(k), 0x07), 0);
            EXPECT_EQ(record_word(slot(k), 0x50), 123) << "freeing keeps the position";
        }
    }
}

TEST_F(object_loop_test, an_object_created_after_the_current_head_runs_this_frame_and_one_before_it_next_frame)
{
    start();
    put_object(slot(5));
    object_stand_ins.type_action = [](const char*, uint32_t, uint32_t record) {
        // Slot 9 is tested first, so the two objects are created only once, during the visit of
        // slot 5. The walk has yet to reach slot 9 but has already passed slot 1.
        if (record == slot(5) && record_byte(slot(9), 0x02) == 0) {
            put_object(slot(9), 1, 1);
            put_object(slot(1), 1, 1);
        }
    };
    run_object_loop();
    EXPECT_EQ(type_calls(), (std::vector<uint32_t>{slot(5), slot(9)}));
    // The creating action is dropped, so the second frame only runs what the first has left: slots
    // 1, 5 and 9 in slot order.
    forget_object_stand_ins();
    run_object_loop();
    EXPECT_EQ(type_calls(), (std::vector<uint32_t>{slot(1), slot(5), slot(9)}));
}

TEST_F(object_loop_test, the_cull_keeps_the_rectangle_from_x_from_up_to_but_not_x_to_and_spares_bit_1)
{
    struct cull_case {
        int16_t x, y;
        uint8_t status;
        bool kept;
    };
    // The rectangle: x -64..352, y -64..288.
    const cull_case cases[] = {
        {-64, 0, 0x81, true},   {-65, 0, 0x81, false}, {351, 0, 0x81, true}, {352, 0, 0x81, false},
        {0, -64, 0x81, true},   {0, -65, 0x81, false}, {0, 287, 0x81, true}, {0, 288, 0x81, false},
        {1000, 0, 0x83, true},  {-1000, -1000, 0x83, true},
    };
    for (const cull_case& c : cases) {
        start();
        put_object(slot(0), 1, 0, c.x, c.y);
        put_record_byte(slot(0), 0x02, c.status);
        // A draw order of 77 tells the two ways of clearing apart: the cull routine leaves this
        // byte, while freeing the chain in the loop clears it.
        put_record_byte(slot(0), 0x01, 77);
        put_record_byte(slot(0), 0x03, 0x10);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Bit 1 exempts a record from the loop's cull, not from the routine.
        remove_outside_rect_014486(slot(0));
        if (!c.kept) {
            EXPECT_EQ(record_byte(slot(0), 0x03), 0);
            EXPECT_EQ(record_byte(slot(0), 0x00), 0);
            EXPECT_EQ(record_byte(slot(0), 0x01), 77) << "the cull clears only the high byte of sprite word 0";
        }
        // In the loop the freed head's chain is then let go whole.
        put_record_byte(slot(0), 0x02, c.status);
        // The direct call may have cleared the record, even one with bit 1 set, so the status and
        // this byte are written again before the loop gets its turn.
        put_record_byte(slot(0), 0x03, 0x10);
        run_object_loop();
        EXPECT_EQ(record_byte(slot(0), 0x02) != 0, c.kept);
        if (!c.kept) {
            EXPECT_EQ(record_word(slot(0), 0x00), 0);
        }
    }
}

TEST_F(object_loop_test, a_blinking_record_is_shown_only_on_even_frames)
{
    struct blink_case {
        uint8_t status, status_2;
        uint16_t vblank;
        bool shown;
    };
    // Bit 7 of the second status byte turns blinking on, and then the lowest bit of the frame
    // count decides: 0x102 is even and shows, 1 is odd and hides. A record without bit 7 in the
    // first status byte stays hidden on even frames too.
    const blink_case cases[] = {
        {0x81, 0x00, 1, true},  {0x81, 0x80, 0, true},  {0x81, 0x80, 1, false},
        {0x81, 0x80, 0x102, true}, {0x01, 0x00, 0, false}, {0x01, 0x80, 0, false},
    };
    for (const blink_case& c : cases) {
        start();
        put_object(slot(0));
        put_record_byte(slot(0), 0x02, c.status);
        put_record_byte(slot(0), 0x03, c.status_2);
        // Bit 7 starts as the opposite of what is expected, so a loop that left it alone would
        // fail. The low bits 0x05 have to come through unchanged.
        put_record_byte(slot(0), 0x00, uint8_t(c.shown ? 0x05 : 0x85));
        write_work_word(vblank_count, c.vblank);
        run_object_loop();
        SCOPED_TRACE(testing::Message() << int(c.status) << " " << int(c.status_2) << " " << c.vblank);
        EXPECT_EQ(record_byte(slot(0), 0x00), c.shown ? 0x85 : 0x05);
    }
}

TEST_F(object_loop_test, types_index_the_table_signed_and_get_four_times_the_signed_state)
{
    struct state_case {
        int8_t type;
        uint8_t state;
        const char* routine;
        uint32_t argument;
    };
    // The state is sign-extended before it is multiplied: 255 is -1 and gives -4, passed as the
    // word 0xFFFC, while 0x40 is 64 and gives 0x100.
    const state_case cases[] = {
        {0, 0, "object_type_020930", 0},
        {1, 3, "object_type_02097e", 12},
        {-1, 255, "enemy_type_023dda", 0xFFFC},
        {-1, 0x40, "enemy_type_023dda", 0x100},
    };
    for (const state_case& c : cases) {
        start();
        put_object(slot(2), 1, c.type);
        put_record_byte(slot(2), 0x31, c.state);
        uint32_t second_address = 0;
        // The cell is read inside the routine, because later steps of the loop are free to change
        // it before the loop returns.
        object_stand_ins.type_action = [&](const char*, uint32_t, uint32_t) { second_address = *cell(cell_second_address); };
        run_object_loop();
        std::vector<logged_call> calls = calls_named(c.routine);
        ASSERT_EQ(calls.size(), 1u) << c.routine;
        EXPECT_EQ(calls[0].argument, c.argument);
        EXPECT_EQ(second_address, slot(3)) << "the first part in the second-address cell";
    }
}

TEST_F(object_loop_test, an_unknown_type_entry_runs_no_routine_but_every_other_step)
{
    put_type_entry(program, 2, 0x012345);
    start();
    put_object(slot(0), 1, 2);
    run_object_loop();
    EXPECT_TRUE(type_calls().empty());
    EXPECT_EQ(calls_named("apply_hit_damage").size(), 1u);
    EXPECT_EQ(calls_named("run_part_streams").size(), 1u);
    EXPECT_EQ(record_word(slot(0), 0x3C), 100);
}

TEST_F(object_loop_test, four_types_jump_through_a_second_table_by_the_same_state)
{
    struct second_case {
        uint32_t type_routine, table, entry;
        const char* routine; // none: nothing runs
        uint32_t argument;
        uint8_t facing, byte_40;
    };
    // Each row gives a type routine, its second table and the entry found there. Some entries set
    // a field and then share a state routine: 0x024D6E and 0x024D7A both run object_state_024d80
    // with 35, with +0x2B at 1 for the first and 0 for the second, and 0x025278 sets +0x40 to 1
    // before object_state_02527e.
    const second_case cases[] = {
        {0x024CEA, 0x024D0E, 0x024D6E, "object_state_024d80", 35, 1, 0},
        {0x024D16, 0x024D3A, 0x024D7A, "object_state_024d80", 35, 0, 0},
        {0x024CEA, 0x024D0E, 0x024DD8, "object_state_024dd8", 0, 0, 0},
        {0x025248, 0x025258, 0x02527E, "object_state_02527e", 0, 0, 0},
        {0x025260, 0x025270, 0x025278, "object_state_02527e", 0, 0, 1},
        {0x025260, 0x025270, 0x0252EA, "object_state_0252ea", 0, 0, 0},
        {0x025248, 0x025258, 0x024DD9, nullptr, 0, 0, 0},
    };
    for (const second_case& c : cases) {
        // Type 3 is pointed at another routine for each case, before start() is called for that
        // case.
        put_type_entry(program, 3, c.type_routine);
        put_long(program, c.table + 8, c.entry); // state 2
        start();
        put_object(slot(0), 1, 3);
        put_record_byte(slot(0), 0x31, 2);
        run_object_loop();
        SCOPED_TRACE(testing::Message() << std::hex << c.type_routine << " " << c.entry);
        std::vector<uint32_t> calls = type_calls();
        if (!c.routine) {
            // 0x024DD9 is one above a known entry and must not be rounded to it: the rest of the
            // loop still logs its calls, but object_state_024dd8 does not run.
            EXPECT_TRUE(call_log.calls.size() > 0 && calls_named("object_state_024dd8").empty());
            continue;
        }
        std::vector<logged_call> found = calls_named(c.routine);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].record, slot(0));
        EXPECT_EQ(found[0].argument, c.argument);
        EXPECT_EQ(record_byte(slot(0), 0x2B), c.facing);
        EXPECT_EQ(record_byte(slot(0), 0x40), c.byte_40);
    }
}

TEST_F(object_loop_test, each_type_routine_also_finds_its_argument_in_the_result_cells_low_word)
{
    start();
    put_object(slot(0));
    put_record_byte(slot(0), 0x31, 3);
    put_object(slot(2), 1, 1);
    put_record_byte(slot(2), 0x31, 255);
    *cell(cell_result) = 0x12345678;
    std::vector<uint32_t> seen;
    // The value is taken while the routine runs. State 3 gives 3 × 4 = 0x000C and state 255 gives
    // -4 = 0xFFFC, each under the preset 0x1234.
    object_stand_ins.type_action = [&](const char*, uint32_t, uint32_t) { seen.push_back(*cell(cell_result)); };
    run_object_loop();
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x1234000C, 0x1234FFFC})) << "the high word stays as it stands";
}

TEST_F(object_loop_test, the_scene_loop_runs_five_scene_types_over_the_first_38_slots_then_sorts_the_sprites)
{
    start();
    const char* names[] = {"scene_horse_rider", "run_score_display", "start_bonus_scene_object", "run_bonus_target",
                           "run_bonus_scene_object_4"};
    // Types 0 to 5 go into the even slots 0 to 10, each with its type number as its state, so the
    // expected argument is 4 × type. Type 5 is one past the last scene type.
    for (uint32_t type = 0; type <= 5; ++type) {
        put_object(slot(2 * type), 1, int8_t(type));
        put_record_byte(slot(2 * type), 0x31, uint8_t(type));
        put_record_word(slot(2 * type), 0x78, 0x0200);
    }
    put_object(slot(37), 1, 0);
    // Slot 37 is the last of the 38 scene slots and slot 38 the first beyond them. They are alike
    // in all else, so only the loop's limit can tell them apart.
    put_object(slot(38), 1, 0); // past the scene slots
    put_record_byte(slot(37), 0x06, 1);
    put_record_byte(slot(38), 0x06, 1);
    run_scene_object_loop();
    for (uint32_t type = 0; type <= 4; ++type) {
        std::vector<logged_call> calls = calls_named(names[type]);
        ASSERT_GE(calls.size(), 1u) << names[type];
        EXPECT_EQ(calls[0], (logged_call{names[type], slot(2 * type), 4 * type}));
    }
    EXPECT_EQ(calls_named("scene_horse_rider").size(), 2u) << "slots 0 and 37, not 38";
    // Six objects in slots 0 to 10 and the one in slot 37 make seven. Type 5 is counted as well,
    // since only its routine is missing.
    EXPECT_EQ(calls_named("run_part_streams").size(), 7u);
    EXPECT_EQ(record_word(slot(10), 0x50), 102) << "type 5 runs no routine but moves";
    EXPECT_TRUE(calls_named("run_stall_timer").empty());
    EXPECT_TRUE(calls_named("run_object_program").empty());
    EXPECT_EQ(record_byte(slot(37), 0x01), 1) << "the sort renumbers layer 1 first, in slot order";
    // The sort reaches further than the scene loop: slot 38 is not run, yet it gets the next draw
    // order after slot 37.
    EXPECT_EQ(record_byte(slot(38), 0x01), 2);
}

TEST_F(object_loop_test, motion_adds_the_accelerations_to_the_speeds_and_the_speeds_to_the_positions)
{
    struct motion_case {
        uint32_t x, y;
        uint16_t vx, ax, vy, ay;
        uint32_t x_after, y_after;
        uint16_t vx_after, vy_after;
    };
    // The speed takes up its acceleration first, wrapping at 16 bits, and is then added as a
    // signed value × 256. In the first row y gets the new speed 0xFFC0, -64, at once: 0x00640000 -
    // 0x4000 = 0x0063C000. In the second, 0x7FFF + 1 turns into -32768 and moves x from 0 to
    // 0xFF800000.
    const motion_case cases[] = {
        {0x00640000, 0x00640000, 0x0180, 0, 0x0000, 0xFFC0, 0x00658000, 0x0063C000, 0x0180, 0xFFC0},
        {0x00000000, 0x7FFFFF00, 0x7FFF, 0x0001, 0x0100, 0x0000, 0xFF800000, 0x8000FF00, 0x8000, 0x0100},
        {0xFFFFFF00, 0x00000000, 0x0001, 0x0000, 0x8000, 0x0000, 0x00000000, 0xFF800000, 0x0001, 0x8000},
    };
    for (const motion_case& c : cases) {
        start();
        uint32_t r = slot(0);
        put_record_long(r, 0x50, c.x);
        put_record_long(r, 0x54, c.y);
        put_record_word(r, 0x78, c.vx);
        put_record_word(r, 0x7A, c.ax);
        put_record_word(r, 0x7C, c.vy);
        put_record_word(r, 0x7E, c.ay);
        integrate_object_motion(r);
        EXPECT_EQ(record_long(r, 0x50), c.x_after);
        EXPECT_EQ(record_long(r, 0x54), c.y_after);
        EXPECT_EQ(record_word(r, 0x78), c.vx_after);
        EXPECT_EQ(record_word(r, 0x7C), c.vy_after);
    }
}

TEST_F(object_loop_test, follow_scroll_moves_only_the_pixel_words_by_the_pair_of_its_layer)
{
    struct scroll_case {
        uint8_t status;
        uint16_t x_after, y_after;
    };
    // Bit 4 turns following on and bit 5 selects the second pair. The x delta is subtracted and
    // the y delta added: 0x11 gives 100 - 3 and 100 + 5, 0x31 gives 100 - 11 and 100 + 11. 0x21
    // has bit 5 without bit 4 and stays.
    const scroll_case cases[] = {{0x01, 100, 100}, {0x11, 97, 105}, {0x31, 89, 111}, {0x21, 100, 100}};
    for (const scroll_case& c : cases) {
        start();
        write_work_word(scroll_delta_104110, 3);
        write_work_word(scroll_delta_104112, 5);
        write_work_word(scroll_delta_104114, 11);
        write_work_word(scroll_delta_104116, 11);
        // The low words hold a fraction that must stay as it is, so the step has to change the
        // pixel word alone and not add to the long.
        put_record_long(slot(0), 0x50, 0x0064ABCD);
        put_record_long(slot(0), 0x54, 0x00641234);
        put_record_byte(slot(0), 0x02, c.status);
        follow_scroll(slot(0));
        EXPECT_EQ(record_word(slot(0), 0x50), c.x_after);
        EXPECT_EQ(record_word(slot(0), 0x54), c.y_after);
        EXPECT_EQ(record_word(slot(0), 0x52), 0xABCD);
        EXPECT_EQ(record_word(slot(0), 0x56), 0x1234);
    }
}

TEST_F(object_loop_test, free_record_keeps_the_object_fields_and_clear_object_record_clears_the_last_record)
{
    start();
    for (uint32_t k = 0; k < 128; ++k)
        put_record_byte(slot(3), k, uint8_t(0xA0 + (k & 15)));
    free_record(slot(3));
    for (uint32_t k = 0; k < 128; ++k) {
        // Besides the bytes checked in the loop's own freeing, the word at +0x22 is cleared. All
        // other bytes keep their pattern, which has no 0 in it.
        bool cleared = k <= 0x03 || k == 0x06 || k == 0x07 || k == 0x22 || k == 0x23 || k == 0x60 || k == 0x61;
        EXPECT_EQ(record_byte(slot(3), k), cleared ? 0 : 0xA0 + (k & 15)) << k;
    }
    for (uint32_t k = 0; k < 128; ++k)
        put_record_byte(slot(127), k, 0x55);
    // The last byte of the record before is the nearest neighbour. It shows that the clearing
    // starts exactly at slot 127 and not earlier.
    put_record_byte(slot(126), 0x7F, 0x66);
    clear_object_record(slot(127));
    for (uint32_t k = 0; k < 128; ++k)
        EXPECT_EQ(record_byte(slot(127), k), 0) << k;
    EXPECT_EQ(record_byte(slot(126), 0x7F), 0x66);
}

TEST_F(object_loop_test, a_record_that_runs_past_sprite_ram_stops_the_program_even_for_its_first_bytes)
{
    start();
    unsigned sr = register_file.sr;
    // The byte asked for, 0x183FC2, would itself fit, but a whole record from 0x183FC0 would run
    // to 0x184040. The access ends the process, so it is made in a child and judged by exit status
    // 3 and the error text.
    child_result result = run_in_child([] { object_byte(0x183FC0, 0x02); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.error_text,
              stop_line("an object of the sprite RAM's at", 0x183FC0, ", outside the sprite RAM", 0, sr, 0));
}

} // namespace
