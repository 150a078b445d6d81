// Fields of the set-up-only types, the standing set pieces and the scene's
// horse riders, by record offset (object_record.h holds the shared ones).
#pragma once

#include <cstdint>

namespace object_field {
constexpr uint32_t program_variant = 0x42;       // a program-driven object: its variant, 1 to 3 (byte)
constexpr uint32_t restore_steps = 0x34;         // a restoring set piece: its steps left, 3 at the set-up (byte)
constexpr uint32_t horse_rider_index = 0x26;     // a scene horse rider: its index 0-7 in the group
constexpr uint32_t horse_rider_colour = 0x27;    // its colour index 0-3, given when it is started
constexpr uint32_t horse_rider_status = 0x22;    // its status from the table by index (word)
constexpr uint32_t horse_rider_countdown = 0x30; // frames left of its phase
constexpr uint32_t horse_rider_flag = 0x32;      // 1 from 4 frames before the rise ends to 4 frames before the ride ends
} // namespace object_field
