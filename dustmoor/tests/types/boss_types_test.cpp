// The bosses' type routines: each one's set-up, tune and defeat from one
// table over the nine routines, and the extra steps that some of them have
// (the kill marks that do not beat a boss, the knock-down without a flow
// step, the tune that waits for the scroll, the hit steps on parts, the two
// kinds of brother and the brothers' signal). The routines are called as the
// object loop calls them, on the type fixture's program data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/boss_calls.h"
#include "dustmoor/tests/types/boss_frames.h"
#include "dustmoor/types/object_types.h"
#include "runtime/src/ram_access.h"
#include "tests/support/queue_readers.h"
#include "tests/support/type_frames.h"

namespace {

constexpr uint32_t head = 0x180400;
// The head and its ten parts, in records 0x80 apart, so the last part lies at head + 0x500.
constexpr uint8_t chain = 11;
// Put into both script pointers before a set-up runs; a pointer that still holds it afterwards was
// not written.
constexpr uint32_t sentinel_pointer = 0x00ABCDEF;

using type_routine = void (*)(uint32_t, uint32_t);

// The state codes of a routine: set-up, the fight states 1 (and 2), the
// kill mark's (0 = the table has none there).
struct boss_row {
    const char* name;
    type_routine routine;
    // Where the entry of state 0 lies. The routine gets 4 times the signed state, so the entries
    // of states -1 and -2 lie 4 and 8 bytes before this address.
    uint32_t table;
    uint32_t set_up;
    uint32_t fight;
    uint32_t fight_2;
    uint32_t kill;
    uint32_t animation_set;
    // The list holds eight bytes for each record of the chain; the hit-point data that the set-up
    // passes on starts right behind it, at part_list + 8 * chain.
    uint32_t part_list;
    uint8_t tune;                    // 0: no tune of its own
    bool tune_armed_at_set_up;
    // 0 means that the set-up leaves the pointer alone, not that it writes 0; expected_pointer
    // turns this column into the value to compare.
    uint32_t pointer_106158;         // what the set-up leaves there
    uint32_t pointer_10615c;
    uint8_t flag_104318;
    int16_t dx, dy;                  // the set-up's nudges of x and y
    bool sub_state_cleared;
    // The value expected in the head's +0x2A after the defeat.
    int death_mode;                  // -1: the kill mark does nothing
    bool flow_step_at_defeat;
    bool speeds_cleared;
    std::vector<uint8_t> defeat_sounds;
};

// This is a marker and not an address, so it must stay different from 0 and from any real pointer
// entered in the table.
constexpr uint32_t own = 1; // a pointer that the set-up sets to the record's own address

// Only 0299C2 has a second fight state, and only 02194A has no kill entry. The last two rows share
// their fight and kill states, animation set and part list, and differ in name, routine, table and
// set-up, so what tells them apart has a test of its own.
const boss_row rows[] = {
    {"020E76", boss_type_020e76, 0x020E8A, 0x020E92, 0x020F0A, 0, 0x020F16, 0x02F98E, 0x020EBA, 0x83, true, 0, 0, 0,
     0, 0, false, 3, true, false, {}},
    {"022FA8", boss_type_022fa8, 0x022FBC, 0x022FC4, 0x023034, 0, 0x02303E, 0x036948, 0x022FEC, 0x91, true, 0, 0, 0,
     0, 0, false, 2, true, true, {}},
    {"027852", boss_type_027852, 0x027866, 0x02786E, 0x027914, 0, 0x0278C8, 0x03BD4C, 0x0278A0, 0x87, true, 0, 0, 0,
     8, 0, true, 3, true, false, {254}},
    {"0299C2", boss_type_0299c2, 0x0299D6, 0x0299E2, 0x029AB6, 0x029AD0, 0x029A60, 0x03F80A, 0x029A18, 0x92, false,
     own, 0, 1, 0, 6, true, 12, true, false, {254, 9}},
    {"0221C2", boss_type_0221c2, 0x0221D6, 0x0221DE, 0x022266, 0, 0x02227A, 0x033F12, 0x022206, 0x8A, true, 0, 0, 0,
     0, 0, false, 8, true, true, {}},
    {"02194A", boss_type_02194a, 0x02195E, 0x021966, 0x0219EE, 0, 0, 0x0321FA, 0x02198E, 0x88, true, 0, 0, 0, 0, 0,
     false, -1, false, false, {}},
    {"0291B8", boss_type_0291b8, 0x0291CC, 0x0291D4, 0x029288, 0, 0x02924C, 0x03E9D6, 0x029214, 0x90, true, 0, own,
     1, 0, 0, true, 4, true, false, {254, 9}},
    {"028676", boss_type_028676, 0x02868A, 0x0286AE, 0x028756, 0, 0x028758, 0x03D4AA, 0x02872E, 0, false, 0, 0, 1, 0,
     0, true, 3, true, false, {}},
    {"028692", boss_type_028692, 0x0286A6, 0x0286D2, 0x028756, 0, 0x028758, 0x03D4AA, 0x02872E, 0, false, 0, 0, 1, 0,
     0, true, 3, true, false, {}},
};

// Eight bytes as a list entry. The set-up test finds 0x00C0 in a record's +0x60, 0x0010 in its
// +0x0A and 0x21 in its +0x6E; for the head, the hit points by player count take the place of
// 0x0010.
const part_item item = {0x0001, 0x00C0, 0x0010, 0x21, 0x00};

// A test changes the program data first, then start loads it and builds the chain, and each run is
// one frame of the boss, led by the state byte at +0x31 of the head. Tests that loop over rows
// assign fresh program data each time, so that one boss's tables do not stay behind for the next.
struct boss_types_test : ::testing::Test {
    synthetic_program program = object_program_data();

    void put_boss(const boss_row& row)
    {
        // A table without a kill entry holds code bytes there too.
        uint32_t kill = row.kill != 0 ? row.kill : code_bytes;
        // With a second fight state the table needs an entry for state 2 as well; 0299C2 moves
        // there once the scroll turns.
        if (row.fight_2 != 0)
            put_state_table(program, row.table,
                            {{0, row.set_up}, {1, row.fight}, {2, row.fight_2}, {-1, kill}, {-2, code_bytes}});
        else
            put_state_table(program, row.table, {{0, row.set_up}, {1, row.fight}, {-1, kill}, {-2, code_bytes}});
        // One item for each of the eleven records, then the head's hit points by player count. The
        // start sets two players, which selects 200.
        put_part_list(program, row.part_list, {item, item, item, item, item, item, item, item, item, item, item},
                      {100, 200, 300, 400});
    }
    void start(const boss_row& row)
    {
        // The tables go into the program data before it is loaded, and the records and work RAM
        // are written only after the frame set-up.
        put_boss(row);
        start_type_frames(program);
        put_type_object(head, 0x10, chain);
        write_work_byte(player_count, 2);
        write_work_long(script_pointer_106158, sentinel_pointer);
        write_work_long(script_pointer_10615c, sentinel_pointer);
        // 0x77 here and 0x55 in the head's +0x75 are values that no set-up in the table writes, so
        // a cleared byte can be told from an untouched one.
        write_work_byte(current_tune_code, 0x77);
        put_record_byte(head, 0x75, 0x55);
        // Comes last, so that the recorded calls are those of the routine under test alone.
        forget_boss_calls();
    }
    // One call as the object loop makes it: 4 × the signed state.
    void run(const boss_row& row) { row.routine(uint16_t(4 * int8_t(record_byte(head, 0x31))), head); }
};

// Turns a pointer column into the long to expect: own gives head, 0 gives the sentinel from start,
// and anything else stands for itself.
uint32_t expected_pointer(uint32_t value) { return value == own ? head : value == 0 ? sentinel_pointer : value; }

TEST_F(boss_types_test, each_set_up_lays_out_the_boss_and_arms_its_tune)
{
    for (const boss_row& row : rows) {
        SCOPED_TRACE(row.name);
        program = object_program_data();
        start(row);
        run(row);
        EXPECT_EQ(record_long(head, 0x4C), row.animation_set);
        // The item's values must reach the whole chain, the head at k = 0 included.
        for (uint32_t k = 0; k < chain; ++k) {
            EXPECT_EQ(record_word(head + 0x80 * k, 0x60), 0x00C0) << "record " << k;
            EXPECT_EQ(record_byte(head + 0x80 * k, 0x6E), 0x21) << "record " << k;
        }
        // The hit points go into both +0x0A and +0x62 of the head, while the parts get the 0x0010
        // of their item.
        EXPECT_EQ(record_word(head, 0x0A), 200) << "two players";
        EXPECT_EQ(record_word(head, 0x62), 200);
        EXPECT_EQ(record_word(head + 0x80, 0x0A), 0x0010) << "the parts keep their item's hit points";
        EXPECT_EQ(record_byte(head, 0x31), 1);
        // Exactly one call is expected, with the address behind the eleven items: 8 * 11 = 0x58
        // bytes after the start of the list.
        EXPECT_EQ(boss_hit_point_calls(), (std::vector<boss_call>{{head, row.part_list + 8 * chain}}));
        // Arming shows in three places at once: the delay of 128, the current tune cleared and
        // sound 253 queued. The set-up call takes nothing off the delay yet.
        if (row.tune_armed_at_set_up) {
            EXPECT_EQ(record_byte(head, 0x6D), 128);
            EXPECT_EQ(read_work_byte(current_tune_code), 0);
            EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{253});
        } else {
            // Three rows come here: 0299C2, which arms later, and the two brothers, which have no
            // tune. The 0x77 from start must survive.
            EXPECT_EQ(record_byte(head, 0x6D), 0);
            EXPECT_EQ(read_work_byte(current_tune_code), 0x77);
            EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{});
        }
        EXPECT_EQ(read_work_long(script_pointer_106158), expected_pointer(row.pointer_106158));
        EXPECT_EQ(read_work_long(script_pointer_10615c), expected_pointer(row.pointer_10615c));
        EXPECT_EQ(read_work_byte(object_flag_104318), row.flag_104318);
        // The head stands at 100, 100 before the set-up, so 027852 ends at x 108 and 0299C2 at y
        // 106; the others do not move.
        EXPECT_EQ(int16_t(record_word(head, 0x50)), 100 + row.dx);
        EXPECT_EQ(int16_t(record_word(head, 0x54)), 100 + row.dy);
        EXPECT_EQ(record_byte(head, 0x75), row.sub_state_cleared ? 0 : 0x55);
    }
}

TEST_F(boss_types_test, the_tune_starts_once_on_the_128th_fight_frame)
{
    for (const boss_row& row : rows) {
        // The brothers have no tune of their own, so there is no delay to follow.
        if (row.tune == 0)
            continue;
        SCOPED_TRACE(row.name);
        program = object_program_data();
        start(row);
        run(row);
        // For 0299C2 the set-up leads to state 1, which waits. A call without the scroll change
        // must neither leave that state nor queue anything; with 0x80 in the direction byte the
        // next call goes to state 2 and arms the delay.
        if (row.fight_2 != 0) {
            // Armed only once the stage scrolls the other way.
            run(row);
            EXPECT_EQ(record_byte(head, 0x31), 1);
            EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{});
            write_work_byte(scroll_direction_104302, 0x80);
            run(row);
            EXPECT_EQ(record_byte(head, 0x31), 2);
            EXPECT_EQ(record_byte(head, 0x6D), 128);
        }
        // Both ways lead here with the delay at 128 and only 253 queued. Taking the sounds empties
        // the queue, so the checks below see just what comes later.
        EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{253});
        // 127 frames bring the delay from 128 to 1; the single run after the checks is the 128th.
        for (int frame = 1; frame < 128; ++frame)
            run(row);
        EXPECT_EQ(read_work_byte(current_tune_code), 0);
        EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{});
        run(row);
        EXPECT_EQ(read_work_byte(current_tune_code), row.tune);
        EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{row.tune});
        // More than 256 frames, so a delay byte that went on below 0 would have come round and
        // queued the tune again.
        for (int frame = 0; frame < 300; ++frame)
            run(row);
        EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{}) << "once per arming";
        EXPECT_EQ(record_byte(head, 0x31), row.fight_2 != 0 ? 2 : 1);
    }
}

TEST_F(boss_types_test, each_defeat_hands_the_stage_on_and_switches_to_the_death_mode)
{
    for (const boss_row& row : rows) {
        SCOPED_TRACE(row.name);
        program = object_program_data();
        start(row);
        run(row);
        // Removes the 253 that most set-ups queue, so that the sounds compared below come from the
        // defeat alone.
        clear_queues();
        // What the defeat would otherwise leave: a beaten boss (+0x43 of the
        // head and part 1 set), the brothers' signal raised, speeds running.
        put_record_byte(head, 0x43, 1);
        put_record_byte(head + 0x80, 0x43, 1);
        write_work_byte(scene_signal_106185, 1);
        // The four speed words get a value other than 0, which shows whether the defeat clears
        // them or leaves them running.
        for (uint32_t offset : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
            put_record_word(head, offset, 0x0123);
        put_record_byte(head, 0x2A, 0x09);
        put_record_byte(head, 0x73, 0x05);
        put_record_byte(head, 0x40, 0x66);
        write_work_byte(game_phase_step, 3);
        // 255 is state -1: the run helper passes uint16_t(4 * -1) = 0xFFFC, which selects the
        // entry just before the table's base.
        put_record_byte(head, 0x31, 255);
        // Read before the kill call, because the delay is 128 for the bosses armed at set-up and 0
        // for the others, and two of them lose 1 in that call.
        uint8_t tune_delay = record_byte(head, 0x6D);
        run(row);
        // Without a kill entry the state stays at 255 and neither the mode, the flow step nor the
        // flag changes, so the checks of a defeat do not apply to this row.
        if (row.death_mode < 0) {
            EXPECT_EQ(record_byte(head, 0x31), 255) << "no kill entry: nothing";
            EXPECT_EQ(record_byte(head, 0x2A), 0x09);
            EXPECT_EQ(read_work_byte(game_phase_step), 3);
            EXPECT_EQ(read_work_byte(object_flag_104317), 0);
            continue;
        }
        EXPECT_EQ(record_byte(head, 0x31), 254);
        EXPECT_EQ(record_byte(head, 0x2A), row.death_mode);
        EXPECT_EQ(record_byte(head, 0x73), 0);
        // The step was set to 3 beforehand, so moving the flow on shows as 4 and a wrong reset
        // would show as 0.
        EXPECT_EQ(read_work_byte(game_phase_step), row.flow_step_at_defeat ? 4 : 3);
        EXPECT_EQ(read_work_byte(object_flag_104317), 1);
        EXPECT_EQ(read_work_byte(stage_flag_104308), 1);
        for (uint32_t offset : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
            EXPECT_EQ(record_word(head, offset), row.speeds_cleared ? 0 : 0x0123) << offset;
        EXPECT_EQ(queued_sounds(), row.defeat_sounds);
        std::string name = row.name;
        EXPECT_EQ(record_byte(head, 0x40), name == "0291B8" ? 0 : 0x66);
        // The two that step the tune once more at the defeat.
        bool tune_step = name == "0291B8" || name == "027852";
        // For 0291B8 and 027852 the delay goes from 128 to 127 in the defeat call; for the rest it
        // must not move.
        EXPECT_EQ(record_byte(head, 0x6D), tune_step ? tune_delay - 1 : tune_delay);
        // This boss also writes 64 into +0x06 of the head and of parts 1 to 3.
        if (name == "027852") {
            for (uint32_t k = 0; k < 4; ++k)
                EXPECT_EQ(record_byte(head + 0x80 * k, 0x06), 64) << "record " << k;
        }
        // 254 is state -2, the entry after a defeat. A further call must not repeat the defeat,
        // which would move the flow on a second time, from 4 to 5.
        run(row);
        EXPECT_EQ(record_byte(head, 0x31), 254) << "at rest";
        EXPECT_EQ(read_work_byte(game_phase_step), row.flow_step_at_defeat ? 4 : 3);
    }
}

// Names have to match the table exactly: one that is not there gives the first row, 020E76.
const boss_row& row_named(const std::string& name)
{
    for (const boss_row& row : rows)
        if (name == row.name)
            return row;
    return rows[0];
}

TEST_F(boss_types_test, boss_027852_is_not_beaten_until_its_command_sets_43)
{
    const boss_row& row = row_named("027852");
    start(row);
    run(row);
    // The set-up queued 253; without this it would stand in front of the 0x87 checked at the end.
    clear_queues();
    // quirk: every kill mark steps the tune delay; the 128th plays the tune.
    put_record_byte(head, 0x6D, 2);
    // With the delay set to 2, the first mark leaves 1 and the second reaches 0 and queues the
    // tune. The +0x43 of the head is not set here, so each mark sends the boss back to state 1
    // with 2 hit points, and the mode, the flow step and both flags stay 0.
    for (int mark = 0; mark < 2; ++mark) {
        put_record_byte(head, 0x31, 255);
        put_record_word(head, 0x0A, 0);
        run(row);
        EXPECT_EQ(record_byte(head, 0x31), 1) << "back in the fight";
        EXPECT_EQ(record_word(head, 0x0A), 2);
        EXPECT_EQ(record_byte(head, 0x2A), 0);
        EXPECT_EQ(read_work_byte(game_phase_step), 0);
        EXPECT_EQ(read_work_byte(object_flag_104317), 0);
        EXPECT_EQ(read_work_byte(stage_flag_104308), 0);
    }
    EXPECT_EQ(record_byte(head, 0x6D), 0);
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{0x87}) << "the second mark started the tune";
}

TEST_F(boss_types_test, boss_0299c2_knocked_down_takes_mode_13_and_leaves_the_flow)
{
    const boss_row& row = row_named("0299C2");
    start(row);
    run(row);
    // The defeat test sets this byte of part 1 to 1 and gets mode 12, a flow step and the sounds
    // 254 and 9. With 0 the same kill mark gives mode 13 and sound 9 alone, and the flow step
    // stays, though both flags are still set.
    put_record_byte(head + 0x80, 0x43, 0);
    put_record_byte(head, 0x31, 255);
    run(row);
    EXPECT_EQ(record_byte(head, 0x2A), 13);
    EXPECT_EQ(record_byte(head, 0x73), 0);
    EXPECT_EQ(record_byte(head, 0x31), 254);
    EXPECT_EQ(read_work_byte(game_phase_step), 0);
    EXPECT_EQ(read_work_byte(object_flag_104317), 1);
    EXPECT_EQ(read_work_byte(stage_flag_104308), 1);
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{9});
    // quirk: killed before the scroll turned, the tune was never armed.
    for (int frame = 0; frame < 200; ++frame)
        run(row);
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{9});
}

TEST_F(boss_types_test, the_hit_steps_take_only_their_parts)
{
    struct hit_case {
        const char* name;
        uint8_t mode;
        std::vector<uint32_t> hit_parts; // part numbers
    };
    // 0291B8 appears with modes 0, 1 and 2 because it takes the hit on part 1 only in mode 1.
    // 022FA8 stands for a boss that takes no hits on its parts here.
    const hit_case cases[] = {
        {"0221C2", 0, {10}},
        {"02194A", 0, {3, 4, 5}},
        {"0291B8", 1, {1}},
        {"0291B8", 0, {}},
        {"0291B8", 2, {}},
        {"022FA8", 0, {}},
    };
    for (const hit_case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
        program = object_program_data();
        const boss_row& row = row_named(c.name);
        start(row);
        run(row);
        // Written after the set-up, since the fight call reads the mode from the head's +0x2A.
        put_record_byte(head, 0x2A, c.mode);
        // Every part struck, with hit points that one hit ends.
        for (uint32_t k = 1; k < chain; ++k) {
            put_record_word(head + 0x80 * k, 0x0A, 1);
            put_record_byte(head + 0x80 * k, 0x60, 0xC1);
        }
        forget_boss_calls();
        run(row);
        std::vector<boss_call> expected;
        // The calls are compared in order, so for 02194A parts 3, 4 and 5 must come one after the
        // other.
        for (uint32_t k : c.hit_parts)
            expected.push_back({head + 0x80 * k, 0});
        EXPECT_EQ(boss_hit_calls(), expected);
        // Every part was struck alike, so the state bytes show the choice: 255 where the boss took
        // the hit, 0 on each part it must pass over.
        for (uint32_t k = 1; k < chain; ++k) {
            bool hit = std::find(c.hit_parts.begin(), c.hit_parts.end(), k) != c.hit_parts.end();
            EXPECT_EQ(record_byte(head + 0x80 * k, 0x31), hit ? 255 : 0) << "part " << k;
        }
    }
}

TEST_F(boss_types_test, the_two_brothers_differ_only_in_colour_pose_and_kind)
{
    struct brother_case {
        const char* name;
        uint8_t colour;
        uint8_t pose;
        uint8_t kind;
    };
    for (const brother_case& c : {brother_case{"028676", 86, 0, 0}, brother_case{"028692", 87, 1, 1}}) {
        SCOPED_TRACE(c.name);
        program = object_program_data();
        const boss_row& row = row_named(c.name);
        start(row);
        // Neither brother's kind is 0xFE, so the check sees a write even for the brother whose
        // kind is 0.
        put_record_byte(head, 0x43, 0xFE);
        put_record_byte(head, 0x16, 0x04);
        write_work_byte(scene_signal_106185, 1);
        run(row);
        // The colour goes to the head and parts 1 to 3; part 4, at head + 0x200, is the first
        // record that must stay at 0.
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(record_byte(head + 0x80 * k, 0x6C), c.colour) << "record " << k;
        EXPECT_EQ(record_byte(head + 0x200, 0x6C), 0) << "part 4 keeps its colour";
        EXPECT_EQ(record_byte(head, 0x13), c.pose);
        EXPECT_EQ(record_byte(head, 0x16), 0x04) << "the pose alone is written";
        EXPECT_EQ(record_byte(head, 0x43), c.kind);
        EXPECT_EQ(record_word(head, 0x34), 1200);
        EXPECT_EQ(read_work_byte(scene_signal_106185), 0) << "every set-up lowers the signal";
        run(row);
        EXPECT_EQ(record_byte(head, 0x31), 1) << "the fight state does nothing";
    }
}

TEST_F(boss_types_test, a_brother_moves_the_flow_on_only_while_the_signal_is_raised)
{
    // The signal value doubles as the expected result: with 0 the step and both flags stay 0, with
    // 1 each of them becomes 1.
    for (uint8_t signal : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(signal));
        program = object_program_data();
        const boss_row& row = row_named("028676");
        start(row);
        run(row);
        // Must follow the set-up call, which lowers the signal.
        write_work_byte(scene_signal_106185, signal);
        put_record_byte(head, 0x31, 255);
        run(row);
        EXPECT_EQ(record_byte(head, 0x31), 254);
        EXPECT_EQ(record_byte(head, 0x2A), 3);
        EXPECT_EQ(record_byte(head, 0x73), 0);
        EXPECT_EQ(read_work_byte(game_phase_step), signal);
        EXPECT_EQ(read_work_byte(object_flag_104317), signal);
        EXPECT_EQ(read_work_byte(stage_flag_104308), signal);
        EXPECT_EQ(read_work_byte(scene_signal_106185), signal) << "the defeat leaves the signal";
    }
}

} // namespace
