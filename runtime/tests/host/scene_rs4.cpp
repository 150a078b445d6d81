#include "runtime/tests/host/scene_rs4.h"

#include <string>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_hazard.h"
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
