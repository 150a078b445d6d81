#include "runtime/tests/host/scene_rs.h"

#include <string>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_pack.h"
#include "tests/support/boot_pack.h"

namespace {

// The joystick directions the riders step through, by input name suffix
// ("" for none held); right comes back between the others, so that the
// riders move on through the stage.
struct step {
    const char* held[2]; // the directions held (none: nullptr)
    bool jump;           // a jump press in the step
};

std::string at(int frame) { return std::to_string(frame) + " "; }

std::string held_name(const char* direction, int player) { return std::string(direction) + std::to_string(player); }

} // namespace

std::string scene_rs_moves_script()
{
    std::string s = "# the players join with coins and their buttons\n";
    s += "100 press coin1\n110 press coin2\n130 press shoot1\n140 press shoot2\n";
    const std::vector<step> steps = {
        {{"right", nullptr}, false}, {{"down", nullptr}, false},     {{"down", "right"}, false},
        {{"right", nullptr}, true},  {{"up", nullptr}, false},       {{"up", "right"}, false},
        {{"left", nullptr}, false},  {{"up", "left"}, false},        {{"down", "left"}, false},
        {{"left", nullptr}, true},   {{nullptr, nullptr}, true},     {{"right", nullptr}, false},
        {{"down", nullptr}, true},   {{"up", nullptr}, true},        {{"right", nullptr}, true},
        {{nullptr, nullptr}, false}, {{"down", "right"}, true},      {{"up", "left"}, true},
        {{"right", nullptr}, false}, {{"right", nullptr}, false},
    };
    constexpr int first = 520, length = 40;
    const int last = int(scene_rs_moves_frames) - 2;
    s += "# the riders step through the joystick's directions, jump and shoot\n";
    for (int player = 1; player <= 2; ++player) {
        // The second player takes the steps in another order (shifted).
        const size_t shift = player == 1 ? 0 : 7;
        const step* before = nullptr;
        for (int k = 0, f = first; f + length < last; ++k, f += length) {
            const step& now = steps[(size_t(k) + shift) % steps.size()];
            if (before)
                for (const char* d : before->held)
                    if (d)
                        s += at(f) + "release " + held_name(d, player) + "\n";
            for (const char* d : now.held)
                if (d)
                    s += at(f + 1) + "hold " + held_name(d, player) + "\n";
            if (now.jump)
                s += at(f + 8 + 4 * player) + "press " + held_name("jump", player) + "\n";
            before = &now;
        }
    }
    for (int f = first + 20; f <= last; f += 12) {
        s += at(f) + "press shoot1\n";
        s += at(f) + "press shoot2\n";
    }
    s += std::to_string(int(scene_rs_moves_frames) - 1) + " end\n";
    return s;
}

synthetic_program scene_rs_horse_program()
{
    synthetic_program program = campaign_program();
    // Stage 0's entry word: bit 3, the riders enter on horseback.
    put_word(program, 0x06796E, 0x0008);
    return program;
}

const char* write_scene_rs_horse_pack(const char* path)
{
    return write_program_pack(path, scene_rs_horse_program(), paint_attract_graphics);
}
