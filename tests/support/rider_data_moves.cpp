/*
 * Fills the tables behind rider movement, actions and aiming over rider_program_data(). Code
 * tables lead to routine addresses, while the pose and offset tables get values computed from
 * their index, so a result tells which entry was read. aim_entry_on_foot() is both the source of
 * one aim table and a lookup for callers, which keeps the two in step.
 */
#include "tests/support/rider_data_moves.h"

namespace {

constexpr uint32_t aim_records_address = 0x054916;
constexpr uint32_t animation_pairs_address = 0x055B30;
constexpr uint32_t rider_direction_sprites_address = 0x055B8C;
constexpr uint32_t mount_points_address = 0x0483B4;
constexpr uint32_t phase_poses_address = 0x053E22;
constexpr uint32_t first_group_poses_address = 0x0546F8;

struct aim_record {
    uint8_t bits, angle, flip, code;
};
// bits is the record's index and is not stored itself. The angle is 0x20 times the code, as in
// code 7 with 0xE0.
constexpr aim_record aim_records_054916[] = {
    {1, 0xC0, 0x10, 6}, {2, 0x40, 0x00, 2}, {4, 0x00, 0x80, 0}, {8, 0x80, 0x80, 4},
    {5, 0xE0, 0x10, 7}, {6, 0x20, 0x00, 1}, {9, 0xA0, 0x10, 5}, {10, 0x60, 0x00, 3},
};

} // namespace

uint32_t aim_entry_on_foot(uint32_t d)
{
    // The table is symmetric about directions 0 and 4: 1 and 7, 2 and 6, 3 and 5 share an entry.
    // The mask makes 9 count as 1.
    constexpr uint32_t entries[8] = {0x053FBA, 0x054014, 0x053FF4, 0x054020, 0x053FC8, 0x054020, 0x053FF4, 0x054014};
    return entries[d & 7];
}

synthetic_program moves_program_data()
{
    synthetic_program program = rider_program_data();
    const uint32_t movement[16] = {0x051FA0, 0x052B5E, 0x052884, 0, 0x05221A, 0x052E82, 0x0530D4, 0,
                                   0x052534, 0x05331E, 0x05366C, 0, 0, 0, 0, 0};
    // A zero in the list stands for an index with no routine of its own, such as 3 or 7; it gets
    // entry 0's routine.
    for (uint32_t i = 0; i < 16; ++i)
        put_code_entry(program, rider_movement_table, i, movement[i] ? movement[i] : 0x051FA0);
    const uint32_t actions[7] = {empty_action, 0x053F14, 0x05424E, 0x05428E, 0x054306, 0x0543F8, 0x054410};
    for (uint32_t i = 0; i < 16; ++i)
        put_code_entry(program, rider_action_table, i, i < 7 ? actions[i] : empty_action);
    const uint32_t riding[8] = {0x05408E, 0x0540D6, 0x0540BE, 0x0540E2, 0x05409C, 0x0540CA, 0x0540EE, 0x05410E};
    const uint32_t special[8] = {0x054192, 0x0541B6, 0x0541AA, 0x0541C2, 0x05419E, 0x0541C2, 0x0541AA, 0x0541B6};
    for (uint32_t d = 0; d < 8; ++d) {
        put_long(program, code_table_053f5a + 4 * d, aim_entry_on_foot(d));
        put_long(program, code_table_053f7a + 4 * d, riding[d]);
        put_long(program, aim_table_special + 4 * d, special[d]);
    }
    // Clearing the 16 records has to come first, as the loop fills only eight. Bits 5 then puts E0
    // E0 10 07 at 0x05492A.
    put_bytes(program, aim_records_address, std::vector<uint8_t>(64, 0));
    for (const aim_record& r : aim_records_054916)
        put_bytes(program, aim_records_address + 4 * r.bits, {r.angle, r.angle, r.flip, r.code});
    // The 23 longs end at 0x055B8C, exactly where the direction sprites begin, so one more would
    // overwrite their first entry.
    for (uint32_t i = 0; i < 23; ++i)
        put_long(program, animation_pairs_address + 4 * i, uint32_t(foot_pair_high(i)) << 16 | foot_pair_low(i));
    for (uint32_t i = 0; i < 8; ++i)
        put_long(program, rider_direction_sprites_address + 4 * i, uint32_t(400 + i) << 16 | riding_pair_low(i));
    for (uint32_t k = 0; k < 16; ++k) {
        put_bytes(program, mount_points_address + 2 * k, {uint8_t(mount_dx(k)), uint8_t(mount_dy(k))});
        // The flip word changes at k = 8, while the pose bases 500 and 600 keep the two tables
        // apart: k = 9 gives 0x8010 with pose 509 in one and 609 in the other.
        const uint16_t flip_word = k < 8 ? 0x0000 : 0x8010;
        put_word(program, phase_poses_address + 4 * k, flip_word);
        put_word(program, phase_poses_address + 4 * k + 2, uint16_t(500 + k));
        put_word(program, first_group_poses_address + 4 * k, flip_word);
        put_word(program, first_group_poses_address + 4 * k + 2, uint16_t(600 + k));
    }
    put_bytes(program, rider_sound_bytes + 1, {rider_0_shot_sound});
    return program;
}
