// Aiming, attack and facing routines: the attack choice by the aim angle,
// the eight-record enemy's aiming, close attack and target cycle, the
// retarget countdown with and without live players, the facing rules, the
// random countdown by difficulty and the arming of an attack record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/aiming.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/tests/object_damage/damage_stand_ins.h"

namespace {

// Records lie 0x80 apart, so the leader's group of eight runs from 0x180400 to 0x180780, and
// leader + 0x400 is the first record past it.
constexpr uint32_t leader = 0x180400;
constexpr uint32_t player = player_heads[0];
constexpr uint16_t leader_x = 200, leader_y = 100;

// Order matters in the tests built on this: put_aim edits the program image and has to run before
// start() loads it, while the record helpers write work RAM and come after start().
struct aiming_test : damage_test {
    // The delta from the leader's box centre to the player's that gives the
    // angle, with the angle table's entry for it (index 16 × 3 + 5).
    struct delta {
        int16_t dx;
        int16_t dy;
    };
    // The table entry holds only an angle from 0 to 64; the signs of dx and dy choose the
    // quadrant. The magnitudes stay 6 and 10, so one entry serves all four quadrants. For angle
    // 100, t is 128 - 100 = 28 with delta (6, -10); for 208, t is 256 - 208 = 48 with delta (-6,
    // 10).
    delta put_aim(uint8_t angle)
    {
        uint8_t t;
        delta d;
        if (angle <= 64) {
            t = angle;
            d = {6, 10};
        } else if (angle < 128) {
            t = uint8_t(128 - angle);
            d = {6, -10};
        } else if (angle <= 192) {
            // 128 itself belongs to this branch and gives t = 0, so t stays within 0 to 64 in
            // every branch.
            t = uint8_t(angle - 128);
            d = {-6, -10};
        } else {
            t = uint8_t(256 - angle);
            d = {-6, 10};
        }
        put_bytes(program, angle_table_address + 16 * 3 + 5, {t});
        return d;
    }
    // The leader and seven parts; the player live and strikable at the delta.
    void put_enemy_and_player(delta d)
    {
        put_head(leader, 0x81, 8, 9);
        put_box(leader, leader_x, leader_y, 8, 8);
        // The box centre and the position are separate fields, and both get the same point so that
        // the delta holds whichever one a routine measures from.
        put_position(leader, int16_t(leader_x), int16_t(leader_y));
        // Target numbers count from 1, with 0 for no target; 1 is player_heads[0], the record
        // placed below.
        put_record_byte(leader, 0x12, 1);
        put_box_record(player, 0x40, uint16_t(leader_x + d.dx), uint16_t(leader_y + d.dy), 6, 21);
    }
    // Bit 5 of the number the next draw gives, the generator left as it was.
    bool next_draw_bit_5()
    {
        // A draw changes both seeds and the result cell, so all three are saved here and put back
        // below. Each peek then starts from the same state, and the real draw can still give the
        // number that was seen.
        uint16_t game_seed = read_work_word(game_random_seed), seed = read_work_word(random_seed);
        uint32_t result = *cell(cell_result);
        bool bit = (draw_random_number(cell(cell_result)) & 0x20) != 0;
        write_work_word(game_random_seed, game_seed);
        write_work_word(random_seed, seed);
        *cell(cell_result) = result;
        return bit;
    }
    // Moves the frame count until the next draw's bit 5 is the one wanted.
    void make_next_draw_bit_5(bool wanted)
    {
        // The condition is tested before the first write, so the present frame count is kept if it
        // already gives the wanted bit. After that, counts 0, 1, 2 and so on are tried. Call this
        // last before the routine under test, since a change to the seeds or the count would spoil
        // the prediction.
        for (uint16_t frame = 0; next_draw_bit_5() != wanted; ++frame)
            write_work_word(vblank_count, frame);
    }
    // Reads one byte from each of the eight records, by default the direction at +0x26. The
    // turning test passes 0x16 to collect the flag bytes in the same way.
    std::vector<uint8_t> angles_of_eight(uint32_t field = 0x26)
    {
        std::vector<uint8_t> angles;
        for (uint32_t k = 0; k < 8; ++k)
            angles.push_back(record_byte(leader + 0x80 * k, field));
        return angles;
    }
};

// Angles 48 to 79 turn right and 176 to 207 turn left, bands of 32 around 64 and 192. Outside them
// the leader attacks, except that variant 2 with bit 5 of the draw clear walks away instead.
TEST_F(aiming_test, the_attack_choice_turns_toward_a_player_to_the_side_else_attacks)
{
    enum outcome { turn_right, turn_left, aimed_attack, walk_away, walk_raised };
    struct choice_case {
        uint8_t angle;
        uint8_t variant;
        bool draw_bit_5;
        bool raised;
        outcome expected;
    };
    // The first eight rows sit on both sides of each band edge, such as 47 and 48 or 79 and 80.
    // The last four hold the angle at 128 and change the variant, the draw and the raised flag.
    const choice_case cases[] = {
        {48, 0, false, false, turn_right},   {79, 0, false, false, turn_right},
        {47, 0, false, false, aimed_attack}, {80, 0, false, false, aimed_attack},
        {176, 0, false, false, turn_left},   {207, 0, false, false, turn_left},
        {175, 0, false, false, aimed_attack}, {208, 0, false, false, aimed_attack},
        {128, 0, false, false, aimed_attack}, {128, 2, true, false, aimed_attack},
        {128, 2, false, false, walk_away},   {128, 2, false, true, walk_raised},
    };
    for (const choice_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " variant " + std::to_string(c.variant));
        program = projectile_damage_data();
        delta d = put_aim(c.angle);
        start();
        write_work_byte(difficulty_rank, 9);
        put_enemy_and_player(d);
        put_record_byte(leader, 0x41, c.variant);
        put_record_byte(leader, 0x03, c.raised ? 0x20 : 0x00);
        // Nonzero starting values make each outcome visible: a turn must leave +0x73 at 5, a walk
        // must clear +0x73 and +0x78, and only the raised walk may clear +0x2B.
        put_record_byte(leader, 0x2B, 1);
        put_record_byte(leader, 0x73, 5);
        put_record_word(leader, 0x78, 0x0300);
        if (c.variant == 2)
            make_next_draw_bit_5(c.draw_bit_5);
        pick_attack_mode_toward_player(leader);
        // The measured angle is stored whatever the choice, so a wrong table entry or quadrant
        // shows here before the outcome is checked.
        EXPECT_EQ(record_byte(leader, 0x28), c.angle);
        switch (c.expected) {
        case turn_right:
        case turn_left:
            EXPECT_EQ(damage_stand_ins.calls,
                      (std::vector<damage_call>{
                          {"set_direction_of_eight_parts", leader, c.expected == turn_right ? 64u : 192u}}));
            EXPECT_EQ(record_byte(leader, 0x73), 5) << "the mode goes on";
            break;
        case aimed_attack:
            EXPECT_EQ(record_long(leader, 0x48), 0x015300u);
            EXPECT_EQ(record_byte(leader, 0x75), 6 + 2);
            EXPECT_EQ(record_byte(leader, 0x2A), 2);
            EXPECT_EQ(record_byte(leader, 0x13), 3);
            // aim_parts_at_target_player: the player on another level turns all eight.
            EXPECT_EQ(angles_of_eight(), std::vector<uint8_t>(8, c.angle));
            EXPECT_EQ(record_byte(leader, 0x73), 2) << "state 1, then one on";
            EXPECT_EQ(record_byte(leader, 0x39), 0x10);
            break;
        case walk_away:
        case walk_raised:
            // Both walks share the cleared state and word; bit 5 of +0x03 selects mode 9 with the
            // facing cleared, rather than mode 5 with the facing kept.
            EXPECT_EQ(record_byte(leader, 0x2A), c.expected == walk_raised ? 9 : 5);
            EXPECT_EQ(record_byte(leader, 0x2B), c.expected == walk_raised ? 0 : 1);
            EXPECT_EQ(record_byte(leader, 0x73), 0);
            EXPECT_EQ(record_word(leader, 0x78), 0);
            break;
        }
    }
}

TEST_F(aiming_test, a_target_on_the_same_level_ready_for_it_gets_the_close_attack)
{
    delta d = put_aim(128);
    start();
    put_enemy_and_player(d);
    // This byte puts the player on the leader's level. The aimed attack cases leave it unset and
    // so take the other path, with +0x48 at 0x015300 and mode 2 instead of 0x01531C and mode 3.
    put_record_byte(player, 0x23, 0x01);
    put_record_byte(leader, 0x16, 0x04);
    put_record_byte(leader, 0x39, 0x13);
    aim_parts_at_target_player(leader);
    EXPECT_EQ(record_long(leader, 0x48), 0x01531Cu);
    EXPECT_EQ(record_byte(leader, 0x13), 4);
    EXPECT_EQ(record_byte(leader, 0x16), 0);
    EXPECT_EQ(record_byte(leader, 0x2A), 3);
    EXPECT_EQ(record_byte(leader, 0x73), 1);
    EXPECT_EQ(record_byte(leader, 0x39), 0);
    EXPECT_EQ(damage_call_names(), std::vector<std::string>{"face_eight_parts_toward_target"});
}

TEST_F(aiming_test, a_target_gone_or_unhittable_moves_the_pattern_on)
{
    // The arguments are the rank, the countdown after the last attack and the countdown between
    // attacks. With attacks left, rank 3 therefore gives 17 and not 40.
    put_attack_pattern_countdowns(program, 3, 40, 17);
    struct gone_case {
        const char* name;
        uint8_t number;
        uint8_t status;
        uint8_t contact;
    };
    // Each row breaks one condition and keeps the other two good, so a row fails if its own check
    // is dropped.
    const gone_case cases[] = {{"not live", 1, 0, 0x40}, {"cannot be hit", 1, 1, 0x80}, {"no target", 0, 1, 0x40}};
    for (const gone_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        write_work_byte(difficulty_rank, 3);
        // No put_aim is needed: the target is turned down before any facing, as the empty call
        // list below confirms.
        put_enemy_and_player({0, -10});
        put_record_byte(player, 0x02, c.status);
        put_record_byte(player, 0x60, c.contact);
        put_record_byte(leader, 0x12, c.number);
        put_record_byte(leader, 0x75, 3);
        aim_parts_at_target_player(leader);
        EXPECT_EQ(record_byte(leader, 0x75), 2);
        EXPECT_EQ(record_byte(leader, 0x12), c.number + 1);
        EXPECT_EQ(record_byte(leader, 0x74), 17);
        EXPECT_EQ(record_byte(leader, 0x73), 1);
        EXPECT_TRUE(damage_stand_ins.calls.empty());
    }
}

// The target goes 1, 2, 3, 4 and back to 1, and 0 also leads to 1. The count of attacks left is
// judged before it is lowered: with 1 left the pattern still goes on with the short countdown, and
// only 0 ends it with the long one and mode 1.
TEST_F(aiming_test, the_pattern_cycles_the_four_players_and_ends_with_its_last_attack)
{
    put_attack_pattern_countdowns(program, 0, 60, 20);
    put_attack_pattern_countdowns(program, 5, 45, 15);
    struct cycle_case {
        uint8_t rank;
        uint8_t target;
        uint8_t attacks_left;
        uint8_t next_target;
        uint8_t countdown;
        uint8_t mode;
        uint8_t state;
    };
    const cycle_case cases[] = {
        {0, 4, 2, 1, 20, 7, 1}, {0, 0, 2, 1, 20, 7, 1}, {5, 2, 1, 3, 15, 7, 1},
        {0, 3, 0, 4, 60, 1, 0}, {5, 1, 0, 2, 45, 1, 0},
    };
    for (const cycle_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " with " + std::to_string(c.attacks_left) + " left");
        start();
        write_work_byte(difficulty_rank, c.rank);
        put_record_byte(leader, 0x12, c.target);
        put_record_byte(leader, 0x75, c.attacks_left);
        // Mode 7 and state 4 differ from what an ending writes (1 and 0), so the rows can tell a
        // kept mode from a reset one.
        put_record_byte(leader, 0x2A, 7);
        put_record_byte(leader, 0x73, 4);
        cycle_attack_pattern(leader);
        EXPECT_EQ(record_byte(leader, 0x12), c.next_target);
        EXPECT_EQ(record_byte(leader, 0x74), c.countdown);
        EXPECT_EQ(record_byte(leader, 0x2A), c.mode);
        EXPECT_EQ(record_byte(leader, 0x73), c.state);
    }
}

TEST_F(aiming_test, turning_the_eight_records_marks_each_direction_change)
{
    delta d = put_aim(100);
    start();
    put_enemy_and_player(d);
    // The eighth record (7 × 0x80 = 0x380) already has a flag set. It must end as 4 | 1 = 5, which
    // shows that the change mark is added to the byte and does not replace it.
    put_record_byte(leader + 0x380, 0x16, 0x04);
    put_record_byte(leader + 0x400, 0x26, 0x11);
    turn_eight_parts_toward_target(leader, leader, player);
    EXPECT_EQ(angles_of_eight(), std::vector<uint8_t>(8, 100));
    std::vector<uint8_t> flags = angles_of_eight(0x16);
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 5}));
    EXPECT_EQ(record_byte(leader + 0x400, 0x26), 0x11) << "the ninth record is not a part";
}

// ---- Retargeting and facing ----

constexpr uint32_t caller_target = 0x180C00;

// Fixture for a walker at x 300 whose first part, at leader + 0x80, holds the armed word at +0x74.
// The direction registers and the state are filled with recognisable values, so a routine that
// should leave them alone can be caught writing them.
struct retarget_test : aiming_test {
    void put_walker(uint8_t countdown, uint16_t armed)
    {
        put_head(leader, 0x81, 2, 9);
        put_position(leader, 300, 100);
        put_record_byte(leader, 0x72, countdown);
        put_record_byte(leader, 0x73, 6);
        put_record_word(leader + 0x80, 0x74, armed);
        // This record is to the right of the walker with high nibble 0xB, the opposite of the live
        // player the tests place at x 100 with 0x70. Using it by mistake would change both the
        // direction and the facing.
        put_position(caller_target, 350, 100);
        put_record_byte(caller_target, 0x03, 0xB0);
        // The board's target register: no routine has put a record there.
        register_file.cell[8] = 0;
        *cell(cell_direction) = 0x12345678;
        *cell(cell_direction_bits) = 0x99;
    }
    // Player p (0-3) live and touchable at x, with +0x03.
    void put_live_player(uint32_t p, int16_t x, uint8_t status_2)
    {
        put_record_byte(player_heads[p], 0x02, 1);
        put_record_byte(player_heads[p], 0x60, 0x80);
        put_record_byte(player_heads[p], 0x03, status_2);
        put_position(player_heads[p], x, 100);
    }
};

TEST_F(retarget_test, without_a_live_player_nothing_happens)
{
    start();
    // A countdown of 1 would run out on this call, so its staying at 1 shows that the search for a
    // live player comes before the counting.
    put_walker(1, 1);
    retarget_on_countdown(leader);
    EXPECT_EQ(record_byte(leader, 0x72), 1) << "the countdown waits";
    EXPECT_EQ(record_byte(leader, 0x73), 6);
    EXPECT_TRUE(damage_stand_ins.calls.empty());
    EXPECT_EQ(*cell(cell_direction), 0x12345678u);
}

TEST_F(retarget_test, a_running_countdown_only_counts)
{
    start();
    put_walker(5, 1);
    put_live_player(2, 100, 0x70);
    retarget_on_countdown(leader);
    EXPECT_EQ(record_byte(leader, 0x72), 4);
    EXPECT_EQ(record_byte(leader, 0x73), 6);
    EXPECT_TRUE(damage_stand_ins.calls.empty());
}

TEST_F(retarget_test, when_the_countdown_runs_out_the_picked_player_gives_direction_and_facing)
{
    // 1 and 0 both count as run out; a countdown of 0 must not wrap to 255 and start a long wait.
    for (uint8_t countdown : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(countdown));
        start();
        put_walker(countdown, 1);
        put_live_player(2, 100, 0x70); // the only live player: left of the walker
        retarget_on_countdown(leader);
        EXPECT_EQ(record_byte(leader, 0x72), 0);
        EXPECT_EQ(damage_call_names(), std::vector<std::string>{"set_random_countdown_16_to_64"});
        // Only the low byte of the register is replaced: 0x70 gives 7, and 0x12345678 becomes
        // 0x12345607.
        EXPECT_EQ(*cell(cell_direction), 0x12345607u) << "the high nibble of +0x03 in the low byte";
        EXPECT_EQ(*cell(cell_direction_bits), 3u);
        EXPECT_EQ(record_byte(leader, 0x2B), 1) << "facing the player on the left";
        EXPECT_EQ(record_byte(leader, 0x73), 0);
    }
}

TEST_F(retarget_test, a_blocked_choice_reads_no_target_and_leaves_the_direction_registers)
{
    struct blocked_case {
        const char* name;
        uint8_t scroll;
        uint16_t armed;
        int16_t x;
        uint8_t facing;
        uint8_t part_state;
    };
    // The walker faces by the scroll, or by the screen half once it leaves.
    const blocked_case cases[] = {{"scrolling back", 0x80, 1, 300, 1, 0},
                                  {"the part unarmed, right half", 0, 0, 300, 0, 1},
                                  {"the part unarmed, left half", 0, 0, 287, 1, 1}};
    for (const blocked_case& c : cases) {
        // 0 and 1 run out and choose a facing, while 2 only counts down to 1 and must leave
        // everything else alone.
        for (uint8_t countdown : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
            SCOPED_TRACE(std::string(c.name) + " countdown " + std::to_string(countdown));
            start();
            write_work_byte(scroll_direction_104302, c.scroll);
            put_walker(countdown, c.armed);
            // 7 is neither facing, so it survives only if nothing writes the byte.
            put_record_byte(leader, 0x2B, 7);
            // Has to follow put_walker, which places the walker at x 300.
            put_position(leader, c.x, 100);
            put_live_player(2, 100, 0x70);
            retarget_on_countdown(leader);
            EXPECT_EQ(*cell(cell_direction), 0x12345678u);
            EXPECT_EQ(*cell(cell_direction_bits), 0x99u);
            if (countdown == 2) {
                EXPECT_EQ(record_byte(leader, 0x72), 1);
                EXPECT_EQ(record_byte(leader, 0x2B), 7);
                EXPECT_EQ(record_byte(leader, 0x73), 6);
                EXPECT_TRUE(damage_stand_ins.calls.empty());
                continue;
            }
            EXPECT_EQ(damage_call_names(), std::vector<std::string>{"set_random_countdown_16_to_64"});
            EXPECT_EQ(record_byte(leader, 0x2B), c.facing);
            EXPECT_EQ(record_byte(leader, 0x73), 0);
            EXPECT_EQ(record_byte(leader + 0x80, 0x73), c.part_state);
        }
    }
}

// The scroll outranks the target: in the first row the target is on the right and the walker still
// faces left. An armed part makes it face the target, with equal x counting as right. An unarmed
// one makes it face by the screen half, split at 288, and puts the part in state 1. A part already
// in state 1 keeps the facing as it is.
TEST_F(retarget_test, the_facing_rules_by_the_first_part)
{
    struct facing_case {
        const char* name;
        uint8_t scroll;
        uint8_t part_state;
        uint16_t armed;
        int16_t object_x;
        int16_t target_x;
        uint8_t facing;
        uint8_t part_state_after;
    };
    const facing_case cases[] = {
        {"scrolling back faces left", 0x80, 0, 1, 100, 200, 1, 0},
        {"armed: toward a target on the left", 0, 0, 1, 200, 199, 1, 0},
        {"armed: toward a target on the right", 0, 0, 1, 200, 200, 0, 0},
        {"unarmed: left of 288 faces left", 0, 0, 0, 287, 0, 1, 1},
        {"unarmed: from 288 faces right", 0, 0, 0, 288, 0, 0, 1},
        {"the part in state 1 leaves the facing", 0, 1, 1, 200, 100, 7, 1},
    };
    for (const facing_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        write_work_byte(scroll_direction_104302, c.scroll);
        put_walker(0, c.armed);
        put_record_byte(leader + 0x80, 0x73, c.part_state);
        put_record_byte(leader, 0x2B, 7);
        put_position(leader, c.object_x, 100);
        put_position(caller_target, c.target_x, 100);
        choose_facing_toward_target(leader, caller_target);
        EXPECT_EQ(record_byte(leader, 0x2B), c.facing);
        EXPECT_EQ(record_byte(leader + 0x80, 0x73), c.part_state_after);
        EXPECT_EQ(record_byte(leader, 0x73), 0) << "the object's state is cleared in every case";
    }
}

// The step is taken only when the facing changes and y is at least 88. Facing 0 adds 16 to x and a
// nonzero facing subtracts 16, so 2 moves like 1. At y 87 the facing is still stored but x stays
// at 200.
TEST_F(aiming_test, a_new_facing_steps_16_pixels_from_height_88)
{
    struct step_case {
        uint8_t facing_before;
        uint8_t facing;
        int16_t y;
        int16_t x_after;
    };
    const step_case cases[] = {{0, 0, 100, 200}, {0, 1, 88, 184}, {1, 0, 88, 216}, {0, 2, 100, 184}, {0, 1, 87, 200}};
    for (const step_case& c : cases) {
        start();
        put_position(leader, 200, c.y);
        put_record_byte(leader, 0x2B, c.facing_before);
        face_and_step_0292a6(c.facing, leader);
        EXPECT_EQ(record_byte(leader, 0x2B), c.facing);
        EXPECT_EQ(int16_t(record_word(leader, 0x50)), c.x_after);
    }
}

// The expected values follow 23 - (rank & 15): rank 5 gives 18, rank 15 gives 8, and rank 16 is
// back at 23. The draw advances the seed even though these results depend on the rank alone.
TEST_F(aiming_test, the_random_countdown_by_difficulty_runs_from_23_down_to_8)
{
    struct rank_case {
        uint8_t rank;
        uint8_t countdown;
    };
    for (const rank_case& c : {rank_case{0, 23}, rank_case{15, 8}, rank_case{16, 23}, rank_case{5, 18}}) {
        start();
        write_work_byte(difficulty_rank, c.rank);
        uint16_t seed = read_work_word(game_random_seed);
        *cell(cell_result) = 0x00AB12CD; // bits 8-15 take part in the draw
        set_random_countdown_by_difficulty(leader);
        EXPECT_EQ(record_byte(leader, 0x32), c.countdown);
        EXPECT_NE(read_work_word(game_random_seed), seed) << "the generator advances";
        EXPECT_EQ(*cell(cell_result) & 0xFF, 0u);
        // The high word of the result cell has to survive, since the routine may change only the
        // low word.
        EXPECT_EQ(*cell(cell_result) >> 16, 0x00ABu);
    }
}

TEST_F(aiming_test, the_facing_setters_turn_all_eight_records)
{
    start();
    put_head(leader, 0x81, 8, 9);
    // Nine records are filled, one more than the group, so that a loop running too far would
    // overwrite the ninth 0x33.
    for (uint32_t k = 0; k < 9; ++k)
        put_record_byte(leader + 0x80 * k, 0x26, 0x33);
    set_facing_byte(1, leader);
    EXPECT_EQ(record_byte(leader, 0x2B), 1);
    EXPECT_EQ(angles_of_eight(), std::vector<uint8_t>(8, 64));
    EXPECT_EQ(record_byte(leader + 0x400, 0x26), 0x33);

    struct walk_case {
        uint8_t angle;
        uint8_t facing;
        uint8_t angle_after;
    };
    // With facing 1 the direction 64 is mirrored to 256 - 64 = 192. With facing 0 it stays, and
    // 100 is left alone even with facing 1. The facing byte ends at 0 in all three cases.
    for (const walk_case& c : {walk_case{64, 1, 192}, walk_case{64, 0, 64}, walk_case{100, 1, 100}}) {
        start();
        put_head(leader, 0x81, 8, 9);
        for (uint32_t k = 0; k < 8; ++k)
            put_record_byte(leader + 0x80 * k, 0x26, c.angle);
        put_record_byte(leader, 0x2B, c.facing);
        put_record_byte(leader, 0x73, 4);
        put_record_byte(leader, 0x16, 0x04);
        put_record_word(leader, 0x7C, 0x0123);
        start_walk_mode_2(leader);
        EXPECT_EQ(record_byte(leader, 0x2A), 2);
        EXPECT_EQ(record_byte(leader, 0x73), 0);
        EXPECT_EQ(record_word(leader, 0x7C), 0);
        EXPECT_EQ(record_byte(leader, 0x13), 3);
        EXPECT_EQ(record_byte(leader, 0x16), 0);
        EXPECT_EQ(angles_of_eight(), std::vector<uint8_t>(8, c.angle_after));
        EXPECT_EQ(record_byte(leader, 0x2B), 0);
    }
}

TEST_F(aiming_test, arming_an_attack_record_takes_the_ranks_countdown_and_value)
{
    constexpr uint32_t attack = 0x0A3000, countdowns = 0x0A3100, values = 0x0A3200;
    put_attack_record(program, attack, countdowns, values);
    // Countdowns are two bytes apart and values one byte apart. Rank 2 reads countdown offset 4,
    // which is 12, and value offset 2, which is 22; the 0xEE filler would show up if the countdown
    // index were not doubled.
    put_bytes(program, countdowns, {10, 0xEE, 11, 0xEE, 12, 0xEE, 13, 0xEE});
    put_bytes(program, values, {20, 21, 22, 23});
    start();
    write_work_byte(difficulty_rank, 2);
    uint32_t part = leader + 0x80;
    arm_part_attack_record(part, attack);
    EXPECT_EQ(record_byte(part, 0x37), 12);
    EXPECT_EQ(record_byte(part, 0x38), 22);
    EXPECT_EQ(record_byte(part, 0x36), 1);
}

} // namespace
