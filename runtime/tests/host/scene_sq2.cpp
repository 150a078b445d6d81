#include "runtime/tests/host/scene_sq2.h"

#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/scene_rs3.h"
#include "tests/support/boot_pack.h"

namespace {

// The map x the walk off goes to, by rider kind (a word a kind).
constexpr uint32_t map_x_by_kind = 0x057E4E;

// The walk off: from state 45 the rider walks right toward x 320 (0x057C54,
// into 46); past the screen's right edge (0x057DBA) it goes to 40 and walks
// on to its kind's map x (0x057DCA, into 41), then walks left (0x058076) and
// at x 192 jumps back into control.
const std::vector<scene_rs3_state> walk_off_chain = {
    {45, 0x057C54},
    {46, 0x057DBA},
    {40, 0x057DCA},
    {41, 0x058076},
};

// The landings: from state 45 the rider walks right and off x 160 jumps
// (0x0580BE, into 82), lands (0x05812A, into 83), at the end of a countdown
// jumps high (0x057E94, into 71) and lands (0x057FD4, into 78), steps onto
// the ground at the end of another (0x057F86, into 75), comes down on it
// (0x057FA6, into 76) and at the end of a third goes back to control
// (0x058018).
const std::vector<scene_rs3_state> landings_chain = {
    {45, 0x0580BE}, {82, 0x05812A}, {83, 0x057E94}, {71, 0x057FD4},
    {78, 0x057F86}, {75, 0x057FA6}, {76, 0x058018},
};

// The ride: from state 45 the rider stands, walks to the scene object and
// takes it as its carrier (0x057564, 0x0576F6, 0x0576FE, into 37), waits for
// the carrier's state 1 (0x057726), at the end of a countdown jumps high
// (0x057E94, into 71), lands on the carrier (0x057EB4, into 72), stands on
// it through a countdown (0x057F14) and rides it at its offset (0x057F60)
// until the camera's map x reaches the release's.
const std::vector<scene_rs3_state> ride_chain = {
    {45, 0x057564}, {46, 0x0576F6}, {47, 0x0576FE}, {37, 0x057726},
    {38, 0x057E94}, {71, 0x057EB4}, {72, 0x057F14}, {73, 0x057F60},
};

// The ground step: in state 45 the rider steps on the ground below
// (0x05818C) each frame and faces as the input it had; only a ground of
// code 1 would start its kind's countdown (into 46), and stage 0's floor is
// none, so it walks on along the floor.
const std::vector<scene_rs3_state> ground_step_chain = {
    {45, 0x05818C},
};

} // namespace

synthetic_program scene_sq2_walk_off_program()
{
    synthetic_program program = scene_rs3_chain_program(walk_off_chain);
    claim_campaign_bytes(program, map_x_by_kind, 8, "scene sq2", "the map x by kind");
    for (uint16_t k = 0; k < 4; ++k)
        put_word(program, map_x_by_kind + 2 * k, 0);
    return program;
}

const char* write_scene_sq2_walk_off_pack(const char* path)
{
    return write_program_pack(path, scene_sq2_walk_off_program(), paint_attract_graphics);
}

synthetic_program scene_sq2_landings_program() { return scene_rs3_chain_program(landings_chain); }

const char* write_scene_sq2_landings_pack(const char* path)
{
    return write_program_pack(path, scene_sq2_landings_program(), paint_attract_graphics);
}

synthetic_program scene_sq2_ride_program() { return scene_rs3_chain_program(ride_chain); }

const char* write_scene_sq2_ride_pack(const char* path)
{
    return write_program_pack(path, scene_sq2_ride_program(), paint_attract_graphics);
}

synthetic_program scene_sq2_ground_step_program() { return scene_rs3_chain_program(ground_step_chain); }

const char* write_scene_sq2_ground_step_pack(const char* path)
{
    return write_program_pack(path, scene_sq2_ground_step_program(), paint_attract_graphics);
}
