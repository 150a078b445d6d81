// The stand-ins of the automatic states 0x056B72-0x057240's program: the pose
// selection and building (each logs its pose or script number), the effect
// spawners and the award (logged; the spawners answer by `effect_record_free`),
// the object script start, the lying pose, and the terrain probe, which
// answers with `ground` and `ground_step` and logs its offsets as
// x << 16 | (y & 0xFFFF).
#pragma once

#include <cstdint>

struct states_056b72_doubles {
    bool ground = false;
    int16_t ground_step = 0;
    bool effect_record_free = true;
};
extern states_056b72_doubles doubles_056b72;
