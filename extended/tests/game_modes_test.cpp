// The extended modes on a started board: BONUS STAGES steering the game
// through the two bonus stages and quitting to its menu, BOSS RUSH's boss
// changes, run-up frames, inputs and restored records, LONE RIDER's filter,
// panels and player count, the stage-clear hold, and the VELKOR CODE options
// that the hooks lay around the game's routines (1 SHOT KILL, INVINCIBLE).
// The collision pass and the two hit routines are recording stand-ins here
// (--wrap) that note what the hooks hand them.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "dustmoor/flow/player_panels.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/objects/object_records.h"
#include "extended/extended_modes.h"
#include "extended/front_end_hooks.h"
#include "extended/input_routing.h"
#include "extended/tests/game_modes_fixture.h"
#include "runtime/src/board.h"

// What the stand-ins saw: the hit points of the object each hit routine was
// handed, and the players' contact bytes during the collision pass.
std::vector<uint16_t> hit_points_seen;
// Holds one entry per slot for each pass, in slot order, so the index equals the slot number only
// if the vector was cleared before a single pass.
std::vector<uint8_t> contact_during_pass;

extern "C" {
// With --wrap the linker sends calls for a symbol to __wrap_ plus that symbol, so the name spells
// out the mangled C++ name: 17 is the length of handle_object_hit and j its one unsigned int
// argument. extern "C" keeps the compiler from mangling it a second time. If the routine's name,
// namespace or argument type changes, this name has to change with it. The real routine is not
// called from here, so the record stays as the hook left it.
void __wrap__Z17handle_object_hitj(uint32_t record)
{
    hit_points_seen.push_back(object_word(record, object_field::hit_points));
}
// Notes into the same vector as the other hit routine, which lets one check serve both hooks; the
// vector must be cleared between them.
void __wrap__Z16apply_hit_damagej(uint32_t head)
{
    hit_points_seen.push_back(object_word(head, object_field::hit_points));
}
// Samples the contact bytes while the hook is still inside the pass. That is the one moment when a
// change the hook makes before the pass and undoes after it can be seen.
void __wrap__Z18run_collision_passv()
{
    for (uint32_t slot = 0; slot < 4; ++slot)
        contact_during_pass.push_back(object_byte(player_head(slot), object_field::contact));
}
}

namespace {

using object_field::contact;
using object_field::contact_2;
using object_field::hit_points;
using object_field::status;

// Address of record k in the array at 0x180000. There is no range check; the tests go up to k =
// 56, the last record that the run-up still weakens.
constexpr uint32_t general_record(uint32_t k) { return 0x180000 + object_record_size * k; }

struct game_modes_test : modes_board_test {
    // The base class starts the board first; the recordings are cleared last, so nothing noted
    // during the start reaches a test.
    void SetUp() override
    {
        modes_board_test::SetUp();
        // The vectors are globals and outlive the fixture object, so without this a test would see
        // what an earlier one recorded.
        hit_points_seen.clear();
        contact_during_pass.clear();
    }
    // Draws the banners for the present front-end state, work RAM and mode counters, and returns
    // one line per text in drawing order. An empty result means that no banner is due. Each call
    // has its own canvas and log, so calls don't add up.
    static std::vector<std::string> banners()
    {
        modes_canvas canvas;
        return texts_drawn(draw_mode_banners, canvas);
    }
};

TEST_F(game_modes_test, bonus_stages_play_both_bonus_stages_then_quit_to_their_menu_row)
{
    // The texts are centred on x = 144, half the 288-pixel canvas, at 8 pixels a character times
    // the size. "BONUS STAGES" has 12 characters at size 2, 192 pixels, so it starts at 144 - 96 =
    // 48; "1 OF 2" has 6 at size 1 and starts at 144 - 24 = 120. A changed wording therefore
    // changes the expected x too.
    const std::vector<std::string> one_of_two = {"48 64 2 F7E700 BONUS STAGES", "120 96 1 1000006 1 OF 2",
                                                 "92 120 1 F7E700 SHOOT ENEMIES"};
    front_end.bounty_mode = mode_bonus_stages;
    set_front_end_state(state_starting);
    // The set-up already counts as running in the starting state, before the game has reached a
    // phase of its own.
    EXPECT_TRUE(mode_setup_running());
    EXPECT_EQ(banners(), one_of_two) << "while starting";

    in_game(mode_bonus_stages);
    reset_mode_counters();
    const std::string second_banner = "120 96 1 1000006 2 OF 2";
    // The two rounds share their counters on purpose: the second starts from what the first left
    // behind, so its steps can't be run alone.
    for (int bonus = 0; bonus < 2; ++bonus) {
        SCOPED_TRACE(bonus);
        // The bonus stages are the ones belonging to stages 1 and 4, the same two that BOSS RUSH
        // passes over.
        uint8_t stage = bonus == 0 ? 1 : 4;
        if (bonus == 1) {
            // The bonus stage over, the next stage's start brings the second.
            at_phase(4);
            EXPECT_FALSE(run_mode_rules());
            EXPECT_FALSE(mode_setup_running()) << "the bonus stage itself is played paced";
            at_phase(2);
            EXPECT_FALSE(run_mode_rules());
            EXPECT_EQ(banners()[1], second_banner);
        } else {
            EXPECT_EQ(banners(), one_of_two);
        }
        // The stage number is set to 6 before each call, so the expected 1 or 4 can only come from
        // the rules writing it. Both phases are tried because the number has to hold in each of
        // them.
        for (uint8_t phase : {2, 3}) {
            at_phase(phase);
            write_work_byte(stage_number, 6);
            EXPECT_FALSE(run_mode_rules());
            EXPECT_EQ(read_work_byte(stage_number), stage) << int(phase);
            EXPECT_EQ(read_work_byte(bonus_stages_played), bonus) << int(phase);
        }
        // Step 3 and the sevens below are markers: the zeros expected when the phase ends prove
        // that the rules cleared these bytes.
        at_phase(4, 3);
        for (uint32_t address : {flow_substep, sequence_step, flow_countdown_low})
            write_work_byte(address, 7);
        // Thirty calls in phase 4 leave the phase alone and the set-up still running; the 31st
        // call moves it to phase 5 and clears the step bytes. Moving the limit by one frame breaks
        // one of the two checks.
        for (int frame = 1; frame <= 30; ++frame) {
            EXPECT_FALSE(run_mode_rules());
            ASSERT_EQ(read_work_byte(game_phase), 4) << "still playing at frame " << frame;
        }
        EXPECT_TRUE(mode_setup_running());
        EXPECT_FALSE(run_mode_rules());
        EXPECT_EQ(read_work_byte(game_phase), 5) << "ended 30 frames into play";
        for (uint32_t address : {game_phase_step, flow_substep, sequence_step, flow_countdown_low})
            EXPECT_EQ(read_work_byte(address), 0) << std::hex << address;
        EXPECT_FALSE(mode_setup_running());
        EXPECT_TRUE(banners().empty());
    }

    // After the second bonus stage the next stage start quits the game; the
    // play routine is skipped that frame, and the quit lands on the menu.
    at_phase(2);
    // A true result tells the caller to leave out the play routine for this frame. The rules only
    // note the quit in pause_action, and bonus_index stays at 1 instead of running on to 2.
    EXPECT_TRUE(run_mode_rules());
    EXPECT_EQ(mode_counters.bonus_index, 1);
    EXPECT_EQ(front_end.pause_action, 1);
    EXPECT_EQ(front_end.restart_requested, 0);
    // Carries out the noted quit, so the checks on pause_action and restart_requested have to come
    // before it. Afterwards the mode is back to arcade, and the steering no longer applies.
    game_frame_hook();
    EXPECT_EQ(front_end.state, state_bounty_hunt);
    EXPECT_EQ(front_end.cursor, 2) << "BONUS STAGES highlighted";
    EXPECT_EQ(front_end.bounty_mode, mode_arcade);
}

TEST_F(game_modes_test, the_bonus_set_up_stops_being_unpaced_after_1200_frames)
{
    in_game(mode_bonus_stages);
    reset_mode_counters();
    at_phase(3);
    // Makes 1199 calls, one short of the limit, so the set-up must still be running; the next call
    // is the 1200th and ends it. The phase stays at 3 throughout, so the frame count alone brings
    // the change.
    for (int frame = 1; frame < 1200; ++frame)
        run_mode_rules();
    EXPECT_TRUE(mode_setup_running());
    run_mode_rules();
    EXPECT_FALSE(mode_setup_running());
    EXPECT_EQ(mode_counters.bonus_active, 1) << "the stage is still steered";
}

// Two rules are tabled. In phase 2 a new boss is due when the stage number is one above rush_boss:
// stage 3 after boss 2 gives 3, while stage 2 after boss 0 changes nothing. In phase 5, step 1
// moves on to 2 for stages 1 and 4 only, and a step of 3 is left alone.
TEST_F(game_modes_test, boss_rush_takes_the_next_boss_at_its_stage_start_and_passes_over_bonus_stages)
{
    struct {
        uint8_t phase, step, stage;
        int32_t boss_before;
        int32_t boss_after;
        uint8_t step_after;
    } table[] = {
        {2, 0, 1, 0, 1, 0}, // stage 1 after boss 0: the next boss
        {2, 0, 3, 2, 3, 0},
        {2, 0, 2, 0, 0, 0}, // not the next stage: no change
        {3, 0, 1, 0, 0, 0}, // not a stage start
        {5, 1, 1, 1, 1, 2}, // after stage 1 the bonus stage is passed over
        {5, 1, 4, 4, 4, 2},
        {5, 1, 2, 2, 2, 1}, // no bonus stage after stage 2
        {5, 3, 4, 4, 4, 3},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << int(c.phase) << " " << int(c.step) << " " << int(c.stage));
        in_game(mode_boss_rush);
        reset_mode_counters();
        // The run-up is switched off and the two fields below get the markers 77 and 0x05, so a
        // row shows whether a new run-up was started: it sets rush_active and clears the frame
        // count and the saved slots.
        mode_counters.rush_active = 0;
        mode_counters.rush_boss = c.boss_before;
        mode_counters.rush_frames = 77;
        mode_counters.saved_slots = 0x05;
        at_phase(c.phase, c.step);
        write_work_byte(stage_number, c.stage);
        EXPECT_FALSE(run_mode_rules());
        EXPECT_EQ(mode_counters.rush_boss, c.boss_after);
        EXPECT_EQ(read_work_byte(game_phase_step), c.step_after);
        // A new run-up and a changed boss index go together, so the three expectations below
        // follow from the boss columns and need no columns of their own.
        bool due = c.boss_after != c.boss_before;
        EXPECT_EQ(mode_counters.rush_active, due ? 1 : 0);
        EXPECT_EQ(mode_counters.rush_frames, due ? 0 : 77);
        EXPECT_EQ(mode_counters.saved_slots, due ? 0 : 0x05);
    }
}

// Slots 0 and 2 in play with their records; every other byte is 0.
void put_rush_players()
{
    // Slot 2 has a single life, below the 2 that the run-up holds, so a held count can be told
    // from the saved one.
    const uint8_t lives[2] = {3, 1};
    const uint32_t slots[2] = {0, 2};
    for (int k = 0; k < 2; ++k) {
        uint32_t stats = player_stats_of(slots[k]);
        write_work_byte(stats, lives[k]);
        // Each value carries its slot number, which exposes records swapped between slots: slot 2
        // gets 0x00012342, 0x00056782, 0x42 and 0x12, where slot 0 ends in 0. The offsets 0, 2, 6
        // and 10 and the separate deaths byte are the fields that the restore has to cover; a
        // field added to it belongs in all three helpers.
        write_work_long(stats + 2, 0x00012340u + slots[k]);
        write_work_long(stats + 6, 0x00056780u + slots[k]);
        write_work_byte(stats + 10, uint8_t(0x40 + slots[k]));
        write_work_byte(deaths_counters + slots[k], uint8_t(0x10 + slots[k]));
    }
}

// The players' records as the run-up changes them: a life lost, points scored.
void change_rush_players()
{
    // Every field that is saved gets a value unlike the saved one, so a restore that leaves out a
    // field fails on exactly that field.
    for (uint32_t slot : {0u, 2u}) {
        uint32_t stats = player_stats_of(slot);
        write_work_byte(stats, 1);
        write_work_long(stats + 2, 0x00999999);
        write_work_long(stats + 6, 0x00888888);
        write_work_byte(stats + 10, 0x77);
        write_work_byte(deaths_counters + slot, 0x66);
    }
}

// Slot 2 has to come back with 1 life, not with the 2 it was held at. The last two checks show
// that restoring also ends the run-up and forgets the saved slots, so a second restore has no
// slots marked as saved.
void expect_rush_players_restored()
{
    const uint8_t lives[2] = {3, 1};
    const uint32_t slots[2] = {0, 2};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(slots[k]);
        uint32_t stats = player_stats_of(slots[k]);
        EXPECT_EQ(read_work_byte(stats), lives[k]);
        EXPECT_EQ(read_work_long(stats + 2), 0x00012340u + slots[k]);
        EXPECT_EQ(read_work_long(stats + 6), 0x00056780u + slots[k]);
        EXPECT_EQ(read_work_byte(stats + 10), 0x40 + slots[k]);
        EXPECT_EQ(read_work_byte(deaths_counters + slots[k]), 0x10 + slots[k]);
    }
    EXPECT_EQ(mode_counters.saved_slots, 0);
    EXPECT_EQ(mode_counters.rush_active, 0);
}

TEST_F(game_modes_test, a_rush_frame_saves_the_players_holds_their_lives_and_leaves_enemies_one_hit_point)
{
    in_game(mode_boss_rush, 0x05);
    reset_mode_counters();
    put_rush_players();
    at_phase(4);
    // General records: one that the run-up weakens, and one unlike it in
    // each way that keeps it as it is.
    struct {
        uint32_t record;
        uint8_t status, contact, contact_2;
        uint16_t points;
        bool weakened;
    } objects[] = {
        {general_record(3), 0x01, 0x40, 0x00, 40, true},
        {general_record(56), 0x81, 0xC2, 0x10, 0x8000, true}, // the last general record
        {general_record(4), 0x01, 0x40, 0x00, 0xFFFF, false},
        {general_record(5), 0x01, 0x40, 0x20, 40, false},
        {general_record(6), 0x00, 0x40, 0x00, 40, false},
        {general_record(7), 0x01, 0x80, 0x00, 40, false},
        {player_head(0), 0x01, 0x40, 0x00, 40, false}, // a player's block is not a general record
    };
    // An object is weakened if status bit 0 and contact bit 6 are set, contact_2 bit 5 is clear
    // and its points are not 0xFFFF. So contact 0xC2 passes and 0x80 does not, and contact_2 0x10
    // does no harm where 0x20 does. Points of 0x8000 count as a large unsigned number. A weakened
    // object ends with 1 point and contact bit 0 set, as in 0xC2 to 0xC3.
    for (const auto& o : objects) {
        set_object_byte(o.record, status, o.status);
        set_object_byte(o.record, contact, o.contact);
        set_object_byte(o.record, contact_2, o.contact_2);
        set_object_word(o.record, hit_points, o.points);
    }
    EXPECT_FALSE(run_mode_rules());
    EXPECT_EQ(mode_counters.rush_frames, 1);
    // The mask has one bit per saved slot: 0x05 is bits 0 and 2, the slots in play.
    EXPECT_EQ(mode_counters.saved_slots, 0x05);
    EXPECT_EQ(lives_of(0), 3);
    EXPECT_EQ(lives_of(2), 2) << "held at 2 or more";
    EXPECT_EQ(lives_of(1), 0) << "a slot out of play is left alone";
    for (const auto& o : objects) {
        SCOPED_TRACE(testing::Message() << std::hex << o.record);
        EXPECT_EQ(object_word(o.record, hit_points), o.weakened ? 1 : o.points);
        EXPECT_EQ(object_byte(o.record, contact), o.weakened ? (o.contact | 0x01) : o.contact);
    }
    EXPECT_EQ(read_work_word(push_x_106000), 0x0180);
    EXPECT_EQ(read_work_word(push_y_106002), 0x0180);

    // Later frames keep the first frame's records and hold the lives up.
    change_rush_players();
    // Both slots stand at 1 life here. The frame sets each to the larger of its saved count and 2:
    // 3 for slot 0, and 2 for slot 2, which had saved 1. Had this frame saved the records anew,
    // the restore below would bring back the changed values.
    EXPECT_FALSE(run_mode_rules());
    EXPECT_EQ(lives_of(0), 3) << "back to the saved lives";
    EXPECT_EQ(lives_of(2), 2);
    EXPECT_EQ(read_work_long(player_stats_of(0) + 2), 0x00999999u) << "the score runs on during the run-up";
    restore_rush_records();
    expect_rush_players_restored();
}

// Two hit-point tables by player count: the one that is not a boss's, and a boss's.
struct hit_point_tables : game_modes_test {
    // Runs before the board is started. Each table is a row of big-endian words picked by player
    // count less one, so two players get 0x0012 from the first table and 0x0200 from the second.
    void add_program() override
    {
        put_bytes(program, 0x02158C, {0x00, 0x11, 0x00, 0x12});
        put_bytes(program, 0x021600, {0x01, 0x00, 0x02, 0x00});
    }
};

TEST_F(hit_point_tables, the_players_records_come_back_when_a_boss_sets_its_hit_points_or_after_12000_frames)
{
    constexpr uint32_t boss = 0x180400;
    struct {
        const char* what;
        int32_t mode;
        bool active;
        uint32_t table;
        bool restored;
    } table[] = {
        {"a boss's table", mode_boss_rush, true, 0x021600, true},
        {"the table that is not a boss's", mode_boss_rush, true, 0x02158C, false},
        {"no run-up under way", mode_boss_rush, false, 0x021600, false},
        {"another mode", mode_lone_rider, true, 0x021600, false},
    };
    // Each row differs from the first in one condition: the table, a run-up under way, or the
    // mode. All three must hold before the records come back.
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        in_game(c.mode, 0x05);
        reset_mode_counters();
        put_rush_players();
        at_phase(4);
        // The saving frame runs as BOSS RUSH in every row, and the row's own mode and rush_active
        // are set only afterwards. This way the rows that expect no restore do have saved records
        // that could wrongly be brought back.
        front_end.bounty_mode = mode_boss_rush;
        run_mode_rules();
        front_end.bounty_mode = c.mode;
        mode_counters.rush_active = c.active;
        change_rush_players();
        write_work_byte(player_count, 2);
        hit_points_hook(boss, c.table);
        EXPECT_EQ(object_word(boss, hit_points), c.table == 0x02158C ? 0x0012 : 0x0200) << "the game's routine ran";
        if (c.restored)
            expect_rush_players_restored();
        else
            EXPECT_EQ(lives_of(0), 1);
    }

    in_game(mode_boss_rush, 0x05);
    reset_mode_counters();
    put_rush_players();
    at_phase(4);
    // Makes 11999 calls, after which the run-up must still be active; the single call further down
    // is the 12000th and gives up waiting for a boss.
    for (int frame = 1; frame < 12000; ++frame)
        run_mode_rules();
    EXPECT_EQ(mode_counters.rush_active, 1);
    // The records change just before the last call, so the check after it can't pass on values
    // that were never disturbed.
    change_rush_players();
    run_mode_rules();
    expect_rush_players_restored();
    EXPECT_FALSE(mode_setup_running());
}

TEST_F(game_modes_test, boss_rush_rides_the_run_up_itself_behind_its_banner)
{
    // The mask 0x0B puts slots 0, 1 and 3 in play, which leaves slot 2 as the one out of play.
    in_game(mode_boss_rush, 0x0B);
    reset_mode_counters();
    at_phase(4);
    // User player 0 drives slot 1 and is joining; player 1 drives slot 3;
    // slot 0 has no user player; slot 2 is not in play.
    for (int player = 0; player < 4; ++player)
        front_end.player_slot[player] = -1;
    front_end.player_slot[0] = 1;
    front_end.joining[0] = 2;
    front_end.player_slot[1] = 3;
    // The rows fit a pattern in the frame number n: right is held throughout, shoot is pressed
    // while n % 8 is below 2, and jump while n % 64 is 62 or 63. So 9 gives 9 % 8 = 1 and shoots,
    // and 126 gives 126 % 64 = 62 and jumps.
    struct {
        int32_t n;
        uint8_t bits;
    } table[] = {
        {0, control_right_bit | control_shoot_bit}, {1, control_right_bit | control_shoot_bit},
        {2, control_right_bit},                     {7, control_right_bit},
        {9, control_right_bit | control_shoot_bit}, {61, control_right_bit},
        {62, control_right_bit | control_jump_bit}, {63, control_right_bit | control_jump_bit},
        {64, control_right_bit | control_shoot_bit}, {126, control_right_bit | control_jump_bit},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.n);
        // Each port starts at the marker 0xEE, which shows afterwards whether a slot's port was
        // left untouched.
        for (int slot = 0; slot < 4; ++slot)
            board.input_ports[1 + slot] = 0xEE;
        mode_counters.rush_frames = c.n;
        rush_auto_inputs();
        // The ports are active low, a pressed control reading as 0, hence the complement. Slot s
        // has port 1 + s.
        EXPECT_EQ(board.input_ports[1], uint8_t(~c.bits)) << "no user player";
        EXPECT_EQ(board.input_ports[4], uint8_t(~c.bits));
        EXPECT_EQ(board.input_ports[2], 0xEE) << "the joining player's slot";
        EXPECT_EQ(board.input_ports[3], 0xEE) << "out of play";
    }
    board.input_ports[1] = 0xEE;
    at_phase(5);
    rush_auto_inputs();
    EXPECT_EQ(board.input_ports[1], 0xEE) << "only in play";

    // The index counts from 0 and the banner from 1, so 4 is shown as BOSS 5.
    mode_counters.rush_boss = 4;
    for (uint8_t phase : {3, 4}) {
        at_phase(phase);
        EXPECT_EQ(banners(), (std::vector<std::string>{"72 64 2 F7E700 BOSS RUSH", "100 96 1 1000006 BOSS 5 OF 8",
                                                        "112 120 1 F7E700 EL TORVO"}));
    }
    mode_counters.rush_boss = 8;
    EXPECT_EQ(banners()[2], "96 120 1 F7E700 MORTON VASKE") << "past the last boss, the first poster";
    at_phase(5);
    EXPECT_TRUE(banners().empty());
}

TEST_F(game_modes_test, lone_rider_hears_only_its_player_and_covers_the_other_panels)
{
    front_end.bounty_mode = mode_lone_rider;
    front_end.active_player = 2;
    uint8_t inputs[4] = {1, 2, 3, 4}, presses[4] = {5, 6, 7, 8}, start = 0x0F;
    // The filter goes by user player, not by slot: with active player 2 only element 2 is kept,
    // and the start bits 0x0F are cut to 1 << 2 = 0x04.
    lone_rider_filter(inputs, presses, &start);
    EXPECT_EQ(std::vector<uint8_t>(inputs, inputs + 4), (std::vector<uint8_t>{0, 0, 3, 0}));
    EXPECT_EQ(std::vector<uint8_t>(presses, presses + 4), (std::vector<uint8_t>{0, 0, 7, 0}));
    EXPECT_EQ(start, 0x04);
    for (int player = 0; player < 4; ++player)
        EXPECT_EQ(coin_allowed(player), player == 2) << player;

    front_end.bounty_mode = mode_free_play;
    uint8_t other[4] = {1, 2, 3, 4};
    // The first call cut this to 0x04, so it is filled again to show that another mode passes all
    // four bits.
    start = 0x0F;
    lone_rider_filter(other, presses, &start);
    EXPECT_EQ(other[0], 1);
    EXPECT_EQ(start, 0x0F);
    EXPECT_TRUE(coin_allowed(0));

    // The lone rider drives slot 1; the game counts four players.
    in_game(mode_lone_rider, 0x02);
    // User player 2 is still the active one and now drives slot 1, the only slot in the mask 0x02.
    // The game's own count would be 1, so the 4 comes from the hook.
    front_end.player_slot[2] = 1;
    front_end.player_slot[1] = -1;
    difficulty_rank_hook();
    EXPECT_EQ(read_work_byte(player_count), 4);
    in_game(mode_boss_rush, 0x02);
    difficulty_rank_hook();
    EXPECT_EQ(read_work_byte(player_count), 1) << "the game's own count in other modes";
    // Back to the lone rider with slot 1 still joined, so the front-end state is the only
    // condition missing, and the count falls back to 1.
    front_end.bounty_mode = mode_lone_rider;
    set_front_end_state(state_rider_choice);
    difficulty_rank_hook();
    EXPECT_EQ(read_work_byte(player_count), 1) << "only in a game";
}

struct lone_rider_panels : game_modes_test {
    // The free-play panel: one cell, and FREE on the credit line.
    void add_program() override { put_bytes(program, 0x004A2A, {0x00, 0xAA, 0x00, 0xFF}); }
    // The two settings are written after the base SetUp, which starts the board and writes work
    // RAM itself.
    void SetUp() override
    {
        game_modes_test::SetUp();
        write_work_byte(separate_credits_setting, 1);
        write_work_byte(free_play_setting, 1);
    }
};

TEST_F(lone_rider_panels, the_other_slots_panels_are_blanked_after_the_game_draws_them)
{
    in_game(mode_lone_rider, 0x02);
    // Players and slots are crossed: player 0 drives slot 1 and player 1 drives slot 0. Code that
    // took the player number for the slot would keep the wrong panel.
    front_end.active_player = 0;
    front_end.player_slot[0] = 1;
    front_end.player_slot[1] = 0;
    for (uint8_t slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(int(slot));
        uint32_t panel = panel_tile_address(slot);
        // Fills 0x180 / 2 = 192 two-byte cells, three rows of 0x80 bytes: the credit line's row
        // above the panel and the panel's two rows. The code 0x55 then marks cells that nobody has
        // written.
        fill_cells(panel - 0x80, 0x180 / 2, 0x33, 0x55);
        player_panel_hook(panel, slot, player_stats_of(slot));
        if (slot == 1) {
            EXPECT_EQ(code_at(panel), 0xAA) << "the lone rider's own panel";
            // This is hexadecimal 0x16, or 22, and not the decimal 16 of a blank cell, so the
            // rider's own credit line is still there. It lies 0x7A bytes before the panel: one row
            // up and three cells in.
            EXPECT_EQ(code_at(panel - 0x7A), 0x16);
            continue;
        }
        // Nine cells take the byte offsets 0 to 16, so the cell at offset 18 is the first that
        // must keep its fill, as checked below.
        for (uint32_t k = 0; k < 9; ++k) {
            EXPECT_EQ(code_at(panel + 2 * k), 16) << k;
            EXPECT_EQ(attribute_at(panel + 2 * k), 0) << k;
            EXPECT_EQ(code_at(panel + 0x80 + 2 * k), 16) << k;
        }
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(code_at(panel - 0x7A + 2 * k), 16) << "the credit line's FREE, " << k;
            EXPECT_EQ(attribute_at(panel - 0x7A + 2 * k), 0) << k;
        }
        EXPECT_EQ(code_at(panel + 18), 0x55) << "nine cells of the first row";
        EXPECT_EQ(code_at(panel + 0x80 + 18), 0x55) << "nine cells of the second row";
    }
    // Slot 0's panel was blanked in the loop, so finding 0xAA there now shows that the game drew
    // it again and that this mode left it alone.
    in_game(mode_free_play, 0x02);
    uint32_t panel = panel_tile_address(0);
    player_panel_hook(panel, 0, player_stats_of(0));
    EXPECT_EQ(code_at(panel), 0xAA);
}

TEST_F(game_modes_test, the_stage_clear_hold_of_the_whole_game_modes)
{
    // In phase 8, step 2 raises a round flag of 0 to 8 and notes the hold, and a second_round of 0
    // becomes 1 while 3 stays 3. Step 3 clears the flag only if clear_hold says the rules set it,
    // so a flag of 5 set by the game, or an 8 without a hold, survives.
    struct {
        int32_t mode;
        uint8_t step, flag, second_round;
        bool hold;
        uint8_t flag_after, second_round_after;
        bool hold_after;
    } table[] = {
        {mode_free_play, 2, 0, 0, false, 8, 1, true},
        {mode_boss_rush, 2, 0, 3, false, 8, 3, true},
        {mode_lone_rider, 2, 5, 0, false, 5, 0, false}, // the game's own round flag stays
        {mode_lone_rider, 3, 8, 1, true, 0, 1, false},
        {mode_free_play, 3, 8, 1, false, 8, 1, false},  // no hold of ours to let go
        {mode_arcade, 2, 0, 0, false, 0, 0, false},
        {mode_bonus_stages, 2, 0, 0, false, 0, 0, false},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.mode << " step " << int(c.step));
        in_game(c.mode);
        reset_mode_counters();
        mode_counters.bonus_active = 1; // BONUS STAGES: a run-up under way, not steering phase 8
        mode_counters.rush_active = 0;
        mode_counters.clear_hold = c.hold;
        at_phase(8, c.step);
        write_work_byte(round_flag_10430b, c.flag);
        write_work_byte(second_round_allowed, c.second_round);
        EXPECT_FALSE(run_mode_rules());
        EXPECT_EQ(read_work_byte(round_flag_10430b), c.flag_after);
        EXPECT_EQ(read_work_byte(second_round_allowed), c.second_round_after);
        EXPECT_EQ(mode_counters.clear_hold, c.hold_after);
    }
}

TEST_F(game_modes_test, continues_and_lives_by_mode_and_the_infinite_lives_floor)
{
    struct {
        int32_t mode;
        bool code_known, infinite;
        int continues, lives;
    } table[] = {
        {mode_arcade, true, true, 4, 2},     {mode_free_play, false, false, 10, 2},
        {mode_boss_rush, false, false, 3, 5}, {mode_bonus_stages, false, true, 3, 5},
        {mode_lone_rider, true, false, 3, 5}, {mode_lone_rider, true, true, 10, 5},
    };
    // The arguments 4 and 2 are what arcade gives back unchanged, even with the code known and on.
    // Elsewhere the ten continues need both code_known and infinite: BONUS STAGES with infinite
    // alone stays at 3, while free play has 10 without either.
    for (const auto& c : table) {
        SCOPED_TRACE(c.mode);
        front_end.bounty_mode = c.mode;
        settings.velkor_code = c.code_known;
        front_end.code_infinite_lives = c.infinite;
        EXPECT_EQ(continues_limit(4), c.continues);
        EXPECT_EQ(lives_for_mode(2), c.lives);
    }

    // LIVES INFINITE known and on: the slots in play keep the floor.
    settings.velkor_code = 1;
    front_end.code_infinite_lives = 1;
    struct {
        int32_t mode;
        int lives_setting;
        uint8_t floor;
    } floors[] = {{mode_free_play, 1, 2}, {mode_free_play, 4, 4}, {mode_lone_rider, 1, 5}};
    // The floor follows the lives setting but is at least 2, so a setting of 1 gives 2 and 4 gives
    // 4; LONE RIDER uses its own 5 whatever the setting. Slot 2 starts at 9 to show that lives
    // above the floor are not lowered.
    for (const auto& c : floors) {
        SCOPED_TRACE(c.mode);
        settings.lives = c.lives_setting;
        in_game(c.mode, 0x05);
        for (uint32_t slot = 0; slot < 4; ++slot)
            set_lives(slot, 0);
        set_lives(2, 9);
        run_mode_rules();
        EXPECT_EQ(lives_of(0), c.floor);
        EXPECT_EQ(lives_of(1), 0) << "out of play";
        EXPECT_EQ(lives_of(2), 9);
    }
}

TEST_F(game_modes_test, one_shot_kill_drops_marked_objects_to_two_hit_points_before_each_hit)
{
    constexpr uint32_t object = 0x180800;
    // Points are cut to 2 when they are above 2 as unsigned numbers and contact bit 0 is set.
    // 0xFFFF is left out although it is the largest value, and contact 0x40 without bit 0 leaves
    // 40 points alone.
    struct {
        uint16_t points;
        uint8_t contact;
        uint16_t handed;
    } table[] = {
        {3, 0x01, 2}, {0x8000, 0x41, 2}, {0xFFFE, 0x01, 2}, // above 2 as unsigned numbers
        {2, 0x01, 2}, {1, 0x01, 1},      {0xFFFF, 0x01, 0xFFFF}, {40, 0x40, 40},
    };
    in_game(mode_arcade);
    front_end.velkor_code_game = 1;
    front_end.code_one_shot_kill = 1;
    for (const auto& c : table) {
        SCOPED_TRACE(c.points);
        for (void (*hook)(uint32_t) : {object_hit_hook, object_damage_hook}) {
            hit_points_seen.clear();
            set_object_word(object, hit_points, c.points);
            set_object_byte(object, contact, c.contact);
            hook(object);
            // The braces make a list of one element, not a vector of that size, so this also
            // checks that the hook called the routine exactly once.
            EXPECT_EQ(hit_points_seen, std::vector<uint16_t>{c.handed});
        }
    }
    struct {
        const char* what;
        void (*set)();
    } off[] = {
        {"option off", [] { front_end.code_one_shot_kill = 0; }},
        {"not a VELKOR CODE game", [] { front_end.velkor_code_game = 0; }},
        {"not in a game", [] { set_front_end_state(state_starting); }},
    };
    for (const auto& c : off) {
        SCOPED_TRACE(c.what);
        // The rows change globals, so the full working set-up is made again before each one and
        // c.set() then takes away a single condition.
        in_game(mode_arcade);
        front_end.velkor_code_game = 1;
        front_end.code_one_shot_kill = 1;
        c.set();
        hit_points_seen.clear();
        set_object_word(object, hit_points, 40);
        set_object_byte(object, contact, 0x01);
        object_hit_hook(object);
        EXPECT_EQ(hit_points_seen, std::vector<uint16_t>{40});
    }
}

TEST_F(game_modes_test, invincible_hides_the_players_from_the_collision_pass_and_clears_their_hurt_bit)
{
    // Contact 0x81 is seen as 0x01 during the pass and ends as 0x80; 0xC3 is seen as 0x43 and ends
    // as 0xC2. 0x41 had bit 7 clear and must end as 0x40: the hook puts back each slot's own bit
    // and doesn't set it for all.
    const uint8_t before[4] = {0x81, 0x80, 0x41, 0xC3};
    for (bool invincible : {true, false}) {
        SCOPED_TRACE(invincible);
        in_game(mode_arcade);
        // Stays on in both rounds, so the invincible option alone makes the difference.
        front_end.velkor_code_game = 1;
        front_end.code_invincible = invincible;
        contact_during_pass.clear();
        for (uint32_t slot = 0; slot < 4; ++slot)
            set_object_byte(player_head(slot), contact, before[slot]);
        collision_pass_hook();
        // An assertion that stops the test, since the loop below indexes the vector; four entries
        // also mean that the pass ran exactly once.
        ASSERT_EQ(contact_during_pass.size(), 4u);
        for (uint32_t slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE(slot);
            uint8_t after = object_byte(player_head(slot), contact);
            if (invincible) {
                EXPECT_EQ(contact_during_pass[slot], before[slot] & 0x7F);
                EXPECT_EQ(after, before[slot] & 0xFE) << "bit 7 back, bit 0 cleared";
            } else {
                EXPECT_EQ(contact_during_pass[slot], before[slot]);
                EXPECT_EQ(after, before[slot]);
            }
        }
    }
}

} // namespace

namespace {

// The BOSS RUSH banner names each boss from its own wanted poster (the
// bonus stages' posters are passed over); from index 8 on, the first.
TEST_F(game_modes_test, boss_rush_s_banner_names_every_boss_from_his_poster)
{
    const struct {
        int32_t boss;
        const char* count;
        const char* name;
    } rows[] = {{0, "BOSS 1 OF 8", "MORTON VASKE"},     {1, "BOSS 2 OF 8", "SQUINT JORY HALBECK"},
                {2, "BOSS 3 OF 8", "DUSK STALLION"},    {3, "BOSS 4 OF 8", "THE QUILLAN BROS"},
                {4, "BOSS 5 OF 8", "EL TORVO"},         {5, "BOSS 6 OF 8", "CHIEF ORLAN"},
                {6, "BOSS 7 OF 8", "TITO RAYO"},        {7, "BOSS 8 OF 8", "SIR EDMUND THORNE"},
                {8, "BOSS 9 OF 8", "MORTON VASKE"},     {9, "BOSS 10 OF 8", "MORTON VASKE"}};
    in_game(mode_boss_rush, 0x01);
    reset_mode_counters();
    at_phase(4);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.boss);
        // The banner is worked out from the index at each drawing, so no call of the rules is
        // needed between rows.
        mode_counters.rush_boss = r.boss;
        std::vector<std::string> lines = banners();
        // Stops the test before lines[1] and lines[2] are read from a list that is too short.
        ASSERT_EQ(lines.size(), 3u);
        // The x is left out because centring moves it with the length of the text: "EL TORVO"
        // starts at 112 and "MORTON VASKE" at 96. Row, size, colour and wording are still compared
        // exactly.
        auto text_of = [](const std::string& line, const char* at) {
            // "x y size colour text": the part from the y on.
            return line.substr(line.find(' ') + 1) == at;
        };
        EXPECT_TRUE(text_of(lines[1], (std::string("96 1 1000006 ") + r.count).c_str())) << lines[1];
        EXPECT_TRUE(text_of(lines[2], (std::string("120 1 F7E700 ") + r.name).c_str())) << lines[2];
    }
}

} // namespace
