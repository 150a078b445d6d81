#include "dustmoor/objects/waves.h"

wave_walk start_waves_at_scroll(uint8_t /*list_tag*/, uint8_t /*shift*/, uint32_t /*position*/, wave_walk walk)
{
    return walk; // not built yet
}
void run_wave_scripts() {} // not built yet
void run_stall_timer() {}  // not built yet
