// The helpers of the object-program commands: the step advance and the
// request to run the program once more this frame.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "runtime/src/ram_access.h"

// The program step +0x71 moves on by `steps` (a byte, wrapping).
inline void advance_program_step(uint32_t head, uint8_t steps = 1)
{
    set_object_byte(head, object_field::program_step, uint8_t(object_byte(head, object_field::program_step) + steps));
}

// Bit 0 of the rerun flag set: the object program runs again this frame.
inline void request_program_rerun()
{
    write_work_byte(program_rerun_flag, uint8_t(read_work_byte(program_rerun_flag) | 1));
}
