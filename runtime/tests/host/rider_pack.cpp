#include "runtime/tests/host/rider_pack.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "dustmoor/flow/scores.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/tests/host/attract_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/font_texts.h"
#include "tests/support/object_data.h"
#include "tests/support/rider_data_moves.h"
#include "tests/support/rider_data_sequences.h"
#include "tests/support/rider_data_shots.h"
#include "tests/support/rider_data_states.h"

namespace {

// A stretch of program data taken over from a generator's program.
struct stretch {
    uint32_t address;
    uint32_t length;
};

void take_over(synthetic_program& program, const synthetic_program& from, std::initializer_list<stretch> stretches)
{
    for (const stretch& s : stretches)
        for (uint32_t a = s.address; a < s.address + s.length; ++a)
            if (from.presence[a])
                put_bytes(program, a, {from.image[a]});
}

// The routine tables of the play frames and of the after-stage screens.
constexpr uint32_t play_routines[6] = {0x04FF58, 0x05016C, 0x0501C4, 0x05026A, 0x050CFE, 0x050DCC};
constexpr uint32_t after_stage_routines[6] = {0x04FF58, 0x05016C, 0x0501C4, 0x050C6C, 0x050CFE, 0x050DCC};

// The jump presses by the held direction bits: up, or to the side held.
constexpr uint32_t jump_up = 0x054D8C, jump_right = 0x054D9A, jump_left = 0x054DDE;

// The automatic states of the end scene and the kind states of the walk-off.
constexpr uint32_t ride_to_goal = 0x05779C;
constexpr uint32_t wait_for_right_edge = 0x057DBA;
constexpr uint32_t empty_auto_state = 0x058768;
constexpr uint32_t picked_rider_act = 0x05873C;
constexpr uint32_t end_of_walk = 0x0584C6;
constexpr uint32_t empty_kind_state = 0x0574D4;

// This pack's own program data, clear of the attract pack's (its demo streams
// lie at 0x0BD000) and the generators'.
constexpr uint32_t goal_x_words = 0x0BC800; // 4 bytes a kind
constexpr uint32_t horse_goal_tables = 0x067A16;
constexpr uint32_t horse_y_tables = 0x067A76;
constexpr uint32_t horse_y_words = 0x0BC840;
constexpr uint32_t play_text = 0x0BC900;
constexpr uint32_t launch_offsets = 0x0BCA00; // 13 entries of 6 bytes
constexpr uint32_t tally_texts = 0x0BCB00;
constexpr uint32_t score_amounts = 0x0BCC00; // 15 longs

void put_rider_tables(synthetic_program& program)
{
    const synthetic_program moves = moves_program_data();
    take_over(program, moves,
              {{0x051F60, 64},  // movement routines by joystick value
               {0x053E76, 64},  // the shot cycle's actions
               {0x053F5A, 96},  // the aim tables
               {0x054916, 64},  // the joystick aim records
               {0x055B30, 92},  // the pose pairs on foot
               {0x055B8C, 32},  // the pose pairs riding
               {0x0483B4, 32},  // the mount points
               {0x053E22, 64},  // the phase-angle poses
               {0x0546F8, 64},  // the first-group poses
               {0x054ACA, 8}}); // the rider sounds
    const synthetic_program shots = shot_program_data();
    take_over(program, shots,
              {{0x058BCE, 32},    // the shot states
               {0x058EDA, 96},    // the launch streams, plain
               {0x058F3A, 96},    // and upgraded
               {0x058F9A, 80},    // the part poses
               {0x058FEA, 32},    // the nudges
               {0x05900A, 132},   // the spreads
               {0x067486, 0x480}, // the shot states' streams
               {0x069000, 0xA0},  // the launch streams and the long stream
               {0x059FB2, 32}});  // the placement offsets
    const synthetic_program states = rider_state_program_data();
    take_over(program, states, {{0x055F14, 16}, {0x05504A, 0x60}, {0x06A000, 0x600}});
    const synthetic_program sequences = rider_sequence_program_data();
    take_over(program, sequences, {{0x0569FA, 1024}, {0x05846A, 512}, {0x05866C, 32}, {0x06B000, 0x80}});
}

void put_code_tables(synthetic_program& program)
{
    for (uint32_t k = 0; k < 16; ++k)
        put_long(program, 0x04FD84 + 4 * k, k < 6 ? play_routines[k] : 0x054176);
    for (uint32_t k = 0; k < 6; ++k)
        put_long(program, 0x04FF40 + 4 * k, after_stage_routines[k]);
    // The jump presses: right (bit 1) jumps right, left (bit 0) left, the
    // others up; on the other two tables the same.
    for (uint32_t table : {0x054B66u, 0x054BA6u, 0x054BE6u})
        for (uint32_t k = 0; k < 16; ++k)
            put_long(program, table + 4 * k, (k & 3) == 2 ? jump_right : (k & 3) == 1 ? jump_left : jump_up);

    // Stage 6's end scene: the picked rider from 60, the others from 63, ride
    // to the right and wait for the edge; state 40 rests.
    for (uint32_t s : {60u, 63u})
        put_long(program, 0x0569FA + 4 * s, ride_to_goal);
    for (uint32_t s : {61u, 64u})
        put_long(program, 0x0569FA + 4 * s, wait_for_right_edge);
    put_long(program, 0x0569FA + 4 * 40, empty_auto_state);
    // The walk-off: the riders set up in play carry kind index 0; the scene
    // event makes the picked rider act out its timed action sequence (which
    // sets riders_walk_done) and leads every rider to index 6, the end of the
    // walk, which raises the flag of the stage-6 scene; then index 7 rests.
    put_long(program, 0x05846A + 4 * 0, picked_rider_act);
    put_long(program, 0x05846A + 4 * 6, end_of_walk);
    put_long(program, 0x05846A + 4 * 7, empty_kind_state);

    // The horse goal x and y of every stage and rider kind.
    for (uint32_t stage = 0; stage < 8; ++stage) {
        put_long(program, horse_goal_tables + 4 * stage, goal_x_words);
        put_long(program, horse_y_tables + 4 * stage, horse_y_words);
    }
    for (uint32_t k = 0; k < 4; ++k) {
        put_word(program, goal_x_words + 4 * k, rider_pack_goal_x);
        put_word(program, goal_x_words + 4 * k + 2, 0);
        put_word(program, horse_y_words + 2 * k, 100);
    }
}

// What a shot's launch reads: the shot streams by aim sector and, by rider
// kind (and again for riders on horseback), where the shot starts beside
// the body: 10 pixels ahead of the body's sprite, level with it.
void put_shot_launch(synthetic_program& program)
{
    for (uint32_t table : {0x067364u, 0x067384u})
        for (uint32_t sector = 0; sector < 8; ++sector)
            put_long(program, table + 4 * sector, launch_stream_plain);
    for (uint32_t table : {0x067AA6u, 0x067D36u, 0x067FC6u, 0x068096u})
        for (uint32_t k = 0; k < 4; ++k) {
            put_long(program, table + 4 * k, launch_offsets);
            put_long(program, table + 0x148 + 4 * k, launch_offsets);
        }
    // The speed components along each angle, for the shots' flight.
    put_synthetic_velocity_table(program);
    for (uint32_t entry = 0; entry < 13; ++entry)
        put_bytes(program, launch_offsets + 6 * entry, {0x00, 10, 0x00, 0x00, 0x00, 0x00});
}

// The tally of a cleared stage: the winner's line and name, the stage's
// reward, a line for each player's share and the line under them; a reward
// of one unit in every stage.
void put_tally(synthetic_program& program)
{
    put_bytes(program, 0x0054E4, std::vector<uint8_t>(16, 0));
    put_long(program, 0x0054F4, tally_texts);
    put_long(program, 0x00552C, tally_texts + 0x3F); // a zero byte: rider 0
    put_bytes(program, tally_texts + 0x3F, {0x00});
    for (uint32_t rider = 0; rider < 4; ++rider)
        put_long(program, 0x00553C + 4 * rider, tally_texts + 0x10);
    for (uint32_t stage = 0; stage < 8; ++stage) {
        put_long(program, 0x00558C + 4 * stage, tally_texts + 0x20);
        put_bytes(program, 0x005720 + stage, {0x01});
    }
    put_font_text(program, tally_texts, text_cell(6, 10), 0x01, 0, "WIN");
    put_font_text(program, tally_texts + 0x10, text_cell(8, 10), 0x01, 0, "RIDER");
    put_font_text(program, tally_texts + 0x20, text_cell(10, 10), 0x01, 0, "100");
    const char* const share_lines[4] = {"P1", "P2", "P3", "P4"};
    for (uint32_t n = 0; n < 4; ++n)
        put_text_record(program, 0x005678 + 10 * n, text_cell(12 + 2 * n, 10), 0x01, share_lines[n]);
    put_text_record(program, 0x00565E, text_cell(20, 10), 0x01, "END");
}

// The scores: each player's score long in its player_stats record, the
// amounts 1-15 of the score jobs (amount n: n × 100 points), and the powers
// of two in BCD that the score printing converts with.
void put_scores(synthetic_program& program)
{
    for (uint32_t n = 0; n < 4; ++n)
        put_long(program, 0x0087B6 + 4 * n, player_score(n));
    for (uint32_t n = 1; n < 16; ++n) {
        const uint32_t end = score_amounts + 4 * n;
        put_long(program, end - 4, ((n / 10) << 12) | ((n % 10) << 8));
        put_long(program, 0x009B8E + 4 * n, end);
    }
    // The status bar's four tile lists (job 6): each an empty list.
    for (uint32_t list : {0x008A28u, 0x008A64u, 0x008AA0u, 0x008ADCu})
        put_bytes(program, list, {0x00, 0xFF});
    for (uint32_t k = 0; k < 16; ++k) {
        uint32_t value = 1u << k;
        uint32_t bcd = 0;
        for (uint32_t digit = 0; digit < 6; ++digit, value /= 10)
            bcd |= (value % 10) << (4 * digit);
        put_bytes(program, 0x008BBE + 3 * k, {uint8_t(bcd >> 16), uint8_t(bcd >> 8), uint8_t(bcd)});
    }
}

} // namespace

synthetic_program rider_program()
{
    synthetic_program program = attract_program();
    put_play_text(program, play_text);
    // The player bits of the bounty's winner.
    put_bytes(program, 0x005302, {0x01, 0x02, 0x04, 0x08});
    // The stages' tunes: none.
    for (uint32_t stage = 0; stage < 8; ++stage)
        put_bytes(program, 0x00502F + 2 * stage, {0x00});
    put_rider_tables(program);
    put_code_tables(program);
    put_shot_launch(program);
    put_tally(program);
    put_scores(program);
    return program;
}

const char* write_rider_pack(const char* path)
{
    return write_program_pack(path, rider_program(), paint_attract_graphics);
}

std::string poke_line(int frame, uint32_t address, uint8_t value, const char* note)
{
    char line[160];
    std::snprintf(line, sizeof line, "%d poke %06X %02X%s%s\n", frame, unsigned(address), unsigned(value),
                  note ? " # " : "", note ? note : "");
    return line;
}

std::string stage_6_poke_line(int frame, const char* note) { return poke_line(frame, stage_number, 6, note); }

std::string rider_game_lines(const rider_game_inputs& inputs, int shift)
{
    auto at = [shift](int frame) { return std::to_string(frame + shift) + " "; };
    auto two = [&](int frame, const char* action, const char* const names[2]) {
        return at(frame) + action + " " + names[0] + "\n" + at(frame) + action + " " + names[1] + "\n";
    };
    std::string s = stage_6_poke_line(rider_stage_poke_frame + shift, "stand-in: the stage to play, 6");
    s += "# under control: right held, jumps and shots for both\n";
    s += two(rider_hold_right_frame, "hold", inputs.right);
    s += at(rider_jump_frames[0]) + "press " + inputs.jump[0] + "\n";
    s += at(rider_jump_frames[1]) + "press " + inputs.jump[1] + "\n";
    s += at(rider_shot_frames[0]) + "press " + inputs.shoot[0] + "\n";
    s += at(rider_shot_frames[1]) + "press " + inputs.shoot[1] + "\n";
    s += two(rider_release_right_frame, "release", inputs.right);
    s += at(rider_release_right_frame + 50) + "press " + inputs.jump[0] + "\n";
    s += two(rider_release_right_frame + 100, "press", inputs.shoot);
    s += poke_line(rider_boss_defeat_frame + shift, game_phase_step, 1,
                   "stand-in: the boss is defeated (game_phase_step 1)");
    s += poke_line(rider_scene_event_frame + shift, scene_event_105830, 1,
                   "stand-in: the boss's scene object signals its event");
    s += poke_line(rider_death_end_frame + shift, game_phase_step, 3,
                   "stand-in: the boss's death sequence ends (game_phase_step 3)");
    s += std::to_string(int(rider_script_frames) - 1) + " end\n";
    return s;
}

std::string rider_script()
{
    auto at = [](int frame) { return std::to_string(frame) + " "; };
    std::string s = "# two players join with coins and their buttons\n";
    s += at(rider_coin_frame) + "press coin1\n";
    s += at(rider_coin_frame + 10) + "press coin2\n";
    s += at(rider_coin_frame + 30) + "press shoot1\n";
    s += at(rider_coin_frame + 40) + "press shoot2\n";
    s += rider_game_lines({{"right1", "right2"}, {"jump1", "jump2"}, {"shoot1", "shoot2"}}, 0);
    return s;
}
