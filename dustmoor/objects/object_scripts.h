// Object scripts of 8-byte entries.
#pragma once

#include <cstdint>

// What a script step gives back: the result value (0-15), the control byte
// of the entry that ran (0 when none ran) and the head of the object the
// step created (set only when it created one; test the result value first).
struct object_script_result {
    uint8_t value;
    uint8_t control;
    uint32_t new_head;
};

// Starts the script at `script` on the record and runs its first step.
object_script_result start_object_script(uint32_t record, uint32_t script);
