// The 68000 program's reset, restart and interrupt-vector routines.
#pragma once

void reset_entry();               // 0x001000
void mask_interrupts();           // 0x001E90
void unmask_interrupts();         // 0x001E9A
void restart_with_memory_tests(); // 0x001EA4, TRAP #2
void restart_main_loop();         // 0x001EBC, TRAP #3
void loop_forever();              // 0x001ED4
void handle_vblank();             // 0x001EF2, the level-4 autovector
