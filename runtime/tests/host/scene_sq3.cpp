#include "runtime/tests/host/scene_sq3.h"

#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/scene_rs3.h"
#include "runtime/tests/host/scene_sq2.h"
#include "tests/support/boot_pack.h"

namespace {

// A chain of one automatic state, 45, that the rider never leaves of its
// own (or leaves only on the special object's type state).
synthetic_program held_in(uint32_t routine) { return scene_rs3_chain_program({{45, routine}}); }

// The walk to the scene object taken as the carrier (0x057564, 0x0576F6,
// 0x0576FE, into 37) and the wait for the carrier's type state 252
// (0x057AA8).
const std::vector<scene_rs3_state> carrier_wait_chain = {
    {45, 0x057564},
    {46, 0x0576F6},
    {47, 0x0576FE},
    {37, 0x057AA8},
};

// The countdown from the timer the act left (0x058958, into 7) and the wait
// for the start signal (0x058864).
const std::vector<scene_sq2_kind_state> after_stage_signal_chain = {
    {6, 0x058958},
    {7, 0x058864},
};

// The wait for the special object at type state 4 (0x058936).
const std::vector<scene_sq2_kind_state> after_stage_special_chain = {
    {6, 0x058936},
};

} // namespace

synthetic_program scene_sq3_map_x_hold_program() { return held_in(0x057E56); }

const char* write_scene_sq3_map_x_hold_pack(const char* path)
{
    return write_program_pack(path, scene_sq3_map_x_hold_program(), paint_attract_graphics);
}

synthetic_program scene_sq3_still_hold_program() { return held_in(0x058184); }

const char* write_scene_sq3_still_hold_pack(const char* path)
{
    return write_program_pack(path, scene_sq3_still_hold_program(), paint_attract_graphics);
}

synthetic_program scene_sq3_launch_hold_program() { return held_in(0x057FC8); }

const char* write_scene_sq3_launch_hold_pack(const char* path)
{
    return write_program_pack(path, scene_sq3_launch_hold_program(), paint_attract_graphics);
}

synthetic_program scene_sq3_special_wait_program() { return held_in(0x058420); }

const char* write_scene_sq3_special_wait_pack(const char* path)
{
    return write_program_pack(path, scene_sq3_special_wait_program(), paint_attract_graphics);
}

synthetic_program scene_sq3_special_end_wait_program() { return held_in(0x057D72); }

const char* write_scene_sq3_special_end_wait_pack(const char* path)
{
    return write_program_pack(path, scene_sq3_special_end_wait_program(), paint_attract_graphics);
}

synthetic_program scene_sq3_side_jump_program() { return held_in(0x057BAC); }

const char* write_scene_sq3_side_jump_pack(const char* path)
{
    return write_program_pack(path, scene_sq3_side_jump_program(), paint_attract_graphics);
}

synthetic_program scene_sq3_climb_jump_program() { return held_in(0x05774C); }

const char* write_scene_sq3_climb_jump_pack(const char* path)
{
    return write_program_pack(path, scene_sq3_climb_jump_program(), paint_attract_graphics);
}

synthetic_program scene_sq3_carrier_wait_program() { return scene_rs3_chain_program(carrier_wait_chain); }

const char* write_scene_sq3_carrier_wait_pack(const char* path)
{
    return write_program_pack(path, scene_sq3_carrier_wait_program(), paint_attract_graphics);
}

synthetic_program scene_sq3_after_stage_signal_program()
{
    return scene_sq2_after_stage_chain_program(after_stage_signal_chain);
}

const char* write_scene_sq3_after_stage_signal_pack(const char* path)
{
    return write_program_pack(path, scene_sq3_after_stage_signal_program(), paint_attract_graphics);
}

synthetic_program scene_sq3_after_stage_special_program()
{
    return scene_sq2_after_stage_chain_program(after_stage_special_chain);
}

const char* write_scene_sq3_after_stage_special_pack(const char* path)
{
    return write_program_pack(path, scene_sq3_after_stage_special_program(), paint_attract_graphics);
}
