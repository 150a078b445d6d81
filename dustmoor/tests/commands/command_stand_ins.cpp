// The aim's stand-in (--wrap): a fixed angle into b's +0x28 while a test
// asks for one, else the real aim.
#include <cstdint>

#include "dustmoor/objects/object_maths.h"
#include "dustmoor/tests/commands/command_fixture.h"

bool aim_fixed = false;
uint8_t fixed_aim = 0;

extern "C" {

delta_angle __real__Z23aim_angle_toward_objectjjj(uint32_t a, uint32_t b, uint32_t c);

delta_angle __wrap__Z23aim_angle_toward_objectjjj(uint32_t a, uint32_t b, uint32_t c)
{
    if (!aim_fixed)
        return __real__Z23aim_angle_toward_objectjjj(a, b, c);
    put_record_byte(b, 0x28, fixed_aim);
    return {fixed_aim, 0};
}
}
