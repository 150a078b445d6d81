// Object scripts of 8-byte entries.
#pragma once

#include <cstdint>

// Starts the script at `script` on the record and runs its first step.
void start_object_script(uint32_t record, uint32_t script);
