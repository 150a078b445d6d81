#include "dustmoor/tests/objects/object_stand_ins.h"

object_stand_in_record object_stand_ins;

void forget_object_stand_ins()
{
    forget_calls();
    // Assigning a fresh record also drops the stored actions, which may hold references to a
    // finished test's locals.
    object_stand_ins = object_stand_in_record{};
}

namespace {

void note(const char* name, uint32_t record = 0, uint32_t argument = 0) { log_call(name, record, argument); }

// The routines take the state first, but the log entry holds the record first. The note comes
// before the action, so calls the action causes are logged after it.
void type_call(const char* name, uint32_t state4, uint32_t record)
{
    note(name, record, state4);
    if (object_stand_ins.type_action)
        object_stand_ins.type_action(name, state4, record);
}

void command_call(const char* name, uint32_t head, uint32_t operands)
{
    note(name, head, operands);
    if (object_stand_ins.command_action)
        object_stand_ins.command_action(name, head, operands);
}

} // namespace

extern "C" {

// The names are already mangled, and extern "C" keeps them from being mangled again. The final j
// stands for the uint32_t parameter, so a changed signature needs a changed name here and in the
// --wrap option.
void __real__Z18run_object_programj(uint32_t head);

void __wrap__Z15run_stall_timerv() { note("run_stall_timer"); }
wave_walk __wrap__Z21start_waves_at_scrollhhj9wave_walk(uint8_t list_tag, uint8_t shift, uint32_t position,
                                                      wave_walk walk)
{
    // Tag and shift share one number: tag 2 with shift 3 is logged as 0x0203.
    note("start_waves_at_scroll", position, uint32_t(list_tag) << 8 | shift);
    // A log entry has room for two numbers only, so each call makes a second entry for the walk,
    // with the slot counter above the low 16 bits of the list pointer.
    note("wave_walk", walk.slot_pointer, uint32_t(walk.slot_counter) << 16 | (walk.list_pointer & 0xFFFF));
    return object_stand_ins.wave_action ? object_stand_ins.wave_action(list_tag, walk) : walk;
}
void __wrap__Z16run_wave_scriptsv() { note("run_wave_scripts"); }
void __wrap__Z16apply_hit_damagej(uint32_t head) { note("apply_hit_damage", head); }
void __wrap__Z23run_part_attack_recordsj(uint32_t head) { note("run_part_attack_records", head); }
void __wrap__Z16run_part_streamsj(uint32_t head) { note("run_part_streams", head); }
void __wrap__Z18run_object_programj(uint32_t head)
{
    // Noted even when the real interpreter is off, and ahead of the commands it runs.
    note("run_object_program", head);
    if (object_stand_ins.real_object_program)
        __real__Z18run_object_programj(head);
}

void __wrap__Z18object_type_020930jj(uint32_t s, uint32_t r) { type_call("object_type_020930", s, r); }
void __wrap__Z18object_type_02097ejj(uint32_t s, uint32_t r) { type_call("object_type_02097e", s, r); }
void __wrap__Z17enemy_type_023ddajj(uint32_t s, uint32_t r) { type_call("enemy_type_023dda", s, r); }
void __wrap__Z16boss_type_0299c2jj(uint32_t s, uint32_t r) { type_call("boss_type_0299c2", s, r); }
// The pose travels in the place of the state, in both the log and the action.
void __wrap__Z19object_state_024d80jh(uint32_t r, uint8_t pose) { type_call("object_state_024d80", pose, r); }
void __wrap__Z19object_state_024dd8j(uint32_t r) { type_call("object_state_024dd8", 0, r); }
void __wrap__Z19object_state_02527ej(uint32_t r) { type_call("object_state_02527e", 0, r); }
void __wrap__Z19object_state_0252eaj(uint32_t r) { type_call("object_state_0252ea", 0, r); }

void __wrap__Z17scene_horse_riderjj(uint32_t s, uint32_t r) { type_call("scene_horse_rider", s, r); }
void __wrap__Z17run_score_displayjj(uint32_t s, uint32_t r) { type_call("run_score_display", s, r); }
void __wrap__Z24start_bonus_scene_objectjj(uint32_t s, uint32_t r) { type_call("start_bonus_scene_object", s, r); }
void __wrap__Z16run_bonus_targetjj(uint32_t s, uint32_t r) { type_call("run_bonus_target", s, r); }
void __wrap__Z24run_bonus_scene_object_4jj(uint32_t s, uint32_t r) { type_call("run_bonus_scene_object_4", s, r); }

void __wrap__Z17set_signal_0458ccjj(uint32_t h, uint32_t o) { command_call("set_signal_0458cc", h, o); }
void __wrap__Z17skip_steps_0456f6jj(uint32_t h, uint32_t o) { command_call("skip_steps_0456f6", h, o); }
uint32_t __wrap__Z25patch_map_tiles_at_objecthjthj(uint8_t y_offset, uint32_t record, uint16_t x_offset,
                                                     uint8_t layer, uint32_t tiles)
{
    note("patch_map_tiles_at_object", record, tiles);
    // The log keeps only record and tiles, so all five arguments are stored here, and the next
    // call overwrites them. Widening does not extend the sign: an x offset of 0xFFF0 stays 0xFFF0.
    object_stand_ins.patch_arguments[0] = y_offset;
    object_stand_ins.patch_arguments[1] = record;
    object_stand_ins.patch_arguments[2] = x_offset;
    object_stand_ins.patch_arguments[3] = layer;
    object_stand_ins.patch_arguments[4] = tiles;
    return tiles;
}
void __wrap__Z21step_map_patch_scriptjj(uint32_t head, uint32_t step) { note("step_map_patch_script", head, step); }
object_script_result __wrap__Z19start_object_scriptjj(uint32_t head, uint32_t script)
{
    note("start_object_script", head, script);
    // All zeros unless the test sets it, which command 0x024320 takes as a reason to stay on its
    // step.
    return object_stand_ins.script_result;
}

} // extern "C"
