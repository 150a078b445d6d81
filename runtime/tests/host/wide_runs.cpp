#include "runtime/tests/host/wide_runs.h"

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/object_stage_pack.h"
#include "tests/support/boot_pack.h"

namespace {

// Where the game's stage-start text stands (put_play_text): past the
// object-stage program's data.
constexpr uint32_t play_text = 0x0BCF00;

// The VIDEO screen's WIDE values, from its first (AUTO) by RIGHT presses.
int right_presses_for(const std::string& mode)
{
    if (mode == "16:10")
        return 2;
    if (mode == "16:9")
        return 3;
    return 4; // 20:9
}

struct script_writer {
    int frame = 0;
    std::string text;
    void press(const char* key, int after = 12)
    {
        text += std::to_string(frame) + " press " + key + "\n";
        frame += after;
    }
    void presses(const char* key, int count)
    {
        for (int k = 0; k < count; ++k)
            press(key);
    }
    void shot(const std::string& name) { text += std::to_string(frame) + " shot " + name + "\n"; }
};

} // namespace

// The stage without its waves: their objects walk into the riders, whom
// this pack gives no data to be hit with.
const char* write_wide_stage_pack(const char* path)
{
    synthetic_program program = object_stage_program(false);
    put_play_text(program, play_text);
    return write_program_pack(path, program, paint_attract_graphics);
}

std::string wide_play_script(const std::vector<std::string>& modes, bool shots)
{
    script_writer w;
    w.text = "# WIDE chosen on the VIDEO screen, then a game in play; again for each further mode\n";
    w.frame = 20;
    w.press("key:Return", 10); // the splash left
    for (size_t n = 0; n < modes.size(); ++n) {
        // OPTIONS, VIDEO, WIDE; back to the main menu's OPTIONS row.
        w.presses("key:Down", 3);
        w.press("key:Return");
        w.presses("key:Down", 4);
        w.press("key:Return");
        w.presses("key:Down", 4);
        int step = right_presses_for(modes[n]) - (n == 0 ? 0 : right_presses_for(modes[n - 1]));
        w.presses(step < 0 ? "key:Left" : "key:Right", step < 0 ? -step : step);
        w.press("key:Escape");
        w.press("key:Escape");
        // ARCADE, and player 1 locks the first rider.
        w.presses("key:Up", 3);
        w.press("key:Return", 30);
        int lock = w.frame;
        w.press("key:Z", 0);
        for (size_t k = 0; k < wide_shot_count; ++k) {
            w.frame = lock + wide_shot_frames[k];
            if (shots)
                w.shot("wide_" + std::to_string(n) + "_" + std::to_string(k));
        }
        w.frame += 10;
        if (n + 1 < modes.size()) {
            // PAUSE, QUIT GAME: back in the main menu on ARCADE.
            w.press("key:Return", 10);
            w.presses("key:Down", 2);
            w.press("key:Z", 20);
        }
    }
    w.text += std::to_string(w.frame) + " end\n";
    return w.text;
}
