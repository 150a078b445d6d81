// Until the wide picture's variants are built, each hook runs the board's own
// routine with the board's fixed bounds.
#include "extended/stage_hooks.h"

#include "dustmoor/stages/background_records.h"

void background_spawn_a_hook() { spawn_background_records_a(); } // not built yet: the wide picture's extra entries
void background_spawn_b_hook() { spawn_background_records_b(); } // not built yet: the wide picture's extra entries
int background_off_screen_hook(uint32_t record) { return is_background_record_off_screen(record); } // not built yet
void background_record_hook(uint32_t record) { step_background_record(record); }                   // not built yet
