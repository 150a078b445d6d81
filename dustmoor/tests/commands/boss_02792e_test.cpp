// Command 0x02792E call by call: the cover test and the list of type-0xEA
// records, the entrance, the wound checks, the aim's two arcs, the jump,
// the walks to cover, the drop and the defeat; then the boss of type
// routine 0x027852 run through the object loop with its attack step and
// rider shots, from its entrance to its rest after the drop.
#include <gtest/gtest.h>

#include <string>

#include "dustmoor/commands/boss_02792e.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/objects/collision_pass.h"
#include "dustmoor/tests/commands/command_fixture.h"
#include "dustmoor/types/bosses.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_contacts.h"
#include "tests/support/object_data_types.h"

namespace {

// The cast keeps the bit pattern: as an int8_t, 0xEA is -22, and put_cover passes that value on as
// its default type.
constexpr int8_t cover_type = int8_t(0xEA);
// Slot 0 of the cover records, which lie 0x80 bytes apart. Slot 13 is at 0x180200 + 0x680 =
// 0x180880, the last one the entrance scans.
constexpr uint32_t cover_slots = 0x180200;

// Binds the command under test and adds helpers for the two things its tests share: the cover
// records with the list that points at them, and the run of 0x80-byte records that starts at the
// boss.
struct boss_02792e_test : command_test {
    void SetUp() override
    {
        command_test::SetUp();
        command = enemy_mode_handler_02792e;
        // The countdown pairs: rank 0 aims from 10 and pauses 4 after a shot.
        put_bytes(program, 0x01593C, {10, 4, 20, 8});
    }
    // A live type-0xEA record in cover slot k at x.
    uint32_t put_cover(uint32_t k, int16_t x, uint8_t status = 0x80, int8_t type = cover_type)
    {
        // Using the same k twice overwrites the same record, so a test that wants several covers
        // must give each its own slot.
        uint32_t record = cover_slots + 0x80 * k;
        put_head(record, status, 1, type, 0);
        put_record_word(record, 0x50, uint16_t(x));
        return record;
    }
    // Writes the entries as consecutive long words from the start of the list. Entries past the
    // given ones keep what they held, so a shorter list does not clear the tail of an earlier one;
    // 0 stands for an empty entry.
    void list(std::initializer_list<uint32_t> entries)
    {
        uint32_t k = 0;
        for (uint32_t entry : entries)
            write_work_long(type_ea_list + 4 * k++, entry);
    }
    // The flag is inverted: bit 6 of +0x60 set means the boss can be hit, so a shielded boss has
    // it clear. Ducking and being in the air clear the same bit.
    bool shielded() { return (record_byte(boss, 0x60) & 0x40) == 0; }
    // The record after the boss's own also holds command state: +0x73 set to 1 makes the next
    // series fire without a countdown, and +0x75 holds the walk that follows a series.
    uint8_t part1(uint32_t offset) { return record_byte(boss + 0x80, offset); }
    // Checks the boss's record and the three after it. A fifth record at +0x200 is not part of the
    // group, which the aim test checks separately.
    void expect_four(uint32_t offset, uint8_t value)
    {
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(record_byte(boss + 0x80 * k, offset), value) << "record " << k << " +" << offset;
    }
};

TEST_F(boss_02792e_test, the_cover_shields_from_8_before_to_23_past_the_first_live_listed_record)
{
    // With the cover at 200 the rows outline a window of 32 positions: x + 8 - 200 must lie in 0
    // to 31. 192 gives 0 and 223 gives 31, while 191 gives -1 and 224 gives 32.
    struct row {
        const char* name;
        int16_t x;
        bool entry_0_usable;
        bool shielded;
    };
    const row rows[] = {
        {"8 before", 192, true, true},  {"23 past", 223, true, true},       {"9 before", 191, true, false},
        {"24 past", 224, true, false},  {"entry 1 past entry 0", 223, false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start();
        put_boss(r.x, 100, 4, 9);
        // Starts the flag at the opposite of the expected result, so an update that leaves it
        // alone fails in both directions.
        put_record_byte(boss, 0x60, r.shielded ? 0x40 : 0x00);
        uint32_t first = put_cover(0, 200);
        if (!r.entry_0_usable)
            put_record_byte(first, 0x20, 0x12);
        // Both records stand at 200. With entry 0 retyped, the shield can come only from going on
        // to entry 1.
        list({first, put_cover(1, 200)});
        update_cover_flag(boss);
        EXPECT_EQ(shielded(), r.shielded);
    }

    // An empty entry, a dead record and one of another type pass; a fifth
    // entry is never looked at; x + 8 wraps in 16 bits.
    start();
    put_boss(-8, 100, 4, 9);
    // The dead record and the one of another type both stand at x 0, exactly where a boss at -8
    // would be covered. Taking either of them by mistake would shield it.
    uint32_t dead = put_cover(1, 0, 0x00), other = put_cover(2, 0, 0x80, 0x12), far = put_cover(3, 300);
    list({0, dead, other, far, put_cover(4, 0)});
    update_cover_flag(boss);
    EXPECT_FALSE(shielded());
    // Now the fourth entry is a live cover at 0, so the same boss is shielded. It also shows that
    // the search gets past an empty, a dead and a foreign entry.
    list({0, dead, other, put_cover(5, 0)});
    update_cover_flag(boss);
    EXPECT_TRUE(shielded()) << "-8 + 8 is 0";
}

TEST_F(boss_02792e_test, the_entrance_lists_six_records_once_and_not_while_the_stage_scrolls)
{
    start();
    // Seven type-0xEA records among fourteen slots, one dead and one of another type.
    std::vector<uint32_t> covers;
    // Seven live covers for a list of six: slot 13 is the one that must be left out. The order of
    // `covers` is slot order, which is also the expected order of the list.
    for (uint32_t k : {0u, 2u, 3u, 6u, 8u, 11u, 13u})
        covers.push_back(put_cover(k, int16_t(20 * k)));
    put_cover(1, 0, 0x00);
    put_cover(4, 0, 0x80, 0x12);
    // Fills the eight bytes from 0x1061D8 with their own low address bytes, 0xD8 to 0xDF, so that
    // a stray write of the scan there is very likely to show.
    for (uint32_t a = 0x1061D8; a < 0x1061E0; ++a)
        write_work_byte(a, uint8_t(a));
    // Fills the list with an address that belongs to no cover slot. An untouched entry can then be
    // told from a scanned one and from a cleared one.
    list({0x180000, 0x180000, 0x180000, 0x180000, 0x180000, 0x180000});
    put_boss(300, 100, 0, 0);
    write_work_byte(scroll_state_106104, 1);
    // Several calls while the scroll state is 1 must leave both the state and the list as they
    // were.
    run(3);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(read_work_long(type_ea_list), 0x180000u) << "not listed while the stage scrolls";
    write_work_byte(scroll_state_106104, 0);
    run();
    EXPECT_EQ(state(), 1);
    // The countdown to the next state: the 48 calls further down use it up exactly.
    EXPECT_EQ(record_byte(boss, 0x72), 48);
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(read_work_long(type_ea_list + 4 * k), covers[k]) << "entry " << k;
    for (uint32_t a = 0x1061D8; a < 0x1061E0; ++a)
        EXPECT_EQ(read_work_byte(a), uint8_t(a)) << "the background records are kept";

    // Records created later stay out; the entrance goes on to its jump.
    put_record_byte(covers[0], 0x02, 0);
    // Together with the death of slot 0 this makes a second scan visible: it would start the list
    // at slot 2 and put slot 12 in the sixth entry. The checks at the end still expect slots 0 and
    // 11 there.
    put_cover(12, 0);
    all_parts_ended();
    run(48);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(boss + 0x180, 0x16), 0) << "the four records resumed";
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{40});
    run(72);
    EXPECT_EQ(state(), 3);
    expect_four(0x26, 128);
    EXPECT_EQ(record_byte(boss, 0x13), 2);
    write_work_byte(object_flag_104318, 1);
    // The value the next random range hands out. The bounds asked for are checked apart from it,
    // as 120 and 300, and the result becomes the stay countdown in +0x34.
    chosen_ranges = {150};
    part_ended(0);
    run();
    EXPECT_EQ(mode(), 2);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(read_work_byte(object_flag_104318), 0);
    EXPECT_EQ(record_byte(boss, 0x60) & 0x40, 0x40);
    // The address of the attack's data. The object loop test puts its two-shot attack at this same
    // place, so the two must agree.
    EXPECT_EQ(record_long(boss, 0x48), 0x0152C8u);
    EXPECT_EQ(record_word(boss, 0x34), 150);
    EXPECT_EQ(range_calls, (std::vector<std::pair<uint16_t, uint16_t>>{{120, 300}}));
    EXPECT_EQ(read_work_long(type_ea_list), covers[0]);
    EXPECT_EQ(read_work_long(type_ea_list + 20), covers[5]);
}

// The fourteen slots scanned run from 0x180200 to 0x180880, both included;
// the record just past them is not listed.
TEST_F(boss_02792e_test, the_entrance_lists_the_first_and_the_last_of_its_fourteen_slots)
{
    start();
    uint32_t first = put_cover(0, 10), last = put_cover(13, 20);
    put_cover(14, 30);
    // Stale entries in the first three places. The third must read 0 afterwards, which shows that
    // the entrance clears what it does not fill.
    list({0x180000, 0x180000, 0x180000});
    put_boss(300, 100, 0, 0);
    write_work_byte(scroll_state_106104, 0);
    run();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(read_work_long(type_ea_list), first);
    EXPECT_EQ(read_work_long(type_ea_list + 4), last);
    EXPECT_EQ(read_work_long(type_ea_list + 8), 0u) << "0x180900 lies past the slots";
}

TEST_F(boss_02792e_test, the_wound_checks_mark_the_wound_and_drop_the_badly_wounded)
{
    struct row {
        uint16_t hit_points;
        uint8_t wound, wound_after, mode_after;
    };
    // Each visit to state 0 raises the wound by at most one step. Below 256 hit points the wound
    // goes from 0 to 1; below 80 it goes up again and the boss enters mode 6. 0xFFFF stays
    // unwounded because the word is compared unsigned.
    for (row r : {row{0xFFFF, 0, 0, 1}, {256, 0, 0, 1}, {255, 0, 1, 1}, {200, 1, 1, 1}, {80, 1, 1, 1}, {79, 1, 2, 6},
                  {79, 2, 3, 6}}) {
        SCOPED_TRACE("hit points " + std::to_string(r.hit_points) + " wound " + std::to_string(r.wound));
        start();
        put_boss(200, 100, 1, 0);
        put_record_word(boss, 0x0A, r.hit_points);
        put_record_byte(boss, 0x75, r.wound);
        // A long stay countdown and a live rider keep the other ways out of state 0 quiet: a
        // countdown that runs out, or no rider at all, would start a jump and hide the result of
        // the wound check.
        put_record_word(boss, 0x34, 100);
        put_player(1, 150, 100);
        run();
        EXPECT_EQ(record_byte(boss, 0x75), r.wound_after);
        EXPECT_EQ(mode(), r.mode_after);
        EXPECT_EQ(state(), r.mode_after == 1 ? 1 : 0) << "the state goes on but for the drop";
    }

    // A kill before the drop leaves 2 hit points: two checks to the drop.
    start();
    put_boss(200, 100, 1, 0);
    put_record_word(boss, 0x0A, 300);
    put_record_byte(boss, 0x31, 255);
    put_record_word(boss, 0x34, 100);
    put_player(1, 150, 100);
    // Calls the kill state directly, with the kill mark 255 in +0x31. Before the drop it must give
    // the boss 2 hit points and put the mark back to 1 instead of starting the defeat.
    object_state_0278c8(boss);
    EXPECT_EQ(record_word(boss, 0x0A), 2);
    EXPECT_EQ(record_byte(boss, 0x31), 1);
    run();
    EXPECT_EQ(record_byte(boss, 0x75), 1);
    EXPECT_EQ(mode(), 1);
    // Puts the command back into state 0, where the wounds are checked. With 2 hit points the
    // first visit takes the wound from 0 to 1 and this second one to 2, which starts the drop.
    put_record_byte(boss, 0x73, 0);
    run();
    EXPECT_EQ(mode(), 6);
}

TEST_F(boss_02792e_test, the_aim_keeps_to_80_176_before_the_drop_and_to_0_64_or_192_255_after_it)
{
    struct row {
        uint8_t raw, before_drop, after_drop;
    };
    // Each band's first and last angle and the one past it, on both arcs.
    const row rows[] = {{40, 80, 40},    {100, 100, 64},  {150, 150, 192}, {200, 176, 200}, {64, 80, 64},
                        {192, 176, 192}, {0, 80, 0},      {65, 80, 64},    {79, 80, 64},    {80, 80, 64},
                        {127, 127, 64},  {128, 128, 192}, {176, 176, 192}, {177, 176, 192}, {191, 176, 192},
                        {255, 176, 255}};
    for (row r : rows) {
        for (uint8_t m : {1, 5}) {
            SCOPED_TRACE("aim " + std::to_string(r.raw) + " in mode " + std::to_string(m));
            start();
            // State 7 of mode 1 and state 6 of mode 5 are the steps that aim and fire, so a single
            // call gives the result. Through this loop mode 5 numbers its states one lower than
            // mode 1.
            put_boss(200, 100, m, m == 1 ? 7 : 6);
            put_record_word(boss, 0x0A, 1000);
            put_player(1, 150, 100);
            put_record_byte(boss, 0x12, 1);
            // Replaces the angle computed toward the rider by the row's raw angle, so the rider's
            // position does not matter to the result.
            aim_fixed = true;
            fixed_aim = r.raw;
            run();
            uint8_t held = m == 1 ? r.before_drop : r.after_drop;
            EXPECT_EQ(record_byte(boss, 0x28), held);
            expect_four(0x26, held);
            expect_four(0x16, 0x01);
            // The held angle goes to four records; the fifth keeps its 0.
            EXPECT_EQ(record_byte(boss + 0x200, 0x26), 0);
            EXPECT_EQ(state(), m == 1 ? 3 : 2);
            // Bit 4 of +0x39 is the request for a shot. Here it is set by the command, and the
            // tests play the attack step by writing the byte themselves.
            EXPECT_EQ(record_byte(boss, 0x39), 0x10);
        }
    }
}

TEST_F(boss_02792e_test, mode_1_takes_a_target_fires_at_once_then_after_the_countdown)
{
    start();
    put_boss(200, 100, 1, 0);
    put_record_word(boss, 0x0A, 1000);
    put_record_word(boss, 0x34, 100);
    chosen_ranges = {180};
    run();
    EXPECT_EQ(mode(), 2) << "no live rider: a jump";
    EXPECT_EQ(record_word(boss, 0x34), 180);

    put_boss(200, 100, 1, 0);
    put_player(1, 150, 100);
    // A rider shot near the box holds the state 0 frame.
    put_record_byte(rider_shot_slots, 0x02, 0x80);
    // 39 pixels off on both axes is still near. Moving the shot to 240, 40 pixels off on x alone,
    // is enough to let the state go on.
    put_record_word(rider_shot_slots, 0x50, 239);
    put_record_word(rider_shot_slots, 0x54, 139);
    run();
    EXPECT_EQ(state(), 0);
    put_record_word(rider_shot_slots, 0x50, 240);
    run();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(boss, 0x13), 3);
    EXPECT_EQ(part1(0x73), 1);
    EXPECT_EQ(record_byte(boss, 0x60) & 0x40, 0x40);
    // Goes from state 1 through state 2 to the shot in two calls, with no countdown, because +0x73
    // of the second record was set to 1.
    run();
    EXPECT_EQ(state(), 2);
    run();
    EXPECT_EQ(state(), 3) << "fires at once";
    EXPECT_EQ(record_byte(boss, 0x39), 0x10);

    // A shot with more to come pauses 4, then aims and fires again.
    put_record_byte(boss, 0x39, 0x11);
    all_parts_ended();
    run();
    EXPECT_EQ(state(), 6);
    // The second value of rank 0's pair {10, 4}. The first value, 10, is used for the longer
    // countdown between series.
    EXPECT_EQ(record_byte(boss, 0x72), 4);
    // The mark for firing at once holds for one shot only; after it the countdowns count again.
    EXPECT_EQ(part1(0x73), 0);
    EXPECT_EQ(record_byte(boss + 0x180, 0x16), 0);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{}) << "no sound for a shot";
    // These four calls would be enough for the pause of 4, but the animation of the first record
    // has not ended, so the state must hold.
    run(4);
    EXPECT_EQ(state(), 6) << "waits for the animation";
    part_ended(0);
    run(4);
    EXPECT_EQ(state(), 7);
    run();
    EXPECT_EQ(state(), 3);
    // The last shot: the animation, then a new countdown (draw bit 3 clear)
    // run every other frame.
    put_record_byte(boss, 0x39, 0x01);
    run();
    EXPECT_EQ(state(), 4);
    part_ended(0);
    run();
    EXPECT_EQ(state(), 5);
    // The same draw is queued twice, so it does not matter which one picks between jump and stay
    // and which one lengthens the countdown.
    chosen_draws = {0x0002, 0x0002};
    run();
    EXPECT_EQ(state(), 1);
    // Rank 0's 10, a fixed 6, and the draw's 2 make 18.
    EXPECT_EQ(record_byte(boss, 0x72), 10 + 6 + 2);
    uint32_t calls = 0;
    // The limit of 60 calls turns a countdown that never ends into a failed check instead of a
    // hanging test.
    while (state() != 3 && calls < 60) {
        run();
        ++calls;
    }
    // The countdown drops on every other call, so 18 takes 36 calls.
    EXPECT_EQ(calls, 2u * 18);

    // After a series with a walk set by the jump: the walk; with draw bit 3: a jump.
    for (auto [walk, draw, next_mode, next_state] :
         {std::tuple<uint8_t, uint16_t, uint8_t, uint8_t>{1, 0, 4, 0}, {2, 0, 4, 2}, {0, 0x08, 2, 0}}) {
        SCOPED_TRACE("walk " + std::to_string(walk));
        put_boss(200, 100, 1, 5);
        // The walk ordered by the last jump: 1 enters mode 4 at state 0, the random choice, and 2
        // enters it at state 2, the nearest cover. The order is used up, so +0x75 must read 0
        // afterwards.
        put_record_byte(boss + 0x80, 0x75, walk);
        part_ended(0);
        chosen_draws = {draw};
        run();
        EXPECT_EQ(mode(), next_mode);
        EXPECT_EQ(state(), next_state);
        EXPECT_EQ(part1(0x75), 0);
    }

    // A near shot in state 1 ducks (draw bit 0 clear) or jumps.
    put_record_word(rider_shot_slots, 0x50, 239);
    for (auto [draw, next_mode] : {std::pair<uint16_t, uint8_t>{0, 1}, {1, 2}}) {
        put_boss(200, 100, 1, 1);
        // Without this the boss would fire at once. The hittable bit is set next so that ducking
        // has something to clear.
        put_record_byte(boss + 0x80, 0x73, 0);
        put_record_byte(boss, 0x60, 0x40);
        chosen_draws = {draw};
        run();
        EXPECT_EQ(mode(), next_mode);
        if (next_mode == 1) {
            EXPECT_EQ(state(), 0);
            EXPECT_EQ(record_byte(boss, 0x13), 11);
            EXPECT_EQ(record_byte(boss, 0x60) & 0x40, 0) << "ducked: not hittable";
        }
    }
}

TEST_F(boss_02792e_test, mode_5_fires_the_same_loop_and_leaves_only_by_jumps)
{
    start();
    put_boss(200, 100, 5, 0);
    // 10 hit points would raise the wound on a check in mode 1. Mode 5 must leave them alone,
    // since the drop already lies behind it.
    put_record_word(boss, 0x0A, 10);
    put_record_word(boss, 0x34, 100);
    run();
    EXPECT_EQ(state(), 0) << "no rider: it waits";
    EXPECT_EQ(mode(), 5) << "and checks no wounds";
    put_player(2, 150, 100);
    run();
    EXPECT_EQ(state(), 1);
    put_record_byte(boss + 0x80, 0x73, 0);
    // A countdown of 2 takes three calls from here: the first returns to state 0, and the next two
    // reach the shot in state 2.
    put_record_byte(boss, 0x72, 2);
    run();
    EXPECT_EQ(state(), 0) << "the countdown runs every other frame";
    run(2);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(boss, 0x39), 0x10);
    for (auto [marks, next] : {std::pair<uint8_t, uint8_t>{0x12, 4}, {0x11, 5}, {0x01, 3}}) {
        // Puts the state back to 2 before each row, so each value of +0x39 is judged by itself.
        // 0x11, a shot with more to come, leads to the pause in state 5; 0x01, the last shot,
        // leads to state 3.
        put_record_byte(boss, 0x73, 2);
        put_record_byte(boss, 0x39, marks);
        run();
        EXPECT_EQ(state(), next) << "marks " << int(marks);
    }
    // A stay countdown of 1 runs out on the next call, and in state 0 that means a jump.
    put_record_word(boss, 0x34, 1);
    put_record_byte(boss, 0x73, 0);
    run();
    EXPECT_EQ(mode(), 2);
}

TEST_F(boss_02792e_test, the_jump_goes_toward_x_256_and_lands_back_at_its_height)
{
    for (auto [x, direction, speed, step] :
         {std::tuple<int16_t, uint8_t, int16_t, int16_t>{255, 64, 1024, 1}, {256, 192, -1024, -1}}) {
        SCOPED_TRACE("x " + std::to_string(x));
        start();
        put_boss(x, 100, 2, 0);
        // Bits 7 and 6 are both set at first and go at different times: bit 7 as the jump begins,
        // bit 6 only at take-off. Until then the crouching boss can still be hit.
        put_record_byte(boss, 0x60, 0xC0);
        put_record_word(boss, 0x78, 77);
        run();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(boss, 0x60), 0x40) << "no contact with the riders";
        EXPECT_EQ(record_byte(boss, 0x13), 1);
        EXPECT_EQ(word(0x78), 0);
        expect_four(0x26, direction);
        run();
        EXPECT_EQ(state(), 1) << "waits for the animation";
        all_parts_ended();
        run();
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(word(0x78), speed);
        EXPECT_EQ(word(0x7C), 384);
        EXPECT_EQ(word(0x7E), -64);
        // The flight ends 8 below the starting height of 100. The last step of the landing adds
        // the 8 back.
        EXPECT_EQ(word(0x40), 92);
        EXPECT_EQ(record_byte(boss, 0x60), 0x00) << "not hittable in the air";
        EXPECT_EQ(record_byte(boss + 0x180, 0x16), 0);
        put_record_word(boss, 0x54, 93);
        run();
        EXPECT_EQ(state(), 2);
        put_record_word(boss, 0x54, 90);
        run();
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(word(0x54), 92);
        EXPECT_EQ(word(0x78), 0);
        // The command moves x itself at the landing: 32 pixels here and 16 more in the next state.
        // From 255 the boss ends at 303, and from 256 at 208.
        EXPECT_EQ(word(0x50), x + 32 * step);
        all_parts_ended();
        run();
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(word(0x54), 100);
        EXPECT_EQ(word(0x50), x + 48 * step);
        EXPECT_EQ(record_byte(boss, 0x60), 0x40);
    }

    // After the landing: the next walk by the wound, or mode 5 after the drop.
    struct row {
        uint8_t wound, mode, next_walk;
    };
    // An unwounded boss is sent to the nearest cover (2) and a wounded one to a random entry (1).
    // After the drop it goes to mode 5 and gets no walk.
    for (row r : {row{0, 1, 2}, {1, 1, 1}, {2, 5, 0}}) {
        SCOPED_TRACE("wound " + std::to_string(r.wound));
        start();
        put_boss(200, 100, 2, 4);
        put_record_byte(boss, 0x75, r.wound);
        chosen_draws = {0x0003};
        run();
        EXPECT_EQ(mode(), 2) << "waits for the animation";
        part_ended(0);
        run();
        EXPECT_EQ(mode(), r.mode);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(part1(0x75), r.next_walk);
        EXPECT_EQ(part1(0x73), 1) << "fires at once";
        if (r.mode == 5) {
            EXPECT_EQ(record_byte(boss, 0x13), 6);
            // 10 + 6 + 3 = 19, with 3 from the queued draw.
            EXPECT_EQ(record_byte(boss, 0x72), 10 + 6 + 3);
        }
    }
}

TEST_F(boss_02792e_test, the_walks_go_to_a_random_or_the_nearest_listed_record)
{
    struct row {
        const char* name;
        uint8_t state;
        int16_t boss_x;
        uint8_t frames, direction;
        int16_t speed;
    };
    // Entries: 0 empty, 1 300 to the left, 2 256 to the right, 3 dead 5 to the right.
    const row rows[] = {
        {"random entry 1", 0, 310, 44, 192, -256},  {"random entry 2", 0, 54, 1, 64, 256},
        {"random entry 0, empty", 0, 54, 1, 64, 256}, {"random entry 3, dead but taken", 0, 5, 5, 64, 256},
        {"the nearest of 1 and 2", 2, 200, 110, 64, 256}, {"the nearest, a tie: the first", 2, 160, 150, 192, -256},
    };
    // One draw for each row, in the same order. It picks the list entry for the four random rows;
    // the last two go by distance, so their 0 has no bearing on the result.
    const uint16_t draws[] = {1, 2, 0, 3, 0, 0};
    for (uint32_t i = 0; i < std::size(rows); ++i) {
        const row& r = rows[i];
        SCOPED_TRACE(r.name);
        start();
        // The random choice does not check that a record lives, so the dead entry 3 can be a goal.
        // The search for the nearest passes over dead records.
        list({0, put_cover(0, 10), put_cover(1, 310), put_cover(2, 10, 0x00)});
        put_boss(r.boss_x, 100, 4, r.state);
        put_record_word(boss, 0x7C, 5);
        put_record_word(boss, 0x34, 100);
        chosen_draws = {draws[i]};
        run();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(boss, 0x13), 7);
        EXPECT_EQ(word(0x7C), 0);
        // The frame count is the distance cut to one byte: 310 - 10 = 300 leaves 44. A distance of
        // 256 leaves 0, which is raised to 1.
        EXPECT_EQ(record_byte(boss, 0x72), r.frames);
        // 256 is one pixel a frame, so the frame count and the distance in pixels are the same
        // number up to 255.
        EXPECT_EQ(word(0x78), r.speed);
        expect_four(0x26, r.direction);
    }

    // No live listed record: 255 frames to the right.
    start();
    list({0, put_cover(2, 10, 0x00), 0, 0});
    put_boss(100, 100, 4, 2);
    run();
    EXPECT_EQ(record_byte(boss, 0x72), 255);
    EXPECT_EQ(word(0x78), 256);
    expect_four(0x26, 64);
}

TEST_F(boss_02792e_test, the_walk_ends_in_mode_1_unhittable_or_in_mode_5_and_leaves_for_a_jump)
{
    for (uint8_t wound : {1, 2}) {
        SCOPED_TRACE("wound " + std::to_string(wound));
        start();
        put_boss(100, 100, 4, 1);
        put_record_byte(boss, 0x75, wound);
        // Two frames of the walk are left: the first call must keep the speed, the second must
        // stop the boss and change the mode.
        put_record_byte(boss, 0x72, 2);
        put_record_word(boss, 0x34, 100);
        put_record_word(boss, 0x78, 256);
        run();
        EXPECT_EQ(word(0x78), 256);
        chosen_draws = {0x0005};
        run();
        EXPECT_EQ(word(0x78), 0);
        // The wound decides how the walk ends. After the drop the boss fights on in mode 5 and
        // fires at once; before it, it ducks in mode 1 and waits out the countdown of 10 + 6 + 5 =
        // 21.
        EXPECT_EQ(mode(), wound == 2 ? 5 : 1);
        EXPECT_EQ(record_byte(boss, 0x13), wound == 2 ? 6 : 11);
        EXPECT_EQ(part1(0x73), wound == 2 ? 1 : 0);
        EXPECT_EQ(record_byte(boss, 0x72), 10 + 6 + 5);
        if (wound == 1) {
            EXPECT_EQ(record_byte(boss, 0x60) & 0x40, 0);
        }
    }

    // The stay countdown out, or a rider shot near: a jump.
    start();
    put_boss(100, 100, 4, 1);
    put_record_word(boss, 0x34, 1);
    chosen_ranges = {222};
    run();
    EXPECT_EQ(mode(), 2);
    EXPECT_EQ(record_word(boss, 0x34), 222);
    put_boss(100, 100, 4, 1);
    put_record_word(boss, 0x34, 100);
    put_record_byte(rider_shot_slots, 0x02, 0x80);
    // 39 to the right and 40 below the boss, so the near window reaches 40 pixels to the negative
    // side but only 39 to the positive one.
    put_record_word(rider_shot_slots, 0x50, 139);
    put_record_word(rider_shot_slots, 0x54, 60);
    run();
    EXPECT_EQ(mode(), 2);
}

TEST_F(boss_02792e_test, the_drop_walks_to_x_279_hops_down_to_100_and_marks_the_defeat)
{
    start();
    put_boss(281, 140, 6, 0);
    put_record_byte(boss, 0x03, 0x20);
    run();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(boss, 0x13), 7);
    EXPECT_EQ(word(0x78), -256);
    expect_four(0x26, 192);
    // The test sets x by hand, since calling the command alone does not move the boss. 280 must
    // keep it walking and 279 must stop it.
    put_record_word(boss, 0x50, 280);
    run();
    EXPECT_EQ(state(), 1);
    put_record_word(boss, 0x50, 279);
    run();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(word(0x78), 0);
    run();
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(boss, 0x13), 8);
    part_ended(0);
    // Gives both coordinates a fraction in their low words, to check that the hop keeps the
    // fraction of x while it works on whole pixels.
    put_record_word(boss, 0x56, 0x4321);
    put_record_word(boss, 0x52, 0x1234);
    run();
    EXPECT_EQ(state(), 4);
    expect_four(0x06, 32);
    // The second record's +0x54 serves as the base of the hop: a copy of the boss's y that is
    // lowered by itself while the boss bobs above it. Both +0x54 and +0x40 of that record are
    // cleared at the landing.
    EXPECT_EQ(record_long(boss + 0x80, 0x54), record_long(boss, 0x54));
    EXPECT_EQ(word(0x40), 100);

    // x + 2 a frame, y = the base lowered 4 a frame + the hop.
    int32_t hop = 0, hop_speed = 576;
    for (int frame = 1; frame <= 10; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        run();
        hop_speed -= 64;
        // The speed is in 1/256 pixel and the hop in 1/65536, hence the factor of 256. Frame 1
        // adds 512 * 256, which is two pixels.
        hop = std::max(0, hop + hop_speed * 256);
        EXPECT_EQ(word(0x50), 279 + 2 * frame);
        EXPECT_EQ(record_word(boss, 0x52), 0x1234) << "the fraction kept";
        if (frame < 10) {
            EXPECT_EQ(state(), 4);
            // Only whole pixels of the hop count. In frame 2 the hop is 3.75, so y is 140 - 8 + 3
            // = 135, even though .75 and the starting fraction 0x4321 would together carry into
            // the next pixel.
            EXPECT_EQ(word(0x54), 140 - 4 * frame + (hop >> 16));
        }
    }
    // The base decides the landing, not y: in frame 10 it reaches 140 - 40 = 100 while the hop
    // still stands at 8 whole pixels, and y is set straight to 100.
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(word(0x54), 100);
    EXPECT_EQ(word(0x78), 512);
    EXPECT_EQ(word(0x7C), -1024);
    EXPECT_EQ(record_long(boss + 0x80, 0x54), 0u);
    EXPECT_EQ(record_long(boss + 0x80, 0x40), 0u);
    all_parts_ended();
    run();
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(record_byte(boss, 0x60) & 0x40, 0x40);
    EXPECT_EQ(record_byte(boss, 0x43), 0);
    part_ended(0);
    run();
    EXPECT_EQ(record_byte(boss, 0x43), 1) << "the next kill is the defeat";
    EXPECT_EQ(mode(), 5);
    EXPECT_EQ(record_byte(boss, 0x13), 6);
    // This countdown is the plain 10 of rank 0, without the added 6 and the draw that other ways
    // into mode 5 use.
    EXPECT_EQ(record_byte(boss, 0x72), 10);
    expect_four(0x26, 192);
    EXPECT_EQ(record_byte(boss, 0x03), 0x10);
}

TEST_F(boss_02792e_test, the_defeat_drops_part_3_and_rests_after_150_frames_of_its_300)
{
    start();
    put_boss(200, 100, 3, 0);
    put_record_word(boss, 0x78, 100);
    uint32_t part_3 = boss + 0x180;
    put_record_word(part_3, 0x54, 120);
    run();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(boss, 0x13), 4);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(record_word(part_3, 0x40), 76);
    EXPECT_EQ(int16_t(record_word(part_3, 0x7E)), -64);
    // The fourth part falls: -64, -128 ... capped at -1792; the floor sets its sprite word only.
    run();
    EXPECT_EQ(int16_t(record_word(part_3, 0x7C)), -64);
    // One step at -64 is a quarter of a pixel: 120 becomes 119.75, and the sprite word takes the
    // whole part.
    EXPECT_EQ(record_word(part_3, 0x08), 119);
    put_record_word(part_3, 0x7C, uint16_t(-1790));
    run();
    EXPECT_EQ(int16_t(record_word(part_3, 0x7C)), -1792);
    // The speed of -256 becomes -320 before it is applied, which is 1.25 pixels. So 77 falls to
    // 75.75, past the floor of 76.
    put_record_long(part_3, 0x54, 77u << 16);
    put_record_word(part_3, 0x7C, uint16_t(-256));
    run();
    EXPECT_EQ(record_word(part_3, 0x08), 76);
    EXPECT_EQ(record_word(part_3, 0x54), 75) << "quirk: the y word stays below the floor";
    EXPECT_EQ(record_word(part_3, 0x7E), 0);
    EXPECT_EQ(record_word(part_3, 0x7C), 0);
    // quirk: the cap is unsigned, so a rising speed becomes -1792 too.
    put_record_word(part_3, 0x7C, 16);
    put_record_word(part_3, 0x7E, 0xFFFF);
    put_record_word(part_3, 0x54, 200);
    run();
    EXPECT_EQ(int16_t(record_word(part_3, 0x7C)), -1792);
    put_record_byte(part_3, 0x02, 0x40);
    put_record_word(part_3, 0x54, 200);
    run();
    EXPECT_EQ(record_word(part_3, 0x54), 200) << "a record with +0x02 bit 6 does not fall";

    part_ended(0);
    // The fourth record's end bit is set too, to show that it is left standing while the others
    // resume.
    part_ended(3);
    run();
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(boss + 0x100, 0x16), 0);
    EXPECT_EQ(record_byte(part_3, 0x16), 0x04) << "part 3 is not resumed";
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{66});
    run(66);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(boss, 0x13), 5);
    part_ended(0);
    run();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(read_work_byte(scene_event_105830), 1);
    EXPECT_EQ(record_word(boss, 0x34), 300);
    // 150 calls in all, although +0x34 was loaded with 300. The call after these 149 both advances
    // the flow and enters the resting state.
    run(149);
    EXPECT_EQ(state(), 4);
    run();
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    // At rest the command must not advance the flow again, however long it goes on being called.
    run(300);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
}

// Both landings compare unsigned words and take the line itself: the jump
// lands once its landing height is at or above the y word, and the falling
// fourth part of the defeat once its y word is at or below its floor.
TEST_F(boss_02792e_test, the_jump_and_the_falling_part_land_on_their_line_itself)
{
    const struct {
        uint16_t y;
        bool lands;
    } jumps[] = {{93, false}, {92, true}, {0, true}, {0xFFF0, false}};
    // 0xFFF0 would be -16 as a signed word and would land; unsigned it is 65520, far above the
    // line at 92.
    for (const auto& j : jumps) {
        SCOPED_TRACE("jump at y " + std::to_string(j.y));
        start();
        put_boss(200, 100, 2, 2);
        put_record_word(boss, 0x40, 92);
        put_record_word(boss, 0x54, j.y);
        put_record_word(boss, 0x7C, uint16_t(-100));
        run();
        EXPECT_EQ(state(), j.lands ? 3 : 2);
        EXPECT_EQ(record_word(boss, 0x54), j.lands ? 92 : j.y);
    }
    const struct {
        uint16_t y_before; // one pixel above its y after the frame
        bool lands;
    } falls[] = {{78, false}, {77, true}, {76, true}};
    for (const auto& f : falls) {
        SCOPED_TRACE("part 3 falling from y " + std::to_string(f.y_before));
        start();
        put_boss(200, 100, 3, 1);
        uint32_t part_3 = boss + 0x180;
        put_record_word(part_3, 0x40, 76);
        put_record_long(part_3, 0x54, uint32_t(f.y_before) << 16);
        // With the pull of -64 this becomes -256, exactly one pixel a frame, so a part starting at
        // 77 arrives on its floor of 76.
        put_record_word(part_3, 0x7C, uint16_t(-192));
        put_record_word(part_3, 0x7E, uint16_t(-64));
        run();
        EXPECT_EQ(record_word(part_3, 0x54), f.y_before - 1);
        EXPECT_EQ(record_word(part_3, 0x08), f.lands ? 76 : f.y_before - 1);
        EXPECT_EQ(record_word(part_3, 0x7E), f.lands ? 0 : 0xFFC0);
        EXPECT_EQ(record_word(part_3, 0x7C), f.lands ? 0 : 0xFF00);
    }
}

// The boss of type routine 0x027852 on its command in the object loop, with
// the attack step and the collision pass, every animation ending after one
// frame: its entrance and jump, a series, a kill before the drop that
// leaves it 2 hit points and sends it into the drop, and the kill after it.
TEST_F(boss_02792e_test, in_the_object_loop_a_kill_before_the_drop_drops_it_and_one_after_it_beats_it)
{
    constexpr int8_t boss_type = 0x38;
    constexpr uint16_t boss_program = 9;
    put_type_with_command(program, boss_type, 0x027852, boss_program, 0x02792E);
    // State -1 is entered on a kill. Its routine, 0x0278C8, is the one the wound test calls
    // directly.
    put_state_table(program, 0x027866, {{0, 0x02786E}, {1, 0x027914}, {-1, 0x0278C8}, {-2, code_bytes}});
    // Only the head can be struck.
    const part_item head = {0x0000, 0x4000, 0x0010, 0x20, 0x00}, item = {0x0000, 0x0000, 0x0010, 0x20, 0x00};
    put_part_list(program, 0x0278A0, {head, item, item, item}, {1000, 1000, 1000, 1000});
    put_type_entry(program, cover_type, 0x0B0F00);
    put_bytes(program, 0x015228 + boss_type, {0}); // its score index
    // The attack's data must stand where the entrance points +0x48, or the attack step would have
    // nothing to fire from.
    put_two_shot_attack(program, 0x0152C8, 0x0B4100, 0x0B4200);
    start();
    for (uint32_t k = 0; k < 4; ++k)
        put_cover(k, int16_t(120 + 60 * k));
    put_type_object(boss, boss_type, 4, boss_program, 300, 100);
    put_player(1, 200, 100);
    // A rider shot that arrives on the boss's box after its command has run
    // (a shot placed earlier would be dodged) while `shooting`.
    bool shooting = false;
    // One frame is the object loop first and the collision pass last. The shot is placed between
    // them, and the old one is removed before that, so the command never sees a shot it could
    // dodge.
    auto play = [&](uint32_t n) {
        for (uint32_t k = 0; k < n; ++k) {
            for (uint32_t r = 0; r < 4; ++r)
                end_animation_at(boss + 0x80 * r, type_frames.frame + 1);
            frames(1);
            put_record_byte(player_shot(1), 0x02, 0);
            put_record_byte(player_shot(1), 0x60, 0);
            // Reads the boss's box position after the frame has moved it; a position taken before
            // the frame could miss.
            if (shooting)
                put_player_shot(player_shot(1), contact_strikes, int16_t(record_word(boss, 0x3C)),
                                int16_t(record_word(boss, 0x3E)), 8, 8);
            run_collision_pass();
        }
    };
    // Tests the condition before each frame, so one that already holds plays no frame. The last
    // test after the loop counts a condition met on the final frame.
    auto play_until = [&](const std::function<bool()>& done, uint32_t limit) {
        for (uint32_t k = 0; k < limit; ++k) {
            if (done())
                return true;
            play(1);
        }
        return done();
    };
    // Shots until one has struck (1 hit point left).
    auto shoot_down = [&]() {
        // With 1 hit point left a single strike kills. The condition asks only for a changed
        // value, because the kill may leave 2 hit points before the drop and something else after
        // it.
        put_record_word(boss, 0x0A, 1);
        shooting = true;
        bool struck = play_until([&] { return record_word(boss, 0x0A) != 1; }, 600);
        shooting = false;
        return struck;
    };

    ASSERT_TRUE(play_until([&] { return mode() == 2; }, 400)) << "the entrance ends in a jump";
    EXPECT_EQ(record_byte(boss, 0x31), 1);
    // The fourth entry points at slot 3, so the entrance has listed the covers in slot order here
    // as well.
    EXPECT_EQ(read_work_long(type_ea_list + 12), cover_slots + 0x180);
    ASSERT_TRUE(play_until([&] { return mode() == 1; }, 200)) << "the jump ends in mode 1";
    EXPECT_EQ(record_byte(boss + 0x80, 0x75), 2);
    ASSERT_TRUE(play_until([&] { return record_byte(boss, 0x73) >= 4; }, 200)) << "a series fired";

    ASSERT_TRUE(shoot_down());
    EXPECT_EQ(record_word(boss, 0x0A), 2) << "revived";
    EXPECT_EQ(record_byte(boss, 0x31), 1);
    EXPECT_EQ(read_work_byte(game_phase_step), 0);
    // 2 hit points lie below both limits, but each check raises the wound by one step, so the boss
    // has to come back to state 0 twice before it drops.
    ASSERT_TRUE(play_until([&] { return mode() == 6; }, 2000)) << "two wound checks drop it";
    EXPECT_EQ(record_byte(boss, 0x75), 2);
    ASSERT_TRUE(play_until([&] { return mode() == 5; }, 400)) << "the drop ends in mode 5";
    EXPECT_EQ(record_byte(boss, 0x43), 1);

    // Waits for the hittable bit first, because shots at a boss that cannot be hit would only use
    // up frames.
    ASSERT_TRUE(play_until([&] { return (record_byte(boss, 0x60) & 0x40) != 0; }, 2000));
    ASSERT_TRUE(shoot_down());
    EXPECT_EQ(mode(), 3);
    // After the drop the kill mark becomes 254 instead of going back to 1, and the flow advances
    // at once. The defeat's pause adds the second step.
    EXPECT_EQ(record_byte(boss, 0x31), 254);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
    ASSERT_TRUE(play_until([&] { return state() == 5; }, 600)) << "the defeat comes to rest";
    EXPECT_EQ(read_work_byte(scene_event_105830), 1);
    play(100);
    EXPECT_EQ(read_work_byte(game_phase_step), 2) << "two flow steps in all";
    EXPECT_EQ(mode(), 3);
}

} // namespace
