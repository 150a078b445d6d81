#include "dustmoor/behaviours/type_state_steps.h"

void land_when_falling_029028(uint32_t /*record*/) {} // not built yet

void start_wait_180_029028(uint32_t /*record*/) {} // not built yet

void count_down_then_next_029028(uint32_t /*record*/) {} // not built yet

void move_and_blink_away_with_part(uint32_t /*record*/, uint16_t /*ground_x*/) {} // not built yet
