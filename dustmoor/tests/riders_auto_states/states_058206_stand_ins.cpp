/*
 * Replaces the terrain probes and listens in on the pose routines by way of the linker's --wrap
 * option, which sends a call of a symbol to __wrap_ plus its name and keeps the real one under
 * __real_. Both probes end in one function that logs the offsets and then asks terrain_for_test,
 * the state shared with the tests. The pose wrappers log their arguments and pass them on
 * unchanged.
 */
#include "dustmoor/tests/riders_auto_states/states_058206_stand_ins.h"

#include "tests/support/call_log.h"

// Holds its function until another is assigned; while it is empty, the default answer applies.
terrain_answer terrain_for_test;

terrain_probe_result ground_answer(bool contact, uint16_t result, int16_t height)
{
    terrain_probe_result answer{};
    answer.contact = contact;
    answer.surface = result;
    answer.height = height;
    return answer;
}

namespace {

terrain_probe_result answer(uint32_t record, int16_t dx, int16_t dy, bool plain)
{
    // Both offsets go through uint16_t so that a negative dy cannot fill the upper half with ones:
    // dx 8, dy -33 gives 0x0008FFDF.
    log_call(plain ? "probe_terrain_8_plain" : "probe_terrain_8", record, uint32_t(uint16_t(dx)) << 16 | uint16_t(dy));
    // Calling an empty std::function throws, hence the test first.
    if (terrain_for_test)
        return terrain_for_test(record, dx, dy, plain);
    return ground_answer(!plain);
}

} // namespace

extern "C" {
// The mangled name spells out the parameter types (jssh), so a changed signature needs a new
// wrapper name. The last byte is neither logged nor passed on.
terrain_probe_result __wrap__Z15probe_terrain_8jssh(uint32_t record, int16_t dx, int16_t dy, uint8_t)
{
    return answer(record, dx, dy, false);
}
terrain_probe_result __wrap__Z21probe_terrain_8_plainjssh(uint32_t record, int16_t dx, int16_t dy, uint8_t)
{
    return answer(record, dx, dy, true);
}

// The pose routines: noted, then run.
void __real__Z17start_player_posejt(uint32_t, uint16_t);
void __real__Z23start_player_upper_posejt(uint32_t, uint16_t);
void __real__Z17reapply_pose_bit1jt(uint32_t, uint16_t);
void __real__Z20reapply_pose_by_flagjj(uint32_t, uint32_t);
void __real__Z23start_pose_with_flag_27jj(uint32_t, uint32_t);
void __real__Z24reapply_saved_pose_blinkj(uint32_t);
void __real__Z24reapply_saved_pose_plainjt(uint32_t, uint16_t);
void __real__Z27reapply_player_pose_defaultjt(uint32_t, uint16_t);
void __real__Z29reset_player_pose_with_heightj(uint32_t);
void __real__Z25start_player_default_posej(uint32_t);

// Logged before the real routine runs, so wrapped calls made inside it come later in the log.
void __wrap__Z17start_player_posejt(uint32_t m, uint16_t s)
{
    log_call("start_player_pose", m, s);
    __real__Z17start_player_posejt(m, s);
}
void __wrap__Z23start_player_upper_posejt(uint32_t m, uint16_t s)
{
    log_call("start_player_upper_pose", m, s);
    __real__Z23start_player_upper_posejt(m, s);
}
void __wrap__Z17reapply_pose_bit1jt(uint32_t m, uint16_t s)
{
    log_call("reapply_pose_bit1", m, s);
    __real__Z17reapply_pose_bit1jt(m, s);
}
void __wrap__Z20reapply_pose_by_flagjj(uint32_t m, uint32_t pair)
{
    log_call("reapply_pose_by_flag", m, pair);
    __real__Z20reapply_pose_by_flagjj(m, pair);
}
void __wrap__Z23start_pose_with_flag_27jj(uint32_t m, uint32_t pair)
{
    log_call("start_pose_with_flag_27", m, pair);
    __real__Z23start_pose_with_flag_27jj(m, pair);
}
void __wrap__Z24reapply_saved_pose_blinkj(uint32_t m)
{
    log_call("reapply_saved_pose_blink", m, 0);
    __real__Z24reapply_saved_pose_blinkj(m);
}
void __wrap__Z24reapply_saved_pose_plainjt(uint32_t m, uint16_t pose)
{
    log_call("reapply_saved_pose_plain", m, pose);
    __real__Z24reapply_saved_pose_plainjt(m, pose);
}
void __wrap__Z27reapply_player_pose_defaultjt(uint32_t m, uint16_t pose)
{
    log_call("reapply_player_pose_default", m, pose);
    __real__Z27reapply_player_pose_defaultjt(m, pose);
}
void __wrap__Z29reset_player_pose_with_heightj(uint32_t m)
{
    log_call("reset_player_pose_with_height", m, 0);
    __real__Z29reset_player_pose_with_heightj(m);
}
void __wrap__Z25start_player_default_posej(uint32_t m)
{
    log_call("start_player_default_pose", m, 0);
    __real__Z25start_player_default_posej(m);
}
}
