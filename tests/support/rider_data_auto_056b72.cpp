/*
 * Lays this range's code tables, rest x words, cleared script and pose offsets over the sequence
 * data, so its own values stand where both put a byte.
 */
#include "tests/support/rider_data_auto_056b72.h"

synthetic_program rider_auto_056b72_program_data()
{
    synthetic_program program = rider_sequence_program_data();
    for (uint32_t s = 0; s < sizeof auto_056b72_routines / sizeof auto_056b72_routines[0]; ++s) {
        put_long(program, auto_state_table + 4 * s, auto_056b72_routines[s]);
        put_long(program, kind_state_table + 4 * s, auto_056b72_routines[s]);
    }
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, 0x0682D6 + 2 * k, rest_x_of_kind(k));
    // The object script the rider starts when it drops from the upper pose.
    put_bytes(program, 0x0682CE, {0, 0, 0, 0, 0, 0, 0, 0});
    // Entry 0 belongs to pose 202, so i = 0 puts (16, 20) in entry 3, at 0x050C4C.
    for (uint32_t i = 0; i < 8; ++i) {
        put_word(program, 0x050C40 + 4 * (205 - 202 + i), uint16_t(riding_offset_x(i)));
        put_word(program, 0x050C40 + 4 * (205 - 202 + i) + 2, uint16_t(riding_offset_y(i)));
    }
    return program;
}
