/*
 * Adds the take-off records and the upper-body script pointers to the base rider program image.
 */
#include "tests/support/rider_data_states.h"

synthetic_program rider_state_program_data()
{
    synthetic_program program = rider_program_data();
    for (uint32_t p = 0; p < 4; ++p) {
        put_word(program, take_off_records + 4 * p, take_off_steps[p].x_speed);
        put_word(program, take_off_records + 4 * p + 2, take_off_steps[p].y_step);
    }
    // Table 5, kind 3 has its pointer at 0x0550A6, naming script 0x06A560.
    for (uint32_t t = 0; t < 6; ++t)
        for (uint32_t k = 0; k < 4; ++k)
            put_long(program, upper_script_tables + 0x10 * t + 4 * k, upper_script_base + 0x100 * t + 0x20 * k);
    return program;
}
