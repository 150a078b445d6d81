// Stand-ins (--wrap) of the boss tests: the calls that the bosses make into
// the edition's hit-point and hit steps, noted and then run for real (the
// extended edition's hooks in one program, the arcade edition's direct calls
// in the other), and the background map's probe, which finds no ground
// (the bosses land on solid objects that the tests lay out).
#pragma once

#include <cstdint>
#include <vector>

struct boss_call {
    uint32_t record;
    uint32_t table; // the hit-point table; 0 for a hit step
    bool operator==(const boss_call&) const = default;
};

void forget_boss_calls();
// Every map probe's (dx << 16 | dy), in order.
std::vector<uint32_t> boss_map_probes();
std::vector<boss_call> boss_hit_point_calls();
std::vector<boss_call> boss_hit_calls();
