// Palette loading.
#pragma once

#include <cstdint>

void load_palettes(uint32_t record);
