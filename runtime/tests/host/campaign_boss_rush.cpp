/*
 * Builds the rush's input script as text, one line of frame, action and key at a time: fixed menu
 * presses, then a repeated walk-and-shoot round for two riders, then the end.
 */
#include "runtime/tests/host/campaign_boss_rush.h"

std::string boss_rush_script()
{
    std::string s = "# the splash left, BOUNTY HUNT, BOSS RUSH, two riders chosen by their shoot keys\n"
                    "40 press key:Return\n"
                    "90 press key:Down\n"
                    "100 press key:Return\n"
                    "110 press key:Down\n"
                    "120 press key:Return\n"
                    "160 press key:Z\n"
                    "170 press key:A\n"
                    "180 press key:A\n";
    const char* right[2] = {"key:Right", "key:G"};
    const char* left[2] = {"key:Left", "key:D"};
    const char* shoot[2] = {"key:Z", "key:A"};
    auto line = [&s](int frame, const char* action, const char* input) {
        s += std::to_string(frame) + " " + action + " " + input + "\n";
    };
    s += "# right held; every 24 frames a shot ahead, a turn, a shot behind and back\n";
    for (int n = 0; n < 2; ++n)
        line(boss_rush_walk_frame, "hold", right[n]);
    // The bound admits only whole rounds: the first starts at 640, the last at 19120, whose f + 18
    // is 19138, so right is held again when 19140 releases it.
    for (int f = boss_rush_walk_frame + 20; f + 18 <= boss_rush_last_press_frame; f += 24)
        for (int n = 0; n < 2; ++n) {
            line(f, "press", shoot[n]);
            // Left is held for 6 of a round's 24 frames, so the riders still gain ground to the
            // right.
            line(f + 12, "release", right[n]);
            line(f + 12, "hold", left[n]);
            line(f + 14, "press", shoot[n]);
            line(f + 18, "release", left[n]);
            line(f + 18, "hold", right[n]);
        }
    for (int n = 0; n < 2; ++n)
        line(boss_rush_last_press_frame, "release", right[n]);
    s += std::to_string(int(boss_rush_script_frames) - 1) + " end\n";
    return s;
}
