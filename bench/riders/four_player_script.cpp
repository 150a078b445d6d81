/*
 * Builds the script text one event a line, such as "110 press coin1"; lines are grouped by player,
 * so their frame numbers do not rise steadily.
 */
#include "bench/riders/four_player_script.h"

#include "runtime/tests/host/rider_pack.h"

std::string four_player_script(uint64_t timed_frames)
{
    std::string s;
    auto line = [&s](uint64_t frame, const char* action, const char* input, uint32_t player) {
        s += std::to_string(frame) + " " + action + " " + input + std::to_string(player) + "\n";
    };
    for (uint32_t p = 1; p <= 4; ++p) {
        line(100 + 10 * p, "press", "coin", p);
        line(150 + 10 * p, "press", "shoot", p);
    }
    // Frame 145 falls between the last coin (140) and the first shoot press (160).
    s += stage_6_poke_line(145);
    const uint64_t end = four_player_first_timed_frame + timed_frames;
    // A round is written whole even past the end: 100 timed frames give end 800, yet player 4
    // still gets a release at 809.
    for (uint64_t round = four_player_first_timed_frame; round < end; round += 120)
        for (uint32_t p = 1; p <= 4; ++p) {
            const uint64_t at = round + 3 * (p - 1);
            line(at, "hold", "right", p);
            line(at + 40, "release", "right", p);
            line(at + 44, "press", "jump", p);
            line(at + 60, "hold", "left", p);
            line(at + 100, "release", "left", p);
            for (uint64_t shot : {10, 30, 70, 90})
                line(at + shot, "press", "shoot", p);
        }
    s += std::to_string(end - 1) + " end\n";
    return s;
}
