#include "runtime/tests/host/scene_rs4.h"

#include <string>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_hazard.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/scene_rs.h"
#include "tests/support/boot_pack.h"

synthetic_program scene_rs4_program(uint8_t hit_kind)
{
    synthetic_program program = scene_rs_program();
    put_campaign_hazard(program, hit_kind);
    return program;
}

namespace {

const char* write_kind_pack(const char* path, uint8_t hit_kind)
{
    return write_program_pack(path, scene_rs4_program(hit_kind), paint_attract_graphics);
}

} // namespace

const char* write_scene_rs4_kind_0_pack(const char* path) { return write_kind_pack(path, 0); }
const char* write_scene_rs4_kind_2_pack(const char* path) { return write_kind_pack(path, 2); }
const char* write_scene_rs4_kind_3_pack(const char* path) { return write_kind_pack(path, 3); }

std::string scene_rs4_script()
{
    auto at = [](int frame) { return std::to_string(frame) + " "; };
    const int end = int(scene_rs4_frames) - 20;
    std::string s = "# the players join with coins and their buttons\n"
                    "100 press coin1\n110 press coin2\n130 press shoot1\n140 press shoot2\n";
    s += "# the first rider walks left past the hazard and back right into it, again and again\n";
    constexpr int sweep = 36;
    for (int f = scene_rs4_sweep_frame; f + 2 * sweep < end; f += 2 * sweep) {
        s += at(f) + "hold left1\n" + at(f + sweep) + "release left1\n";
        s += at(f + sweep) + "hold right1\n" + at(f + 2 * sweep - 1) + "release right1\n";
    }
    s += "# the second stands, then walks left into the hazard, jumping now and then\n";
    s += at(scene_rs4_second_walk_frame) + "hold left2\n";
    for (int f = scene_rs4_second_walk_frame + 200; f < end; f += 200)
        s += at(f) + "press jump2\n";
    for (int f = scene_rs4_sweep_frame + 20; f < end; f += 30)
        s += at(f) + "press shoot1\n" + at(f + 6) + "press shoot2\n";
    return s + std::to_string(int(scene_rs4_frames) - 1) + " end\n";
}

namespace {

// The jump starts by the joystick's bits (0 left, 1 right, 2 up, 3 down), the
// same on the three tables: right and left jump to their side, down and a
// side slide that way, up and a side jump from a step that way, up alone
// jumps from a step straight up, down alone drops; the combinations of
// opposite directions (which the script can hold) take the further starts
// (but the climb's launch, which on the flat floor would wait for ever).
constexpr uint32_t jump_tables[3] = {0x054B66, 0x054BA6, 0x054BE6};
uint32_t jump_start(uint32_t held)
{
    switch (held & 0x0F) {
    case 0x0: return 0x054CA0; // none: the climb's start, or on the floor the drop from a ledge
    case 0x1: return 0x054DDE; // left
    case 0x2: return 0x054D9A; // right
    case 0x3: return 0x054D80; // left and right: from a step, in place
    case 0x4: return 0x054C94; // up: from a step, straight up
    case 0x5: return 0x0551DE; // up and left: from a step, left
    case 0x6: return 0x055116; // up and right: from a step, right
    case 0x7: return 0x054DC0; // up, left and right: aimed up, a step jump right
    case 0x8: return 0x054D2A; // down: the drop
    case 0x9: return 0x055128; // down and left: the slide left
    case 0xA: return 0x0550E8; // down and right: the slide right
    case 0xB: return 0x054DC8; // down, left and right: aimed up-right, a step jump right
    case 0xC: return 0x054E36; // up and down: aimed up-left, a step jump left
    case 0xD: return 0x054E3E; // up, down and left: aimed down-left, a step jump left
    case 0xF: return 0x054C34; // all four: the climb, or on the floor the jump up
    default: return 0x054D8C;  // up
    }
}

// The slide's two pose scripts (4: the dive, 5: the rise), each pose shown
// for a few frames: the dive to the low pose 30, then the slide's pose held;
// the rise to pose 33, then held.
constexpr uint32_t rider_script_table = 0x0BFA00; // the attract pack's pose scripts by number
constexpr uint32_t slide_scripts = 0x0AD800;
constexpr uint32_t slide_dust_stream = 0x0674DA;
struct pose_step {
    uint16_t pose, hold; // hold 0: held
};
void put_pose_script(synthetic_program& program, uint32_t number, uint32_t at, const std::vector<pose_step>& steps)
{
    expect_free_program_bytes(program, at, uint32_t(4 * steps.size()));
    for (size_t k = 0; k < steps.size(); ++k) {
        put_word(program, at + uint32_t(4 * k), steps[k].pose);
        put_word(program, at + uint32_t(4 * k) + 2, steps[k].hold);
    }
    put_long(program, rider_script_table + 4 * number, at);
}

} // namespace

synthetic_program scene_rs4_jump_starts_program()
{
    synthetic_program program = scene_rs_program();
    put_pose_script(program, 4, slide_scripts, {{29, 4}, {30, 4}, {31, 0}});
    put_pose_script(program, 5, slide_scripts + 0x20, {{32, 4}, {33, 4}, {33, 0}});
    // The dust the slide raises: a sprite stream of a frame held for 20
    // frames, then the stream's end.
    expect_free_program_bytes(program, slide_dust_stream, 10);
    put_bytes(program, slide_dust_stream, {0x00, 20, 0x05, 0x03, 0x01, 0x02, 0x00, 0x00, 0xFF, 0x00});
    for (uint32_t table : jump_tables)
        for (uint32_t k = 0; k < 16; ++k)
            put_long(program, table + 4 * k, jump_start(k));
    return program;
}

const char* write_scene_rs4_jump_starts_pack(const char* path)
{
    return write_program_pack(path, scene_rs4_jump_starts_program(), paint_attract_graphics);
}

std::string scene_rs4_jump_starts_script()
{
    auto at = [](int frame) { return std::to_string(frame) + " "; };
    std::string s = "# the players join with coins and their buttons\n"
                    "100 press coin1\n110 press coin2\n130 press shoot1\n140 press shoot2\n";
    s += "# each rider holds the directions of the jump starts in turn, a jump press in each\n";
    const std::vector<std::vector<const char*>> steps = {
        {"down", "right"},         {"down", "left"},         {"up", "right"},        {"up", "left"},
        {"up"},                    {"down"},                 {"left", "right"},      {"left", "right", "up"},
        {"left", "right", "down"}, {"up", "down"},           {"up", "down", "left"}, {"up", "down", "right"},
        {"up", "down", "left", "right"}, {},
    };
    const int end = int(scene_rs4_jump_starts_frames) - 20;
    for (int player = 1; player <= 2; ++player) {
        const size_t shift = player == 1 ? 0 : 7;
        for (int k = 0, f = scene_rs4_jump_starts_first; f + scene_rs4_jump_starts_step < end;
             ++k, f += scene_rs4_jump_starts_step) {
            const std::string p = std::to_string(player);
            const auto& held = steps[(size_t(k) + shift) % steps.size()];
            for (const char* d : held)
                s += at(f) + "hold " + d + p + "\n";
            if (k % 2 == 1)
                s += at(f + 2) + "press shoot" + p + "\n";
            s += at(f + 6) + "press jump" + p + "\n";
            for (const char* d : held)
                s += at(f + 30) + "release " + d + p + "\n";
        }
    }
    return s + std::to_string(int(scene_rs4_jump_starts_frames) - 1) + " end\n";
}
