/*
 * Extends the base rider program image with two zeroed code tables, a list of eight horse x tables
 * and four mount points.
 */
#include "tests/support/rider_data_sequences.h"

synthetic_program rider_sequence_program_data()
{
    synthetic_program program = rider_program_data();
    for (uint32_t s = 0; s < 256; ++s)
        put_long(program, auto_state_table + 4 * s, 0);
    for (uint32_t i = 0; i < 128; ++i)
        put_long(program, kind_state_table + 4 * i, 0);
    for (uint32_t stage = 0; stage < 8; ++stage) {
        // Stage 2's list entry at 0x058674 names 0x06B020, whose word for kind 3 holds 100 + 60 +
        // 2 = 162.
        put_long(program, horse_x_table_list + 4 * stage, horse_x_words + 0x10 * stage);
        for (uint32_t k = 0; k < 4; ++k)
            put_word(program, horse_x_words + 0x10 * stage + 2 * k, sequence_horse_x_of(stage, k));
    }
    for (uint32_t k = 0; k < 4; ++k) {
        put_word(program, mount_points + 4 * k, mount_point_of_kind[k].x);
        put_word(program, mount_points + 4 * k + 2, mount_point_of_kind[k].y);
    }
    return program;
}
