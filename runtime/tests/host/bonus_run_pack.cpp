/*
 * Patches the stage pack's program data into a game that reaches the bonus stage, and composes the
 * input script that plays it. The script uses one set of stage lines twice, the second time
 * shifted, which relies on stage 1 having stage 0's waves.
 */
#include "runtime/tests/host/bonus_run_pack.h"

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/bonus_stage_data.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data_creation.h"

synthetic_program bonus_run_program()
{
    // The copies below read stage 0's entries out of this image, so it has to hold them first.
    synthetic_program program = stage_program();
    // Stage 1 takes stage 0's wave list and its shift.
    put_long(program, stage_wave_lists_address + 8, image_long(program, stage_wave_lists_address));
    put_bytes(program, stage_wave_shifts_address + 2,
              {program.image[stage_wave_shifts_address], program.image[stage_wave_shifts_address + 1]});
    put_bonus_stage_data(program);
    return program;
}

const char* write_bonus_run_pack(const char* path)
{
    return write_program_pack(path, bonus_run_program(), paint_attract_graphics);
}

std::string bonus_run_script()
{
    std::string s = stage_join_lines() + stage_play_lines(stage_board_inputs, 0);
    s += "# stage 1 as stage 0\n" + stage_play_lines(stage_board_inputs, bonus_run_stage_1_shift);
    auto both = [&](int frame, const char* action, const char* first, const char* second) {
        s += std::to_string(frame) + " " + action + " " + first + "\n";
        s += std::to_string(frame) + " " + action + " " + second + "\n";
    };
    s += "# the bonus stage: both aim right and shoot\n";
    both(bonus_run_aim_frame, "hold", "right1", "right2");
    // Shots fall at 3700, 3716 and so on to 4292, 38 for each player, all while right is held.
    for (int frame = bonus_run_aim_frame; frame < bonus_run_release_frame; frame += bonus_run_shot_every)
        both(frame, "press", "shoot1", "shoot2");
    both(bonus_run_release_frame, "release", "right1", "right2");
    // For 5200 frames the end line carries 5199.
    s += std::to_string(int(bonus_run_frames) - 1) + " end\n";
    return s;
}
