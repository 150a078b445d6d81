// The test program of the automatic states 0x058206-0x058A02: the terrain
// probes answer as the test asks (the map belongs to the stages), and the
// pose routines the states call are noted in the call log on their way to the
// real routines, so a test sees which pose a state chose while the poses are
// still built.
#pragma once

#include <cstdint>
#include <functional>

#include "dustmoor/stages/terrain_probe.h"

// The answer of probe_terrain_8 (and, with `plain`, probe_terrain_8_plain) at
// the offsets from the record. Without an answer set: flat ground at the
// record's y for probe_terrain_8 (contact, height 0, result 0) and nothing for
// the plain probe.
using terrain_answer = std::function<terrain_probe_result(uint32_t record, int16_t dx, int16_t dy, bool plain)>;
extern terrain_answer terrain_for_test;

terrain_probe_result ground_answer(bool contact, uint16_t result = 0, int16_t height = 0);
