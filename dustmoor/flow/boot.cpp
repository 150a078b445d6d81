#include "dustmoor/flow/boot.h"

void reset_entry() {}               // not built yet
void mask_interrupts() {}           // not built yet
void unmask_interrupts() {}         // not built yet
void restart_with_memory_tests() {} // not built yet
void restart_main_loop() {}         // not built yet
void loop_forever() {}              // not built yet
void handle_vblank() {}             // not built yet
