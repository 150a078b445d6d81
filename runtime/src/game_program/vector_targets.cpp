// The routines of the 68000 program that the interrupt vectors lead to.
#include "dustmoor/flow/boot.h"
#include "dustmoor/flow/vblank.h"
#include "runtime/src/m68k_runtime.h"

vector_target interrupt_vector_targets[vector_target_count] = {
    {0x001000, reset_entry},
    {0x001E90, mask_interrupts},
    {0x001E9A, unmask_interrupts},
    {0x001EA4, restart_with_memory_tests},
    {0x001EBC, restart_main_loop},
    {0x001ED4, loop_forever},
    {0x001EF2, handle_vblank},
};
