#include "tests/support/rider_data_auto_057b3e.h"

#include "tests/support/object_data_creation.h"
#include "tests/support/rider_data_bodies.h"
#include "tests/support/rider_data_sequences.h"

static_assert(auto_057b3e_pose_table == body_pose_table && auto_057b3e_script_table == body_script_table);

synthetic_program rider_auto_057b3e_program_data()
{
    // The body data under the sequences' tables: every pose and script the
    // states build resolves (both build on rider_program_data(); where both
    // put a byte the sequences' one stands).
    synthetic_program program = rider_body_program();
    const synthetic_program sequences = rider_sequence_program_data();
    for (size_t i = 0; i < program.image.size(); ++i)
        if (sequences.presence[i]) {
            program.image[i] = sequences.image[i];
            program.presence[i] = sequences.presence[i];
        }
    for (uint32_t k = 0; k < 4; ++k) {
        put_word(program, rider_goal_x_table + 2 * k, rider_goal_x_of_kind[k]);
        put_word(program, rider_map_x_table + 2 * k, rider_map_x_of_kind[k]);
    }
    // Ends at its first step: bit 7 of the control byte, one frame's delay.
    put_object_script(program, goal_pose_script, {{0x80, 1, 0, 0, 0, 0, 0}});
    for (const routine_entry& e : states_057b3e)
        put_code_entry(program, auto_state_table, e.index, e.routine);
    put_code_entry(program, kind_state_table, kind_state_05818c, 0x05818C);
    for (uint8_t s : {2, 3, 9, 10})
        put_pose_script(program, s, {{script_pose(s), 0, 0}});
    return program;
}
