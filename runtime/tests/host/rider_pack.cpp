#include "runtime/tests/host/rider_pack.h"

#include <cstdint>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "tests/support/boot_pack.h"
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

// This pack's own program data, clear of the attract pack's and the generators'.
constexpr uint32_t goal_x_words = 0x0BD000; // 4 bytes a kind
constexpr uint32_t horse_goal_tables = 0x067A16;
constexpr uint32_t horse_y_tables = 0x067A76;
constexpr uint32_t horse_y_words = 0x0BD040;
constexpr uint32_t play_text = 0x0BD100;
constexpr uint32_t launch_offsets = 0x0BD200; // 13 entries of 6 bytes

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
    for (uint32_t k = 0; k < 16; ++k) {
        put_long(program, 0x04FD84 + 4 * k, k < 6 ? play_routines[k] : 0x054176);
    }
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
    for (uint32_t angle = 0; angle < 256; ++angle) {
        put_word(program, velocity_table_address + 4 * angle, uint16_t(synthetic_velocity_x(uint8_t(angle))));
        put_word(program, velocity_table_address + 4 * angle + 2, uint16_t(synthetic_velocity_y(uint8_t(angle))));
    }
    for (uint32_t entry = 0; entry < 13; ++entry)
        put_bytes(program, launch_offsets + 6 * entry, {0x00, 10, 0x00, 0x00, 0x00, 0x00});
}

} // namespace

synthetic_program rider_program()
{
    synthetic_program program = attract_program();
    // The play text (big text 3): "GO" in the middle of the picture.
    put_long(program, 0x009D74 + 4 * 3, play_text);
    put_bytes(program, play_text, {0x00, 0x60, 0x06, 0x20, 0x02, 'G', 'O', '?'});
    // The player bits of the bounty's winner.
    put_bytes(program, 0x005302, {0x01, 0x02, 0x04, 0x08});
    // The stages' tunes: none.
    for (uint32_t stage = 0; stage < 8; ++stage)
        put_bytes(program, 0x00502F + 2 * stage, {0x00});
    put_rider_tables(program);
    put_code_tables(program);
    put_shot_launch(program);
    return program;
}

const char* write_rider_pack(const char* path)
{
    return write_program_pack(path, rider_program(), paint_attract_graphics);
}

const char rider_script[] = "# two players join with coins and their buttons\n"
                            "100 press coin1\n"
                            "+10 press coin2\n"
                            "+20 press shoot1\n"
                            "+10 press shoot2\n"
                            "145 poke 104300 06 # stand-in: the stage to play, 6\n"
                            "# in control: right held, jumps and shots for both\n"
                            "500 hold right1\n"
                            "500 hold right2\n"
                            "600 press jump1\n"
                            "620 press jump2\n"
                            "700 press shoot1\n"
                            "720 press shoot2\n"
                            "800 release right1\n"
                            "800 release right2\n"
                            "850 press jump1\n"
                            "900 press shoot1\n"
                            "900 press shoot2\n"
                            "1000 poke 104007 01 # stand-in: the boss is defeated\n"
                            "1100 poke 105830 01 # stand-in: the boss's scene object signals its event\n"
                            "1400 poke 104007 03 # stand-in: the boss's death sequence ends\n"
                            "5999 end\n";
