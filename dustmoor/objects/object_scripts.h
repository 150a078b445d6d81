// Object scripts of 8-byte records, and the creation of objects in slot
// groups: a run of free records as long as the new type's part count is
// searched in a range of general slots, cleared and given the new object.
#pragma once

#include <cstdint>

// What a script step gives back: the result value (0-15), the control byte
// of the record that ran (0 when none ran) and the head of the object the
// step created (set only when it created one; test the result value first).
struct object_script_result {
    uint8_t value;
    uint8_t control;
    uint32_t new_head;
};

// What a spawn gives back: whether a run was found, and its head.
struct spawn_result {
    bool spawned;
    uint32_t new_head;
};

// What set_up_part_chain gives back: the chain parameter (byte 7 of the last
// item, with the high byte of its first word above it) and the list pointer
// just past the last item.
struct part_chain_result {
    uint16_t parameter;
    uint32_t list_pointer;
};

// Starts the script at `script` on the record and runs its first step.
object_script_result start_object_script(uint32_t record, uint32_t script);
// One step of the record's script.
object_script_result step_object_script(uint32_t record);
// The same step through the routine's second entry, which keeps the caller's
// scratch registers (none cross here).
object_script_result step_object_script_entry(uint32_t record);

// Creates the object of a script record in its slot group, searching upward
// (the lowest free run) or downward (the highest), placed at the record's
// offset from `record`.
spawn_result spawn_parts_upward(uint32_t record, uint32_t script_record);
spawn_result spawn_parts_downward(uint32_t record, uint32_t script_record);

// Creates an object in a slot group at the spawn position word at
// `position`, relative to spawn_base_x and spawn_base_y. Argument bits 0-3:
// the slot group; bits 4-6: the spawn group; bit 7: search downward. Returns
// the position pointer advanced by 2, whether or not an object was created.
uint32_t create_object_in_slot_group(uint8_t argument, uint8_t type, uint16_t program, uint32_t position);

// Lays out the head's chain from a list of 8-byte part-chain items.
part_chain_result set_up_part_chain(uint32_t head, uint32_t list);
