// The extended edition's hooks into the stage machinery: the wide picture's
// spawn, keep and draw tests of the background records.
#pragma once

#include <cstdint>

void background_spawn_a_hook();
void background_spawn_b_hook();
int background_off_screen_hook(uint32_t record);
void background_record_hook(uint32_t record);
