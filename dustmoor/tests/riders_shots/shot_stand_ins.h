// Stand-ins for what the shot pool reaches outside itself, linked in through
// --wrap: the terrain probes (a terrain double), the placing of a shot's
// sprite, the parts spawned on the owner's signal, the sound queue and the
// endless loop. Each notes its call; the sprite placing also notes the
// record's offsets as it found them.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dustmoor/stages/terrain_probe.h"

struct shot_call {
    std::string name;
    uint32_t record;
    uint32_t argument;
    bool operator==(const shot_call&) const = default;
};
void PrintTo(const shot_call& call, std::ostream* out);

struct shot_stand_in_record {
    std::vector<shot_call> calls;
    // The terrain under a probe point, by the attribute class (8 or 32).
    std::function<terrain_probe_result(int mask, int16_t dx, int16_t dy)> terrain;
    // The endless loop runs for real (a test in a child process).
    bool real_loop_forever = false;
};
extern shot_stand_in_record shot_stand_ins;

void forget_shot_calls();
std::vector<shot_call> shot_calls_named(const std::string& name);
std::vector<std::string> shot_call_names();
// Only the answer of a probe: contact, the result word and the height step.
terrain_probe_result probe_answer(bool contact, uint16_t result, int16_t height = 0);
