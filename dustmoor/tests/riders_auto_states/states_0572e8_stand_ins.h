// Stand-ins of the routines that the automatic states 0x0572E8-0x057AA8 call
// in other subsystems (poses, terrain, jumps, effects, random numbers),
// linked in through --wrap: each notes its call in the shared call log and
// runs the test's action. The terrain probe answers what the test sets.
#pragma once

#include <cstdint>

struct probe_answer {
    bool contact = true;
    int16_t height = 0;
    uint16_t surface = 0; // the ground code in the low bits, the facing bits 8 and 11
};
extern probe_answer next_probe;
// What the random draw gives; the stand-in logs the result cell it was given.
extern uint16_t next_random;
void reset_states_0572e8_stand_ins();
