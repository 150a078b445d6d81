// Hit damage and hit points: the object loop's step and the single-record
// step on struck, unstruck and unhurtable objects, the damage by player
// count, the tally, the hit points by player count and the boss's end.
#include <gtest/gtest.h>

#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/damage_flash.h"
#include "dustmoor/objects/hit_damage.h"
#include "dustmoor/tests/object_damage/damage_stand_ins.h"

namespace {

// Records lie 0x80 bytes apart, so a chain of four from here ends at 0x1805FF and stays clear of
// the second target that the phase test puts at head + 0x400.
constexpr uint32_t head = 0x180400;
constexpr int8_t scored_type = 7;
constexpr uint8_t score_index = 0x2A; // amount index 10
// One 16-bit word per player, counted from 0: player 3 is index 2 and has its word at
// bounty_share_counters + 4.
constexpr uint32_t tally(uint32_t player) { return bounty_share_counters + 2 * player; }

struct hit_damage_test : damage_test {
    // The score index belongs to the program data. The tests that change such tables do so before
    // their call to start().
    void SetUp() override { put_score_index(program, scored_type, score_index); }
    // A live head of `chain` records with hit points, +0x60 and +0x61.
    void put_target(uint32_t record, uint16_t hit_points, uint8_t contact, uint8_t contact_2, uint8_t chain = 1)
    {
        put_head(record, 0x81, chain, scored_type);
        put_record_word(record, 0x0A, hit_points);
        put_record_byte(record, 0x60, contact);
        put_record_byte(record, 0x61, contact_2);
        // State 1 is an ordinary live state. A kill replaces it with the mark 255, so the tests
        // tell a killed object from a live one by this byte.
        put_record_byte(record, 0x31, 1);
        // Bits 5-7 are 0xA0 and the low five bits are colour 3. A flash replaces the low five
        // alone, so 0xA3 becomes 0xA0 | 29 = 0xBD.
        put_record_byte(record, 0x19, 0xA3);
    }
};

struct damage_case {
    const char* name;
    uint16_t hit_points;
    // Goes to +0x61: bits 0-3 are the hit mask of the strikers, bit 6 chooses the damage by player
    // count, and bit 7 marks a tallied hit.
    uint8_t contact_2;
    uint8_t players;
    uint16_t hit_points_after;
    bool killed;
    // In these cases bits 4-7 of a job are the hit mask and its low four bits the amount: 1 for a
    // hurting hit, 10 for the kill of the scored type. Mask 2 thus gives 0x0421 when hurt and
    // 0x042A when killed.
    std::vector<uint16_t> jobs;
    std::vector<uint8_t> sounds;
};

TEST_F(hit_damage_test, a_struck_object_loses_its_damage_and_is_hurt_or_killed)
{
    // With +0x61 bit 6 clear the damage is 2; with it set it follows the player count. The object
    // dies when its hit points are not above the damage, and the difference is stored either way:
    // 11 - 11 = 0 kills, 12 - 11 = 1 survives. A signed compare would take 0x8000 for a negative
    // number and kill an object that has plenty left.
    const damage_case cases[] = {
        {"2 hit points, one plain hit kills", 2, 0x01, 1, 0, true, {0x041A}, {}},
        {"3 hit points survive with 1", 3, 0x01, 1, 1, false, {0x0411}, {}},
        {"player-count damage 11 at three players kills 11", 11, 0x42, 3, 0, true, {0x042A}, {}},
        {"and leaves 1 of 12", 12, 0x42, 3, 1, false, {0x0421}, {}},
        {"16 with no players", 17, 0x42, 0, 1, false, {0x0421}, {}},
        {"16 with one", 17, 0x42, 1, 1, false, {0x0421}, {}},
        {"12 with two", 13, 0x42, 2, 1, false, {0x0421}, {}},
        {"10 with four", 11, 0x42, 4, 1, false, {0x0421}, {}},
        {"10 with more", 11, 0x42, 9, 1, false, {0x0421}, {}},
        {"a tallied hurting hit sounds 82", 3, 0x88, 1, 1, false, {0x0481}, {82}},
        {"the kill compares unsigned: 1 hit point wraps to 0xFFFF", 1, 0x01, 1, 0xFFFF, true, {0x041A}, {}},
        {"and 0x8000 hit points are many, not negative", 0x8000, 0x01, 1, 0x7FFE, false, {0x0411}, {}},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over, because the job and sound queues are compared whole and entries
        // from the case before would count against it.
        start();
        write_work_byte(player_count, c.players);
        put_target(head, c.hit_points, 0xC1, c.contact_2);
        apply_hit_damage(head);
        EXPECT_EQ(record_word(head, 0x0A), c.hit_points_after);
        EXPECT_EQ(record_byte(head, 0x02) & 0x08, c.killed ? 0x08 : 0);
        EXPECT_EQ(record_byte(head, 0x31), c.killed ? 255 : 1);
        // Killed: bits 6 and 7 go; hurt: bit 1 is set for the frame; bit 0 always goes.
        EXPECT_EQ(record_byte(head, 0x60), c.killed ? 0x00 : 0xC2);
        EXPECT_EQ(queued_jobs(), c.jobs);
        EXPECT_EQ(queued_sounds(), c.sounds);
        // The 2 is a countdown: two later steps without a hit bring the flash to its end. A
        // killing hit does not start it.
        EXPECT_EQ(record_byte(head, 0x2F), c.killed ? 0 : 2) << "the hit flash runs on a hurting hit";
    }
}

TEST_F(hit_damage_test, an_unhurtable_object_sounds_79_only_when_it_can_be_struck)
{
    // Both values have bit 0, the strike, but only 0xC1 has bit 6, which says that the object can
    // be struck.
    for (uint8_t contact : {uint8_t(0x81), uint8_t(0xC1)}) {
        SCOPED_TRACE(contact);
        start();
        // 0xFFFF hit points stand for an object that cannot be hurt, so the step must neither
        // subtract from them nor queue a job.
        put_target(head, 0xFFFF, contact, 0x84);
        apply_hit_damage(head);
        EXPECT_EQ(record_word(head, 0x0A), 0xFFFF);
        // The strike bit alone is used up. Bit 1, which a hurting hit would set, stays clear: 0xC1
        // becomes 0xC0 and not 0xC2.
        EXPECT_EQ(record_byte(head, 0x60), contact & 0xFE);
        EXPECT_EQ(record_byte(head, 0x61), 0x84) << "the striker is kept";
        EXPECT_EQ(queued_sounds(), contact & 0x40 ? std::vector<uint8_t>{79} : std::vector<uint8_t>{});
        EXPECT_TRUE(queued_jobs().empty());
    }
}

TEST_F(hit_damage_test, the_single_record_step_forgets_the_striker_of_an_unhurtable_record)
{
    start();
    put_target(head, 0xFFFF, 0xC1, 0x84);
    handle_object_hit(head);
    EXPECT_EQ(record_byte(head, 0x60), 0xC0);
    // Only the hit mask in bits 0-3 goes and bit 7 stays, so 0x84 becomes 0x80. apply_hit_damage
    // leaves the same byte at 0x84.
    EXPECT_EQ(record_byte(head, 0x61), 0x80);
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{79});
}

TEST_F(hit_damage_test, the_single_record_step_hurts_and_kills_by_two_points)
{
    struct single_case {
        uint16_t hit_points;
        uint8_t contact_2;
        uint16_t after;
        bool killed;
        std::vector<uint16_t> jobs;
        std::vector<uint8_t> sounds;
    };
    // A hurting hit queues amount 1 as in the object loop, but the kill here queues amount 2
    // (0x0422), not the 10 of the scored type. Sound 82 again needs bit 7 and a survivor.
    const single_case cases[] = {
        {3, 0x82, 1, false, {0x0421}, {82}},
        {2, 0x82, 0, true, {0x0422}, {}},
        // No player-count damage here: bit 6 changes nothing.
        {11, 0x44, 9, false, {0x0441}, {}},
    };
    for (const single_case& c : cases) {
        SCOPED_TRACE(c.hit_points);
        start();
        // At three players the object loop's step would take 11 for a hit with bit 6 and kill the
        // object with 11 hit points. This step takes 2 and leaves 9.
        write_work_byte(player_count, 3);
        put_target(head, c.hit_points, 0xC1, c.contact_2);
        handle_object_hit(head);
        EXPECT_EQ(record_word(head, 0x0A), c.after);
        EXPECT_EQ(record_byte(head, 0x02) & 0x08, c.killed ? 0x08 : 0);
        EXPECT_EQ(record_byte(head, 0x31), c.killed ? 255 : 1);
        EXPECT_EQ(record_byte(head, 0x60), c.killed ? 0x00 : 0xC2);
        EXPECT_EQ(queued_jobs(), c.jobs);
        EXPECT_EQ(queued_sounds(), c.sounds);
        if (!c.killed) {
            EXPECT_EQ(record_byte(head, 0x19), 0xBD) << "colour 29, bits 5-7 kept";
            EXPECT_EQ(record_byte(head, 0x0E), 0xA3);
            EXPECT_EQ(record_byte(head, 0x2F), 2);
            // The first hit left 0xC2 here with bit 0 used up, so the strike has to be set again
            // for the next call to see one.
            put_record_byte(head, 0x60, 0xC1);
            handle_object_hit(head);
            EXPECT_EQ(record_byte(head, 0x0E), 0xA3) << "a second flash keeps the colour from before the first";
            // Two calls without a strike run the countdown out, and the colour comes back from
            // +0x0E on the second.
            handle_object_hit(head);
            handle_object_hit(head);
            EXPECT_EQ(record_byte(head, 0x19), 0xA3) << "given back two frames after the last hit";
        }
    }
}

TEST_F(hit_damage_test, a_boss_phase_end_kills_every_hurtable_strikable_object_unstruck_and_unscored)
{
    struct phase_case {
        const char* name;
        uint16_t hit_points;
        uint8_t contact;
        uint8_t contact_2;
        bool killed;
    };
    const phase_case cases[] = {
        {"strikable, not struck", 40, 0xC0, 0x01, true},
        {"struck as well", 40, 0xC1, 0x01, true},
        {"exempt by +0x61 bit 5", 40, 0xC0, 0x21, false},
        {"cannot be hurt", 0xFFFF, 0xC0, 0x01, false},
        {"cannot be struck", 40, 0x80, 0x01, false},
    };
    for (const phase_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // With this flag set, an object dies without a strike if it can be hurt, can be struck
        // (+0x60 bit 6) and has +0x61 bit 5 clear. Each of the last three cases breaks one of
        // these conditions.
        write_work_byte(object_flag_104317, 1);
        // Two equal objects under the same flag: the object loop's step takes the first and the
        // single-record step the second, so their results can be compared side by side.
        put_target(head, c.hit_points, c.contact, c.contact_2);
        put_target(head + 0x400, c.hit_points, c.contact, c.contact_2);
        apply_hit_damage(head);
        handle_object_hit(head + 0x400);
        EXPECT_EQ(record_byte(head, 0x31), c.killed ? 255 : 1);
        EXPECT_EQ(record_byte(head + 0x400, 0x31), c.killed ? 255 : 1);
        if (c.killed) {
            // Bits 0, 6 and 7 go, as on a kill by damage, so the dead object can no longer be
            // struck.
            EXPECT_EQ(record_byte(head, 0x60), c.contact & 0x3E);
            EXPECT_EQ(record_byte(head, 0x02) & 0x08, 0x08);
            EXPECT_EQ(record_byte(head + 0x400, 0x02) & 0x08, 0) << "the single-record step leaves +0x02";
            EXPECT_EQ(record_word(head, 0x0A), c.hit_points) << "no damage is dealt";
            EXPECT_TRUE(queued_jobs().empty()) << "and nothing is scored";
            EXPECT_TRUE(queued_sounds().empty());
        }
    }
}

TEST_F(hit_damage_test, the_tally_counts_the_damage_into_the_striker_by_the_hit_mask_table)
{
    // A custom entry: players 2 and 3 together count for player index 3.
    put_damage_player(program, 0x06, 3);
    struct tally_case {
        uint8_t contact_2;
        uint16_t before;
        int player; // -1: no tally word changes
        uint16_t after;
    };
    // Bits 6 and 7 are both set in the first four, so the hit is tallied and its damage at two
    // players is 12: 100 + 12 = 112, and 0xFFF8 + 12 = 0x10004 leaves 4 in the word. The table
    // turns the hit mask into a player index: 1 gives 0, 4 gives 2.
    const tally_case cases[] = {
        {0xC4, 100, 2, 112},     // player 3
        {0xC6, 100, 3, 112},     // the table's own entry
        {0xC1, 0xFFF8, 0, 4},    // the word wraps
        {0xC0, 100, -1, 0},      // nobody struck
        {0x44, 100, -1, 0},      // not tallied
    };
    for (const tally_case& c : cases) {
        SCOPED_TRACE(int(c.contact_2));
        start();
        write_work_byte(player_count, 2);
        // All four words get the same start value, so the loop below also catches a count that
        // lands on the wrong player.
        for (uint32_t p = 0; p < 4; ++p)
            write_work_word(tally(p), c.before);
        // 200 hit points outlast the 12 of damage, so the tally is checked on a hurting hit.
        put_target(head, 200, 0xC1, c.contact_2);
        apply_hit_damage(head);
        for (uint32_t p = 0; p < 4; ++p)
            EXPECT_EQ(read_work_word(tally(p)), int(p) == c.player ? c.after : c.before) << "player index " << p;
    }
}

TEST_F(hit_damage_test, hit_points_by_player_count_take_the_first_word_for_none_and_clear_the_tally)
{
    // One word per player count from 1 up: count n reads the word at table + 2 * (n - 1), so 4
    // reads table + 6, which is 60. Count 0 shares the first word with 1 and must not read in
    // front of the table.
    constexpr uint32_t table = 0x0A0000;
    put_word(program, table, 30);
    put_word(program, table + 2, 40);
    put_word(program, table + 4, 50);
    put_word(program, table + 6, 60);
    struct count_case {
        uint8_t players;
        uint8_t contact_2;
        uint16_t points;
        bool tally_cleared;
    };
    // Bit 7 of +0x61 alone (0x80) leaves the tally as it is; with bit 6 set as well (0xC0) it is
    // cleared.
    const count_case cases[] = {{0, 0xC0, 30, true}, {1, 0xC0, 30, true}, {4, 0xC0, 60, true}, {2, 0x80, 40, false}};
    for (const count_case& c : cases) {
        SCOPED_TRACE(int(c.players));
        start();
        write_work_byte(player_count, c.players);
        for (uint32_t p = 0; p < 4; ++p)
            write_work_word(tally(p), 7);
        put_target(head, 0, 0, c.contact_2);
        set_hit_points_by_player_count(head, table);
        EXPECT_EQ(record_word(head, 0x0A), c.points);
        // The same value is kept at +0x62 as the initial hit points, against which the blink test
        // later measures what is left.
        EXPECT_EQ(record_word(head, 0x62), c.points);
        for (uint32_t p = 0; p < 4; ++p)
            EXPECT_EQ(read_work_word(tally(p)), c.tally_cleared ? 0 : 7);
    }
}

TEST_F(hit_damage_test, the_boss_ends_once_on_its_kill_mark)
{
    start();
    put_target(head, 0, 0, 0);
    put_record_byte(head, 0x31, 255);
    put_record_byte(head, 0x16, 0x04);
    write_work_byte(game_phase_step, 3);
    // The first call turns the mark 255 into 254, so the second finds no mark and must not step
    // the phase or queue the sounds again.
    finish_boss_on_kill_mark(head);
    finish_boss_on_kill_mark(head);
    EXPECT_EQ(record_byte(head, 0x13), 12);
    EXPECT_EQ(record_byte(head, 0x16), 0);
    EXPECT_EQ(record_byte(head, 0x31), 254);
    EXPECT_EQ(read_work_byte(game_phase_step), 4) << "the phase steps once";
    // This is the flag under which the damage steps kill the remaining objects that can be hurt
    // and struck.
    EXPECT_EQ(read_work_byte(object_flag_104317), 1);
    EXPECT_EQ(read_work_byte(stage_flag_104308), 1);
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{254, 9}));
}

// ---- The hit flash ----

struct flash_test : hit_damage_test {
    // A chain of four records: the head and the last part flash; part 1 has
    // +0x03 bit 7 (it blinks), part 2 +0x61 bit 4.
    static constexpr uint8_t colours[4] = {0xA3, 0x42, 0x61, 0xE0};
    void put_chain()
    {
        // +0x61 is 0x01, so each struck frame costs 2 of the 100 hit points. +0x62 is not written,
        // which keeps the blink out of tests that do not set it.
        put_target(head, 100, 0xC0, 0x01, 4);
        for (uint32_t k = 0; k < 4; ++k)
            put_record_byte(head + 0x80 * k, 0x19, colours[k]);
        put_record_byte(head + 0x80, 0x03, 0x80);
        put_record_byte(head + 0x100, 0x61, 0x10);
    }
    uint8_t colour(uint32_t k) { return record_byte(head + 0x80 * k, 0x19); }
    void frame(bool struck)
    {
        // Bit 0 is added to what the last frame left in +0x60, so the other contact bits carry
        // over from frame to frame.
        if (struck)
            put_record_byte(head, 0x60, uint8_t(record_byte(head, 0x60) | 1));
        apply_hit_damage(head);
    }
};

TEST_F(flash_test, overlapping_flashes_give_back_the_colour_from_before_the_first)
{
    start();
    put_chain();
    frame(true);
    EXPECT_EQ(colour(0), 0xBD);
    EXPECT_EQ(colour(1), 0x42) << "+0x03 bit 7: left alone";
    EXPECT_EQ(colour(2), 0x61) << "+0x61 bit 4: left alone";
    EXPECT_EQ(colour(3), 0xFD);
    frame(true);
    // Saving again here would store the flash colour 0xBD, and the object would stay in it once
    // the flash was over.
    EXPECT_EQ(record_byte(head, 0x0E), 0xA3) << "the second flash saves nothing";
    EXPECT_EQ(record_byte(head + 0x180, 0x0E), 0xE0);
    frame(false);
    EXPECT_EQ(colour(0), 0xBD) << "the flash lasts two frames without a hit";
    frame(false);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(colour(k), colours[k]) << "record " << k;
    EXPECT_EQ(record_byte(head, 0x2F), 0) << "no initial hit points: no blink test";
}

TEST_F(flash_test, a_hit_without_flash_leaves_the_colours)
{
    start();
    put_chain();
    // On a part, bit 4 spares that part alone. On the head it stops the flash of the whole chain,
    // so the last part keeps 0xE0 too and no countdown starts.
    put_record_byte(head, 0x61, 0x11);
    frame(true);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(colour(k), colours[k]);
    EXPECT_EQ(record_byte(head, 0x2F), 0);
}

TEST_F(flash_test, at_the_flash_end_a_low_object_blinks_in_colour_30_by_its_pattern)
{
    start();
    put_chain();
    put_record_word(head, 0x62, 800); // 100 of 800: level 1, which blinks on frames 1, 17, ...
    frame(true);
    // The hit took 2, and 98 * 8 / 800 rounds down to level 0. Back at 100 the level is 800 / 800
    // = 1, the one this test is about.
    put_record_word(head, 0x0A, 100);
    // The low four bits of the frame count are 1, which is on the pattern of level 1; the 2
    // written further down is off it.
    write_work_word(vblank_count, 0x0111);
    frame(false);
    // The second frame without a hit ends the flash and runs the blink test in the same step, so
    // the head goes from 0xBD straight to 0xA0 | 30 = 0xBE.
    frame(false);
    EXPECT_EQ(colour(0), 0xBE) << "colour 30 over the saved colour";
    EXPECT_EQ(colour(3), 0xFE);
    EXPECT_EQ(colour(1), 0x42);
    EXPECT_EQ(record_byte(head, 0x2F), 1) << "the test runs again next frame";
    write_work_word(vblank_count, 0x0112);
    frame(false);
    EXPECT_EQ(colour(0), 0xA3) << "off the pattern: the saved colour";
    EXPECT_EQ(record_byte(head, 0x2F), 1);
}

TEST_F(hit_damage_test, the_blink_test_reads_the_pattern_of_the_hit_point_level_at_the_frame_bit)
{
    struct level_case {
        const char* name;
        uint16_t hit_points;
        uint16_t initial;
        uint8_t type_state;
        uint8_t frame;
        bool due;
        bool tested;
    };
    // The level is hit points * 8 / initial hit points, rounded down: 40 * 8 / 40 = 8, 5 * 8 / 40
    // = 1, and 4 * 8 / 40 = 0. It picks a pattern, and the low four bits of the frame count pick
    // the bit in it. An initial 0 cannot be divided by, so that case must come out as not due.
    const level_case cases[] = {
        {"full hit points: level 8 on frame 8", 40, 40, 1, 8, true, true},
        {"level 8 off its frame", 40, 40, 1, 9, false, true},
        {"the frame bit is the low nibble", 40, 40, 1, 0x28, true, true},
        {"an eighth: level 1", 5, 40, 1, 1, true, true},
        {"just below an eighth: level 0", 4, 40, 1, 0, true, true},
        // 0x4001 × 8 / 2 = 0x10004: the level is the low word of 0x20008.
        {"a quotient above 0xFFFF: level 8", 0x4001, 2, 1, 8, true, true},
        {"and not the quotient's low word 4", 0x4001, 2, 1, 4, false, true},
        {"no initial hit points", 40, 0, 1, 8, false, false},
        {"the kill mark", 40, 40, 255, 8, false, false},
    };
    for (const level_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        put_target(head, c.hit_points, 0, 0);
        put_record_word(head, 0x62, c.initial);
        put_record_byte(head, 0x31, c.type_state);
        put_record_byte(head, 0x2F, 0);
        // The 3 in the upper byte must have no effect on the result.
        write_work_word(vblank_count, uint16_t(0x0300 | c.frame));
        EXPECT_EQ(damage_flash_due(head), c.due);
        // The test leaves 1 here whether the blink is due or not, which makes it run again on the
        // next frame. Where there is nothing to test, the byte stays 0.
        EXPECT_EQ(record_byte(head, 0x2F), c.tested ? 1 : 0);
    }
}

} // namespace
