/*
 * Takes the place of start_object_script at link time: logs the call, runs the test's action if
 * set, returns zeros.
 */
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/tests/object_animation/animation_fixture.h"

script_stand_in_record script_stand_in;

extern "C" {

object_script_result __wrap__Z19start_object_scriptjj(uint32_t record, uint32_t script)
{
    script_stand_in.calls.push_back({record, script});
    if (script_stand_in.action)
        script_stand_in.action(record, script);
    return {0, 0, 0};
}

} // extern "C"
