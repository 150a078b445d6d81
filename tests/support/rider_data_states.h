// Test support: the control states' program data over rider_program_data():
// the climb's take-off records and the upper-body script tables that a jump
// on horseback carries its animation on with.
#pragma once

#include <cstdint>

#include "tests/support/rider_data.h"

// The take-off records: (x speed, y step) for body poses 21-24.
constexpr uint32_t take_off_records = 0x055F14;
struct take_off_record {
    uint16_t x_speed;
    uint16_t y_step;
};
constexpr take_off_record take_off_steps[4] = {{0x0100, 2}, {0x0080, 3}, {0x0040, 4}, {0x0000, 5}};

// The six upper-body script tables 0x05504A-0x05509A; entry k (rider kind
// 0-3) of table t names the script at upper_script_base + 0x100 * t + 0x20 * k.
constexpr uint32_t upper_script_tables = 0x05504A;
constexpr uint32_t upper_script_base = 0x06A000;

// rider_program_data() with the records and tables above.
synthetic_program rider_state_program_data();
