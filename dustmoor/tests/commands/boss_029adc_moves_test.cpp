// Choosing the next move (mode 1), the volley and the aimed attack (modes 2
// and 3), the walks and the leap attack (modes 4, 14 and 11), and the jumps,
// climb, drop and landing (modes 5 to 10).
#include "dustmoor/tests/commands/boss_029adc_fixture.h"

#include "dustmoor/objects/object_maths.h"

namespace {

using moves_029adc = boss_029adc_test;

// Player n far from the boss (out of the 40-pixel reach), on the ground
// layer or the raised floor.
void put_far_player(boss_029adc_test& t, uint32_t n, int16_t x, bool raised_floor)
{
    // y 16 is the height the ground tests give the boss, so the distance in x alone keeps the
    // player out of reach.
    t.put_player(n, x, 16);
    put_record_byte(player_heads[n - 1], 0x03, raised_floor ? 0x20 : 0x10);
}

// Fills the first rider shot slot. Bit 7 of +0x02 marks it as in use, so a test drops the shot by
// clearing that byte, and the shot otherwise stays for the following calls.
void put_shot(int16_t x, int16_t y)
{
    put_record_byte(rider_shot_slots, 0x02, 0x80);
    put_record_word(rider_shot_slots, 0x50, uint16_t(x));
    put_record_word(rider_shot_slots, 0x54, uint16_t(y));
}

// The choice takes two calls: the first leaves mode 1 in state 1, the second turns the boss and
// starts the leap. At x -8 the boss ends facing right, since the leap takes x as signed.
TEST_F(moves_029adc, off_screen_the_ground_choice_turns_to_the_centre_and_leaps)
{
    start_029adc();
    const struct {
        int16_t x;
        uint8_t facing;
    } rows[] = {{100, 0}, {420, 1}, {-8, 0}};
    for (const auto& r : rows) {
        put_029adc(r.x, 16, 1, 0);
        set(0x26, 0);
        run();
        ASSERT_EQ(state(), 1) << r.x;
        run();
        EXPECT_EQ(mode(), 11) << r.x;
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(byte(0x2B), r.facing) << r.x;
        // 0x380 is 7 * 0x80, so this is the eighth and last record of the boss.
        EXPECT_EQ(record_byte(boss + 0x380, 0x26), 64);
    }
}

// The low three bits of the draw choose: 0 and 1 stay in mode 1 at state 2, 2 and 3 walk, 4 and 5
// volley, 6 and 7 jump. The last two rows show that higher bits are ignored: 0x09 & 7 = 1 and 0xFA
// & 7 = 2.
TEST_F(moves_029adc, a_near_player_picks_by_the_draw_with_seed_0_then_4)
{
    start_029adc();
    const struct {
        uint16_t drawn;
        uint8_t mode, state;
    } rows[] = {{0x0000, 1, 2}, {0x0001, 1, 2}, {0x0002, 4, 0}, {0x0003, 4, 0}, {0x0004, 2, 0},
                {0x0005, 2, 0}, {0x0006, 5, 0}, {0x0007, 5, 0}, {0x0009, 1, 2}, {0x00FA, 4, 0}};
    for (const auto& r : rows) {
        // States 0 and 1 must both look for a near player first and give the same choice.
        for (uint8_t start_state : {0, 1}) {
            put_029adc(250, 16, 1, start_state);
            put_player(1, 260, 20);
            stand_ins.draw_seeds.clear();
            *cell(cell_result) = 0x1234ABCD;
            // The second number serves a further draw in the same call, if the chosen path makes
            // one. What is not used is cleared below, so that it cannot become the next row's
            // first draw.
            draws({r.drawn, 0x5500});
            run();
            EXPECT_EQ(mode(), r.mode) << r.drawn;
            EXPECT_EQ(state(), r.state) << r.drawn;
            ASSERT_GE(stand_ins.draw_seeds.size(), 1u);
            // The cell was filled with 0x1234ABCD, so its high byte held 0xAB and a 0 here proves
            // that the seed was written before the draw.
            EXPECT_EQ(stand_ins.draw_seeds[0], 0) << "seeds 0 and 4 clear the cell's high byte";
            stand_ins.draws.clear();
        }
    }
}

// Here four bits count instead of three: 0 to 7 drop and 8 to 15 walk. 0x10 and 0x17 fold back to
// 0 and 7, and 0x18 to 8.
TEST_F(moves_029adc, on_the_raised_floor_a_near_player_gives_the_walk_from_8_to_15_and_the_drop_below)
{
    start_029adc();
    const struct {
        uint16_t drawn;
        uint8_t mode;
    } rows[] = {{0x0000, 9}, {0x0007, 9}, {0x0008, 4}, {0x000F, 4}, {0x0010, 9}, {0x0017, 9}, {0x0018, 4}};
    for (const auto& r : rows) {
        for (uint8_t start_state : {0, 1}) {
            stand_ins.cells.clear();
            put_029adc(250, 80, 1, start_state);
            set(0x41, 2);
            set(0x2B, 1);
            floor_cell(200, 300, 80, uint16_t(raised_bit | 1));
            put_player(1, 260, 84);
            draws({r.drawn, 0x5500});
            run();
            EXPECT_EQ(mode(), r.mode) << r.drawn << " in state " << int(start_state);
            EXPECT_EQ(state(), 0);
            // The drop turns the boss to the centre. It stands at 250, left of 256, so the facing
            // must change from the 1 set above to 0.
            if (r.mode == 9) {
                EXPECT_EQ(byte(0x2B), 0) << r.drawn;
            }
            stand_ins.draws.clear();
        }
    }
}

// With a shot near, the target's layer decides. A target on the raised floor leaves the choice to
// the draw, and a target on the ground layer gives mode 3 without needing one.
TEST_F(moves_029adc, a_target_on_the_raised_floor_never_gives_the_aimed_attack)
{
    start_029adc();
    for (uint16_t drawn : {0x0000, 0x0004, 0x0005, 0x0007}) {
        put_029adc(250, 16, 1, 0);
        put_far_player(*this, 1, 380, true);
        put_shot(250, 40); // above the centre: +0x40 = 1
        set(0x74, 0);
        draws({drawn});
        run();
        // The split is uneven: draws 0 and 4 give the volley, 5 and 7 the jump, taking the low
        // three bits.
        EXPECT_EQ(mode(), (drawn & 7) < 5 ? 2 : 5) << drawn;
        EXPECT_EQ(byte(0x40), 1);
    }
    // On the ground layer the same shot starts the aimed attack.
    put_029adc(250, 16, 1, 0);
    put_far_player(*this, 1, 380, false);
    set(0x74, 0);
    run();
    EXPECT_EQ(mode(), 3);
}

// The reach is half open on both axes, from -56 to 55. +0x40 records the side by y alone: 0 for a
// shot below the centre, 1 for one level with it or above.
TEST_F(moves_029adc, a_shot_56_pixels_left_or_below_counts_and_56_right_or_above_does_not)
{
    start_029adc();
    put_029adc(250, 100, 1, 0);
    const struct {
        int16_t dx, dy;
        bool near;
        uint8_t side;
    } rows[] = {{-56, 0, true, 1}, {55, 0, true, 1}, {56, 0, false, 9}, {0, -56, true, 0},
                {0, -1, true, 0},  {0, 55, true, 1}, {0, 56, false, 9}};
    for (const auto& r : rows) {
        set(0x40, 9);
        // The 9 put in +0x40 must survive a miss, so a caller may read that byte only after a true
        // result.
        put_shot(int16_t(250 + r.dx), int16_t(100 + r.dy));
        EXPECT_EQ(is_player_shot_near(boss), r.near) << r.dx << "," << r.dy;
        EXPECT_EQ(byte(0x40), r.side) << r.dx << "," << r.dy;
    }
}

// With facing 1 the point ahead lies to the left, in the cell from 230 to 239. Nothing there gives
// the drop, code 1 the walk, and code 3, a step, the hop if the target is on the raised floor too,
// or else the drop.
TEST_F(moves_029adc, on_the_raised_floor_the_point_ahead_chooses_the_drop_the_walk_or_the_hop)
{
    start_029adc();
    struct row {
        bool ground_ahead;
        uint8_t code;
        bool raised_target;
        uint8_t mode;
    };
    const row rows[] = {{false, 0, false, 9}, {true, 1, false, 4}, {true, 3, true, 6}, {true, 3, false, 9}};
    for (const row& r : rows) {
        stand_ins.cells.clear();
        put_029adc(250, 80, 1, 1);
        set(0x2B, 1);
        set(0x74, 20);
        put_far_player(*this, 1, 400, r.raised_target);
        // The boss's own footing: 47 is 33 pixels below its y of 80, where the foot point probes.
        floor_cell(240, 260, 47, uint16_t(raised_bit | 1));
        if (r.ground_ahead)
            floor_cell(230, 239, 47, uint16_t(raised_bit | r.code));
        draws({0x0000});
        run();
        EXPECT_EQ(mode(), r.mode) << r.ground_ahead << " " << int(r.code);
        if (r.mode == 9) {
            EXPECT_EQ(byte(0x2B), 0);
        }
    }
}

// The test plays the part of the animation and answers each signal of the command, so the whole
// volley runs through its states 1, 2 and 3 until mode 1 returns.
TEST_F(moves_029adc, the_volley_aims_at_players_1_2_3_4_1_with_6_or_9_shots_by_rank)
{
    start_029adc();
    for (uint8_t rank : {0, 15}) {
        write_work_byte(difficulty_rank, rank);
        put_029adc(250, 16, 2, 0);
        set(0x41, 0);
        for (uint32_t n = 1; n <= 4; ++n)
            put_far_player(*this, n, int16_t(330 + 20 * n), false);
        run();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(byte(0x74), rank == 0 ? 11 : 4);
        EXPECT_EQ(byte(0x75), rank == 0 ? 6 : 9);
        EXPECT_EQ(record_long(boss, 0x48), 0x015300u);
        EXPECT_EQ(record_byte(boss + 0x380, 0x06), 32);
        std::vector<uint8_t> targets;
        for (int call = 0; call < 2000 && mode() == 2; ++call) {
            run();
            // Bit 4 of +0x39 in state 2 is taken as a shot being fired, and its target is noted.
            // Setting bit 0 is the answer that lets the state pass; without it the same shot would
            // be counted again in the next call.
            if (state() == 2 && (byte(0x39) & 0x10) != 0) {
                targets.push_back(byte(0x12));
                set(0x39, uint8_t(byte(0x39) | 1));
            } else if (state() == 3) {
                part_ended(0);
            }
        }
        // The shot count must match the one loaded into +0x75. The first five targets show the
        // order wrapping from player 4 to player 1.
        ASSERT_EQ(targets.size(), rank == 0 ? 6u : 9u);
        EXPECT_EQ(std::vector<uint8_t>(targets.begin(), targets.begin() + 5), (std::vector<uint8_t>{1, 2, 3, 4, 1}));
        EXPECT_EQ(mode(), 1);
        // This is the first byte of the rank's countdown pair: 40 at rank 0 and 55 at rank 15.
        EXPECT_EQ(byte(0x74), 40 + rank) << "the long countdown";
    }
}

// The attack goes through wait, shot and recovery twice, with the shots in states 2 and 6 and the
// recoveries in 3 and 7. The aim is fixed so that the result does not depend on where the player
// stands.
TEST_F(moves_029adc, the_aimed_attack_fires_two_shots_and_returns_to_mode_1)
{
    start_029adc();
    aim_fixed = true;
    fixed_aim = 64;
    put_029adc(250, 16, 3, 0);
    put_far_player(*this, 1, 380, false);
    set(0x74, 0);
    int shots = 0;
    for (int call = 0; call < 500 && mode() == 3; ++call) {
        run();
        uint8_t s = state();
        // The same exchange as in the volley: bit 4 announces the shot and bit 0 releases the
        // state.
        if ((s == 2 || s == 6) && (byte(0x39) & 0x10) != 0) {
            ++shots;
            set(0x39, uint8_t(byte(0x39) | 1));
        } else if (s == 3 || s == 7) {
            part_ended(0);
        }
    }
    EXPECT_EQ(shots, 2);
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(byte(0x13), 3);
    EXPECT_EQ(record_long(boss, 0x48), 0x01531Cu);
}

// The length is 32 plus the low four bits of the draw: 0 gives 32, 0x0F gives 47 and 0xF3 gives 32
// + 3 = 35.
TEST_F(moves_029adc, a_timed_walk_lasts_32_to_47_frames_and_stops_at_the_bound_at_once)
{
    start_029adc();
    for (uint16_t drawn : {0x0000, 0x000F, 0x00F3}) {
        stand_ins.cells.clear();
        put_029adc(250, 16, 4, 0);
        put_record_word(boss, 0x76, 512);
        // The floor runs under the whole walk, because a gap at the foot point would end it in a
        // hop. Its top is 33 pixels below the boss's y of 16.
        floor_cell(0, 500, -17, 0x0001);
        draws({drawn});
        run();
        EXPECT_EQ(byte(0x13), 2);
        EXPECT_EQ(word(0x78), 512);
        int frames = 0;
        // The call that started the walk is not counted. The limit of 100 keeps a walk that does
        // not end from hanging the test.
        while (mode() == 4 && frames < 100) {
            run();
            ++frames;
        }
        EXPECT_EQ(frames, 32 + (drawn & 15)) << drawn;
        EXPECT_EQ(mode(), 1);
    }
    // 385 is the first x past the right walk bound when no margins are set.
    put_029adc(385, 16, 4, 1);
    set(0x72, 5);
    run();
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(byte(0x72), 5) << "the bound is tested before the countdown";
    // A gap under the foot point hops on the ground layer.
    stand_ins.cells.clear();
    put_029adc(250, 16, 4, 1);
    set(0x72, 5);
    run();
    EXPECT_EQ(mode(), 6);
}

// Follows the leap through its states: crouch, flight, landing, the 12 frames with part 3 at the
// side, and recovery. The command sets speeds but does not move the boss here, so x stays 250 and
// the test itself turns the rise into a fall.
TEST_F(moves_029adc, the_leap_places_part_3_beside_for_12_frames_then_volleys)
{
    start_029adc();
    put_029adc(250, 16, 11, 0);
    put_record_byte(boss, 0x60, 0x40);
    run();
    EXPECT_EQ(byte(0x13), 9);
    part_ended(0);
    run();
    EXPECT_EQ(state(), 2);
    EXPECT_FALSE(hittable());
    EXPECT_EQ(word(0x78), 768);
    EXPECT_EQ(word(0x7C), 832);
    // Falling onto a step goes on; onto floor it lands.
    put_record_word(boss, 0x7C, uint16_t(-512));
    // Code 3 in the low byte is a step, which the fall passes; code 1 at the same place lands.
    floor_cell(200, 300, -17, 0x0003, 4);
    run();
    EXPECT_EQ(state(), 2);
    stand_ins.cells.clear();
    floor_cell(200, 300, -17, 0x0001, 4);
    run();
    EXPECT_EQ(state(), 3);
    // Landing adds the probe's rise to y: 16 + 4 = 20.
    EXPECT_EQ(word(0x54), 20);
    EXPECT_EQ(word(0x78), 768) << "the boss slides on";
    // The record at 0x180 is part 3. It starts at the boss's own x and 4 pixels above its y, 20 +
    // 4 = 24.
    EXPECT_EQ(record_word(boss + 0x180, 0x0C), 250);
    EXPECT_EQ(record_word(boss + 0x180, 0x08), 24);
    part_ended(0);
    run();
    EXPECT_EQ(state(), 4);
    // Part 3 now stands 32 pixels to the side, 250 + 32 = 282, and 12 above, 20 + 12 = 32. The
    // state holds for eleven calls and leaves in the twelfth.
    for (int frame = 1; frame <= 11; ++frame) {
        run();
        ASSERT_EQ(state(), 4);
        EXPECT_EQ(record_word(boss + 0x180, 0x0C), 282);
        EXPECT_EQ(record_word(boss + 0x180, 0x08), 32);
    }
    run();
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(byte(0x13), 12);
    // Earlier draws are forgotten and the cell is filled with ones, so the single seed noted below
    // must come from the end of the leap.
    stand_ins.draw_seeds.clear();
    *cell(cell_result) = 0xFFFFFFFF;
    part_ended(0);
    run();
    EXPECT_EQ(mode(), 2);
    EXPECT_TRUE(hittable());
    EXPECT_EQ(word(0x78), 0);
    ASSERT_EQ(stand_ins.draw_seeds.size(), 1u);
    EXPECT_EQ(stand_ins.draw_seeds[0], 0) << "seed 20 has no high byte";
}

// The probe looks 40 pixels above the boss, at 16 + 40 = 56. The cell reaches from 20 to 60, so it
// holds that point but not the boss's own y, and the raised bit alone makes the difference between
// the two halves.
TEST_F(moves_029adc, the_climb_stops_only_under_raised_floor_40_pixels_above)
{
    start_029adc();
    put_029adc(250, 16, 8, 2);
    put_record_word(boss, 0x7C, 0x0400);
    floor_cell(200, 300, 60, 0x0001, 6);
    run(3);
    EXPECT_EQ(state(), 2) << "ordinary terrain above is passed";
    stand_ins.cells.clear();
    floor_cell(200, 300, 60, uint16_t(raised_bit | 1), 6);
    run();
    EXPECT_EQ(state(), 3);
    // The climb ends by adding the rise of the cell, 16 + 6 = 22, and the upward speed must be
    // cleared with it.
    EXPECT_EQ(word(0x54), 22);
    EXPECT_EQ(word(0x7C), 0);
}

// The drop is meant to leave the raised floor, so a cell with the raised bit must not catch it,
// whatever its code. Only the +0x41 value of 1 is tried here, and the landing makes it 2.
TEST_F(moves_029adc, the_drop_passes_raised_floors_and_its_first_landing_raises_the_phase)
{
    start_029adc();
    put_029adc(250, 16, 9, 2);
    set(0x41, 1);
    put_record_byte(boss, 0x60, 0);
    put_record_word(boss, 0x7C, uint16_t(-512));
    floor_cell(200, 300, -17, uint16_t(raised_bit | 1), 3);
    run(3);
    EXPECT_EQ(mode(), 9);
    stand_ins.cells.clear();
    floor_cell(200, 300, -17, 0x0003, 3);
    run();
    EXPECT_EQ(mode(), 9) << "a step is passed too";
    stand_ins.cells.clear();
    // Code 2 without the raised bit lands just as code 1 does for the jumps. The new y is 16 + 3 =
    // 19.
    floor_cell(200, 300, -17, 0x0002, 3);
    run();
    EXPECT_EQ(mode(), 10);
    EXPECT_EQ(byte(0x41), 2);
    EXPECT_TRUE(hittable());
    EXPECT_EQ(word(0x54), 19);
}

// Modes 5, 6 and 7 share one descent, so each is started in state 2 with a downward speed and must
// hand over to mode 10 in the same way.
TEST_F(moves_029adc, the_jumps_ignore_a_step_and_land_into_mode_10)
{
    start_029adc();
    for (uint8_t jump_mode : {5, 6, 7}) {
        stand_ins.cells.clear();
        put_029adc(250, 16, jump_mode, 2);
        put_record_word(boss, 0x7C, uint16_t(-256));
        floor_cell(200, 300, -17, 0x0003, 2);
        run();
        EXPECT_EQ(mode(), jump_mode);
        stand_ins.cells.clear();
        floor_cell(200, 300, -17, 0x0001, 2);
        run();
        EXPECT_EQ(mode(), 10);
        EXPECT_EQ(word(0x54), 18);
    }
    // The landing crouches, then volleys with the boss hittable again.
    put_record_byte(boss, 0x60, 0);
    // The loop has left the boss in mode 10. The first call starts the crouch, and the end of part
    // 0 is needed before the volley can follow.
    run();
    part_ended(0);
    run();
    EXPECT_EQ(mode(), 2);
    EXPECT_TRUE(hittable());
}

// The launch of the jumps, once the crouch has ended: each mode's angle by
// the facing, and its speed, under gravity.
TEST_F(moves_029adc, each_jump_launches_at_its_own_angle_by_the_facing_and_its_own_speed)
{
    start_029adc();
    const struct {
        uint8_t mode, facing, angle;
        int16_t speed;
    } rows[] = {{5, 0, 32, 1600}, {5, 1, 224, 1600}, {6, 0, 8, 1600}, {6, 1, 248, 1600},
                {7, 0, 8, 640},   {7, 1, 248, 640}};
    // The angles for facing 1 mirror those for facing 0 on a circle of 256: 256 - 32 = 224 and 256
    // - 8 = 248. Mode 7 uses the angle of mode 6 at a lower speed.
    for (const auto& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + ", facing " + std::to_string(r.facing));
        put_029adc(250, 16, r.mode, 1);
        set(0x2B, r.facing);
        run();
        EXPECT_EQ(state(), 1) << "the crouch has not ended";
        part_ended(0);
        run();
        // The expected speeds come from the game's own angle routine, so this checks the angle and
        // speed passed to it and not the routine itself.
        velocity_components v = velocity_from_angle(r.angle, r.speed);
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(byte(0x13), 7);
        EXPECT_EQ(word(0x78), int16_t(v.x));
        EXPECT_EQ(word(0x7C), int16_t(v.y));
        EXPECT_EQ(word(0x7A), 0);
        // The downward pull is set at launch, while +0x7A stays 0 so that the sideways speed
        // holds.
        EXPECT_EQ(word(0x7E), -64);
    }
}

// Facing the screen centre: x 256 and above (unsigned) faces left; the leap's
// own facing after it takes x signed, so a negative x ends facing right.
TEST_F(moves_029adc, the_jump_and_the_leap_face_the_centre_from_x_256)
{
    start_029adc();
    const struct {
        int16_t x;
        uint8_t jump_facing, leap_facing;
    } rows[] = {{255, 0, 0}, {256, 1, 1}, {-8, 1, 0}, {420, 1, 1}, {0, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE("x " + std::to_string(r.x));
        put_029adc(r.x, 16, 5, 0);
        set(0x2B, 7);
        // The 7 put in the facing is neither valid value, so a pass proves that the command wrote
        // it.
        run();
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(byte(0x2B), r.jump_facing);
        EXPECT_EQ(byte(0x13), 9);

        // With no rider near and an empty map, mode 1 entered at state 1 goes straight to the
        // leap, on screen or off.
        put_029adc(r.x, 16, 1, 1);
        set(0x2B, 7);
        run();
        EXPECT_EQ(mode(), 11);
        EXPECT_EQ(byte(0x2B), r.leap_facing);
    }
}

// The waits before a shot count +0x74 down with the frame, so they see every
// second value and end on reading 1 or 0: ceil(v / 2) calls, at least one.
// With +0x41 = 2 a player within 40 pixels ends them in mode 1 instead.
TEST_F(moves_029adc, the_waits_before_a_shot_end_on_1_or_0_and_a_near_player_ends_them_from_phase_2)
{
    start_029adc();
    aim_fixed = true;
    fixed_aim = 64;
    const struct {
        uint8_t countdown;
        uint32_t calls;
    } waits[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {11, 6}};
    for (uint8_t attack_mode : {2, 3}) {
        for (const auto& w : waits) {
            SCOPED_TRACE("mode " + std::to_string(attack_mode) + ", +0x74 = " + std::to_string(w.countdown));
            put_029adc(250, 16, attack_mode, 1);
            set(0x12, 1);
            set(0x75, 3);
            set(0x41, 0);
            set(0x74, w.countdown);
            put_far_player(*this, 1, 380, false);
            uint32_t calls = 0;
            // From 11 the frame and the wait take two a call, so the wait reads 10, 8, 6, 4, 2 and
            // 0 and passes in the sixth call. From 4 it reads 3 and 1 and passes in the second.
            while (mode() == attack_mode && state() == 1 && calls < 50) {
                run();
                ++calls;
            }
            EXPECT_EQ(mode(), attack_mode);
            EXPECT_EQ(state(), 2);
            EXPECT_EQ(calls, w.calls);
        }
        const struct {
            uint8_t phase;
            bool near;
            bool quits;
        } quits[] = {{2, true, true}, {1, true, false}, {0, true, false}, {2, false, false}};
        // The countdown of 11 cannot run out in the single call made here, so leaving the state
        // can only be due to the player. Both the phase of 2 and the near player are needed.
        for (const auto& q : quits) {
            SCOPED_TRACE("mode " + std::to_string(attack_mode) + ", +0x41 = " + std::to_string(q.phase) +
                         (q.near ? ", a player near" : ", no player near"));
            put_029adc(250, 16, attack_mode, 1);
            set(0x12, 1);
            set(0x75, 3);
            set(0x41, q.phase);
            set(0x74, 11);
            if (q.near)
                put_player(1, 260, 20);
            else
                put_far_player(*this, 1, 380, false);
            run();
            EXPECT_EQ(mode(), q.quits ? 1 : attack_mode);
            EXPECT_EQ(state(), q.quits ? 0 : 1);
        }
    }
}

// The raised floor's own choice when no player is near: without a shot the
// wait +0x74 decides between the walk and a turn toward the centre (state 1);
// a shot below the centre, or one level with it while the nearest rider is
// on the ground layer or there is none, gives the draw's choice (here the
// drop); level with it and a rider on the raised floor too, the aimed attack.
TEST_F(moves_029adc, on_the_raised_floor_with_no_player_near_a_shot_and_the_wait_choose_the_move)
{
    start_029adc();
    enum class rider { none, ground, raised };
    constexpr uint8_t any_facing = 0xFF; // the walk's own
    const struct {
        const char* what;
        int16_t x;
        bool shot;
        int16_t shot_dy;
        uint8_t wait_74;
        rider target;
        uint8_t mode, state, facing;
    } rows[] = {
        {"no shot, no wait: the walk", 250, false, 0, 0, rider::ground, 2, 0, any_facing},
        {"no shot, a wait, left half", 255, false, 0, 20, rider::ground, 1, 1, 0},
        {"no shot, a wait, right half", 256, false, 0, 20, rider::ground, 1, 1, 1},
        {"a shot below the centre", 250, true, -10, 20, rider::raised, 9, 0, 0},
        {"a shot level, a rider on the raised floor", 250, true, 0, 20, rider::raised, 3, 0, 9},
        {"a shot level, a rider on the ground layer", 250, true, 0, 20, rider::ground, 9, 0, 0},
        {"a shot level, no rider", 250, true, 0, 20, rider::none, 9, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Starting again takes the riders of the row before out of play, which the row with no
        // rider depends on.
        start_029adc();
        stand_ins.cells.clear();
        put_029adc(r.x, 80, 1, 0);
        set(0x41, 2);
        set(0x2B, 9);
        set(0x74, r.wait_74);
        floor_cell(150, 350, 80, uint16_t(raised_bit | 1));
        if (r.target != rider::none)
            put_far_player(*this, 1, 420, r.target == rider::raised);
        put_record_byte(rider_shot_slots, 0x02, 0);
        // The shot shares the boss's x, so the row's dy alone decides whether it counts as below
        // or level.
        if (r.shot)
            put_shot(r.x, int16_t(80 + r.shot_dy));
        draws({0x0000});
        run();
        EXPECT_EQ(mode(), r.mode);
        EXPECT_EQ(state(), r.state);
        // A facing of 9 in a row means that the starting value must be left alone, as the aimed
        // attack does. The walk is not checked.
        if (r.facing != any_facing) {
            EXPECT_EQ(byte(0x2B), r.facing);
        }
        // Rows that choose without a draw leave their number in the queue, where the next row
        // would take it.
        stand_ins.draws.clear();
    }
}

} // namespace
