// Stand-ins for what the shot pool reaches outside itself, linked in through
// --wrap: the terrain probes (a terrain double), the placing of a shot's
// sprite, the parts spawned on the owner's signal, the sound queue and the
// endless loop. Each notes its call in the shared call log; the sprite
// placing also notes the record's offsets as it found them.
#pragma once

#include <cstdint>
#include <functional>

#include "dustmoor/stages/terrain_probe.h"
#include "tests/support/call_log.h"

struct shot_stand_in_record {
    // The terrain under a probe point, by the attribute class (8 or 32).
    std::function<terrain_probe_result(int mask, int16_t dx, int16_t dy)> terrain;
    // The endless loop runs for real (a test in a child process).
    bool real_loop_forever = false;
};
extern shot_stand_in_record shot_stand_ins;

// Empties the call log and puts the terrain double and the loop switch back
// as they start.
void forget_shot_stand_ins();
// Only the answer of a probe: contact, the result word and the height step.
terrain_probe_result probe_answer(bool contact, uint16_t result, int16_t height = 0);
