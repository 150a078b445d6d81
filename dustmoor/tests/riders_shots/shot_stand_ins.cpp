/*
 * Records the calls that leave the shot code in the shared log and gives back answers a test can
 * choose. A terrain probe is logged first and then answered by the test's own function, or with a
 * default result when none is set; the endless loop is either logged or run for real. These
 * choices and the log are global, so forget_shot_stand_ins has to run before the next case.
 */
#include "dustmoor/tests/riders_shots/shot_stand_ins.h"

#include "runtime/src/ram_access.h"

shot_stand_in_record shot_stand_ins;

void forget_shot_stand_ins()
{
    forget_calls();
    shot_stand_ins = shot_stand_in_record{};
}

terrain_probe_result probe_answer(bool contact, uint16_t result, int16_t height)
{
    terrain_probe_result answer{};
    answer.contact = contact;
    answer.surface = result;
    answer.height = height;
    return answer;
}

namespace {

terrain_probe_result probe(const char* name, int mask, uint32_t record, int16_t dx, int16_t dy)
{
    // Both offsets pass through uint16_t so that a negative dy cannot spill into dx's half: -4, -8
    // becomes 0xFFFCFFF8.
    log_call(name, record, uint32_t(uint16_t(dx)) << 16 | uint16_t(dy));
    return shot_stand_ins.terrain ? shot_stand_ins.terrain(mask, dx, dy) : terrain_probe_result{};
}

} // namespace

extern "C" {

terrain_probe_result __wrap__Z15probe_terrain_8jssh(uint32_t record, int16_t dx, int16_t dy, uint8_t)
{
    return probe("probe_terrain_8", 8, record, dx, dy);
}
terrain_probe_result __wrap__Z16probe_terrain_32jssh(uint32_t record, int16_t dx, int16_t dy, uint8_t)
{
    return probe("probe_terrain_32", 32, record, dx, dy);
}
// The argument: the sprite offsets +0x58 and +0x5A the placing found.
uint16_t __wrap__Z16shot_screen_testj(uint32_t record)
{
    const uint32_t offsets = uint32_t(read_sprite_word(record + 0x58)) << 16 | read_sprite_word(record + 0x5A);
    log_call("shot_screen_test", record, offsets);
    return read_sprite_word(record + 0x54);
}
void __wrap__Z24spawn_player_part_at_mapj(uint32_t head) { log_call("spawn_player_part_at_map", head, 0); }
void __wrap__Z24spawn_player_part_kind_8j(uint32_t head) { log_call("spawn_player_part_kind_8", head, 0); }
void __wrap__Z16queue_sound_codeh(uint8_t code) { log_call("queue_sound_code", 0, code); }
// The linker binds the __real_ name to the wrapped routine itself.
void __real__Z12loop_foreverv();
void __wrap__Z12loop_foreverv()
{
    if (shot_stand_ins.real_loop_forever)
        __real__Z12loop_foreverv();
    else
        log_call("loop_forever", 0, 0);
}

} // extern "C"
