#include "runtime/tests/host/scene_sq2.h"

#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "runtime/tests/host/scene_rs3.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data_creation.h"

namespace {

// The map x the walk off goes to, by rider kind (a word a kind).
constexpr uint32_t map_x_by_kind = 0x057E4E;

// The walk off: from state 45 the rider walks right toward x 320 (0x057C54,
// into 46); past the screen's right edge (0x057DBA) it goes to 40 and walks
// on to its kind's map x (0x057DCA, into 41), then walks left (0x058076) and
// at x 192 horse back into control.
const std::vector<scene_rs3_state> walk_off_chain = {
    {45, 0x057C54},
    {46, 0x057DBA},
    {40, 0x057DCA},
    {41, 0x058076},
};

// The landings: from state 45 the rider walks right and off x 160 horse
// (0x0580BE, into 82), lands (0x05812A, into 83), at the end of a countdown
// horse high (0x057E94, into 71) and lands (0x057FD4, into 78), steps onto
// the ground at the end of another (0x057F86, into 75), comes down on it
// (0x057FA6, into 76) and at the end of a third goes back to control
// (0x058018).
const std::vector<scene_rs3_state> landings_chain = {
    {45, 0x0580BE}, {82, 0x05812A}, {83, 0x057E94}, {71, 0x057FD4},
    {78, 0x057F86}, {75, 0x057FA6}, {76, 0x058018},
};

// The ride: from state 45 the rider stands, walks to the scene object and
// takes it as its carrier (0x057564, 0x0576F6, 0x0576FE, into 37), waits for
// the carrier's state 1 (0x057726), at the end of a countdown horse high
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

// The scene walk's end: from state 45 the rider waits until it stands at or
// below its target height (0x0583E0, into 46, with pose 114's object script),
// at the end of a countdown walks left (0x058380, into 87, and 0x0582D8 at
// once) and, with no scene walk going on (bit 5 of scroll_mode_106119
// clear), is handed back to control by the walk (0x0582D8); and so round
// again.
const std::vector<scene_rs3_state> scene_walk_chain = {
    {45, 0x0583E0},
    {46, 0x058380},
    {87, 0x0582D8},
};
// Pose 114's object script.
constexpr uint32_t pose_114_script = 0x058418;

// The scene walk's start: in state 45 (0x05823A) the rider, with no scene
// walk going on, goes back to control at once; and so round again.
const std::vector<scene_rs3_state> scene_walk_start_chain = {
    {45, 0x05823A},
};

// The walk to a target x: from state 45 the rider walks right toward x 320
// (0x057C54, into 46) and there (0x0572E8) goes back to control.
const std::vector<scene_rs3_state> target_walk_chain = {
    {45, 0x057C54},
    {46, 0x0572E8},
};

// The mount: from state 45 the rider is steered toward its kind's mount
// point (0x05839C, into 46) and at the end of a countdown walks on to its
// target (0x057A92, into 47 and 0x05799A).
const std::vector<scene_rs3_state> mount_chain = {
    {45, 0x05839C},
    {46, 0x057A92},
};

using kind_state = scene_sq2_kind_state;
constexpr uint32_t kind_state_table = 0x05846A;

// After the act (index 0 leads to 6): the end of the walk (0x0584C6), the
// stage tests (0x05855C, 0x058572), the default poses (0x058850, 0x0588D6),
// the pick of a rider and its countdown to the scene object's script
// (0x0588F4, 0x05890A), the stored jump at the end of a countdown and its
// landing (0x0587E0, 0x0587FA), the countdown to the walk to the horse's x
// (0x05882E, into 4) and its end (0x0586BC, into 5), the last pose (0x0589E6,
// into 22) and the scene event again (0x058A02, into 6).
const std::vector<kind_state> after_stage_act_chain = {
    {6, 0x0584C6},  {7, 0x05855C},  {8, 0x058572},  {9, 0x058850},  {10, 0x0588D6}, {11, 0x0588F4},
    {12, 0x05890A}, {13, 0x0587E0}, {14, 0x0587FA}, {15, 0x05882E}, {4, 0x0586BC},  {5, 0x0589E6},
    {22, 0x058A02},
};

// After the act: the walk to the horse's x once the action has ended
// (0x0585E4, into 7) and its end (0x0586BC, into 5), the wait for the upper
// pose (0x058886, into 3), a timed pose (0x05898C) and the signal to the
// scene object at the end of its countdown (0x0589B0, into 5 for rider kinds
// 0 and 1), round again.
const std::vector<kind_state> after_stage_horse_chain = {
    {6, 0x0585E4}, {7, 0x0586BC}, {5, 0x058886}, {3, 0x05898C}, {4, 0x0589B0},
};

// Stage 0's horse x by rider kind, inside the picture's playing band (the
// campaign's lies left of it).
constexpr uint32_t horse_x_tables = 0x05866C; // a table address a stage
constexpr uint32_t horse_x_words = 0x0AE800;  // a word a kind

} // namespace

synthetic_program scene_sq2_after_stage_chain_program(const std::vector<scene_sq2_kind_state>& chain)
{
    synthetic_program program = campaign_program();
    claim_campaign_bytes(program, horse_x_words, 8, "scene sq2", "stage 0's horse x by kind");
    put_long(program, horse_x_tables, horse_x_words);
    for (uint16_t k = 0; k < 4; ++k)
        put_word(program, horse_x_words + 2 * k, uint16_t(200 + 24 * k));
    for (const kind_state& k : chain)
        put_long(program, kind_state_table + 4 * k.index, k.routine);
    return program;
}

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

synthetic_program scene_sq2_after_stage_act_program()
{
    return scene_sq2_after_stage_chain_program(after_stage_act_chain);
}

const char* write_scene_sq2_after_stage_act_pack(const char* path)
{
    return write_program_pack(path, scene_sq2_after_stage_act_program(), paint_attract_graphics);
}

synthetic_program scene_sq2_after_stage_horse_program()
{
    return scene_sq2_after_stage_chain_program(after_stage_horse_chain);
}

const char* write_scene_sq2_after_stage_horse_pack(const char* path)
{
    return write_program_pack(path, scene_sq2_after_stage_horse_program(), paint_attract_graphics);
}

std::string scene_sq2_after_stage_script() { return campaign_script(scene_sq2_after_stage_frames); }

namespace {

// A chain's program with an object script that a state starts on the
// rider: a stop, at once.
synthetic_program chain_with_stop_script(const std::vector<scene_rs3_state>& chain, uint32_t script, const char* what)
{
    synthetic_program program = scene_rs3_chain_program(chain);
    claim_campaign_bytes(program, script, 8, "scene sq2", what);
    put_object_script(program, script, {{0x80, 0, 0, 0, 0, 0, 0}});
    return program;
}

} // namespace

synthetic_program scene_sq2_scene_walk_program()
{
    return chain_with_stop_script(scene_walk_chain, pose_114_script, "pose 114's object script");
}

const char* write_scene_sq2_scene_walk_pack(const char* path)
{
    return write_program_pack(path, scene_sq2_scene_walk_program(), paint_attract_graphics);
}

synthetic_program scene_sq2_scene_walk_start_program() { return scene_rs3_chain_program(scene_walk_start_chain); }

const char* write_scene_sq2_scene_walk_start_pack(const char* path)
{
    return write_program_pack(path, scene_sq2_scene_walk_start_program(), paint_attract_graphics);
}

// The object script the stand at x 320 starts on the rider.
constexpr uint32_t goal_pose_script = 0x057CC8;

synthetic_program scene_sq2_target_walk_program()
{
    return chain_with_stop_script(target_walk_chain, goal_pose_script, "the goal stand's object script");
}

const char* write_scene_sq2_target_walk_pack(const char* path)
{
    return write_program_pack(path, scene_sq2_target_walk_program(), paint_attract_graphics);
}

// The mount points by rider kind (x and y words), above the floor right of
// where the riders stand, in place of the campaign's.
constexpr uint32_t mount_points = 0x067A06;

synthetic_program scene_sq2_mount_program()
{
    synthetic_program program = scene_rs3_chain_program(mount_chain);
    for (uint16_t k = 0; k < 4; ++k) {
        put_word(program, mount_points + 4 * k, uint16_t(300 + 16 * k));
        put_word(program, mount_points + 4 * k + 2, 80);
    }
    return program;
}

const char* write_scene_sq2_mount_pack(const char* path)
{
    return write_program_pack(path, scene_sq2_mount_program(), paint_attract_graphics);
}
