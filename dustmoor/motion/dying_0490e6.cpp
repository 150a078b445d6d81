#include "dustmoor/motion/dying_0490e6.h"

void motion_0490e6_mode_32(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void motion_0490e6_mode_32_state_0(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void launch_hit_flight(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void hit_flight_and_landing(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
void blink_away_by_flicker_pattern(uint32_t /*record*/, motion_probe_record& /*probe*/) {} // not built yet
