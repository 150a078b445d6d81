/*
 * Records what object creation does while a test runs, in the shared creation_stand_ins that the
 * fixture empties at start and tear-down. Creation itself is real: its wrapper notes the free
 * records and the wave slot, calls the real routine, then finds the head by comparing. The other
 * wrappers replace their routines and only log, except that the hit step also runs the test's
 * action, which can change the record before the caller goes on.
 */
#include "dustmoor/tests/object_creation/creation_stand_ins.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/waves.h"
#include "runtime/src/ram_access.h"

creation_stand_in_record creation_stand_ins;

namespace {

// A wave record reads its position word at its byte 3.
int wave_slot_reading(uint32_t position)
{
    for (int i = 0; i < 16; ++i) {
        uint32_t slot = wave_slots + wave_slot_size * uint32_t(i);
        // Bit 0 marks an open slot, and the long at +0x0C must point 3 bytes before the position
        // word.
        if ((read_work_byte(slot) & 1) && read_work_long(slot + 0x0C) == position - 3)
            return i;
    }
    return -1;
}

void note(const char* name, uint32_t argument = 0) { creation_stand_ins.calls.push_back({name, argument}); }

} // namespace

extern "C" {

// The mangled names encode the parameter types, so a changed signature needs both names and the
// linker option changed with it.
uint32_t __real__Z27create_object_in_slot_grouphhtj(uint8_t argument, uint8_t type, uint16_t program,
                                                   uint32_t position);
uint32_t __wrap__Z27create_object_in_slot_grouphhtj(uint8_t argument, uint8_t type, uint16_t program,
                                                   uint32_t position)
{
    // The head is the lowest general record that was free before the call
    // and is taken after it.
    constexpr uint32_t records = 57;
    int slot = wave_slot_reading(position);
    bool was_free[records];
    for (uint32_t k = 0; k < records; ++k)
        was_free[k] = read_sprite_byte(general_record(k) + 0x02) == 0;
    uint32_t next = __real__Z27create_object_in_slot_grouphhtj(argument, type, program, position);
    uint32_t head = 0;
    for (uint32_t k = 0; k < records && head == 0; ++k)
        if (was_free[k] && read_sprite_byte(general_record(k) + 0x02) != 0)
            head = general_record(k);
    creation_stand_ins.creations.push_back({argument, type, program, position, head, slot});
    return next;
}

void __wrap__Z22select_scroll_sound_94v() { note("select_scroll_sound_94"); }
void __wrap__Z22select_scroll_sound_14v() { note("select_scroll_sound_14"); }
void __wrap__Z17start_screen_swayv() { note("start_screen_sway"); }
void __wrap__Z16stop_screen_swayv() { note("stop_screen_sway"); }
void __wrap__Z16queue_sound_codeh(uint8_t code) { note("queue_sound_code", code); }
void __wrap__Z17handle_object_hitj(uint32_t record)
{
    note("handle_object_hit", record);
    // An empty std::function throws when called, hence the test.
    if (creation_stand_ins.hit_action)
        creation_stand_ins.hit_action(record);
}

} // extern "C"
