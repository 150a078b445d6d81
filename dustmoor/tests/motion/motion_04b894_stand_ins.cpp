/*
 * Replaces the aiming, scoring and attack routines at link time. The aim calls write aim_script's
 * bytes into sprite RAM and return them, and the runner spends attack_runner.shots_left, so a test
 * sets both globals first.
 */
#include "dustmoor/tests/motion/motion_04b894_stand_ins.h"

#include "dustmoor/objects/object_maths.h"
#include "runtime/src/ram_access.h"
#include "tests/support/call_log.h"

aim_script_record aim_script;
attack_runner_record attack_runner;

extern "C" {

nearest_player __wrap__Z21target_nearest_playerj(uint32_t object)
{
    log_call("target_nearest_player", object, 0);
    write_sprite_byte(object + 0x12, aim_script.nearest_player);
    return {aim_script.nearest_player, 0, 0, 0};
}

player_pick __wrap__Z24get_target_player_objectj(uint32_t /*record*/) { return {true, 0x181C80}; }

// The log names the first record, but the angle is written into the second one's +0x28.
delta_angle __wrap__Z23aim_angle_toward_objectjjj(uint32_t a, uint32_t b, uint32_t /*c*/)
{
    log_call("aim_angle_toward_object", a, 0);
    write_sprite_byte(b + 0x28, aim_script.aim_angle);
    return {aim_script.aim_angle, 0};
}

void __wrap__Z22award_score_for_objectj(uint32_t record) { log_call("award_score_for_object", record, 0); }

void __wrap__Z23run_part_attack_recordsj(uint32_t head)
{
    uint8_t bits = read_sprite_byte(head + 0x39);
    if ((bits & 0x10) == 0 || attack_runner.shots_left == 0)
        return;
    ++attack_runner.shots;
    --attack_runner.shots_left;
    // With two shots left, a request of 0x10 becomes 0x11 first, then 0x01.
    bits |= 0x01;
    if (attack_runner.shots_left == 0)
        bits &= uint8_t(~0x10);
    write_sprite_byte(head + 0x39, bits);
}

} // extern "C"
