/*
 * Holds the type routines of two bosses that share one animation set, part list, set-up and kill
 * state. They differ in their state tables and in the colour, pose and +0x43 byte written before
 * the shared set-up. The byte scene_signal_106185, cleared at set-up, decides at a kill whether
 * the game flow moves on.
 */
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/types/brothers_bosses.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/types/boss_steps.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/type_frame.h"

namespace {

using namespace object_field;

// The fight state's entry, 0x028756, leads to code that does nothing.
constexpr uint32_t kill_target = 0x028758;
constexpr uint32_t animation_set = 0x03D4AA;
constexpr uint32_t part_list = 0x02872E;
// The head and parts 1 to 3 take the brother's colour.
constexpr uint32_t coloured_records = 4;

} // namespace

// 0x028676
void boss_type_028676(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(0x02868A, state4);
    if (entry == 0x0286AE) {
        // This byte and the pose are 0 here and 1 for the other brother, with colours 86 and 87.
        set_object_byte(record, kind_byte_43, 0);
        set_byte_of_records(record, coloured_records, colour_override, 86);
        set_object_byte(record, pose, 0);
        set_up_brother_boss(record);
    } else if (entry == kill_target) {
        object_state_028758(record);
    }
}

// 0x028692
void boss_type_028692(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(0x0286A6, state4);
    if (entry == 0x0286D2)
        object_state_0286d2(record);
    else if (entry == kill_target)
        object_state_028758(record);
}

// 0x0286D2
void object_state_0286d2(uint32_t record)
{
    set_object_byte(record, pose, 1);
    set_byte_of_records(record, coloured_records, colour_override, 87);
    set_object_byte(record, kind_byte_43, 1);
    set_up_brother_boss(record);
}

void set_up_brother_boss(uint32_t record)
{
    set_object_long(record, stream_table, animation_set);
    write_work_byte(object_flag_104318, 1);
    // Either brother's set-up clears the signal, so a set-up that runs late also wipes a signal
    // already given.
    write_work_byte(scene_signal_106185, 0);
    part_chain_result chain = set_up_part_chain(record, part_list);
    set_boss_hit_points(record, chain.list_pointer);
    set_object_byte(record, sub_state, 0);
    // The count needs the word field, as 1200 does not fit in a byte.
    set_object_word(record, countdown_34, 1200);
    set_object_byte(record, type_state, uint8_t(object_byte(record, type_state) + 1));
}

// 0x028758
void object_state_028758(uint32_t record)
{
    set_object_byte(record, type_state, uint8_t(object_byte(record, type_state) - 1));
    // With the signal at 0 the killed brother still enters mode 3, but the phase and both flags
    // stay as they are. That condition is why hand_boss_defeat_to_flow, which always advances the
    // phase, does not fit here.
    if (read_work_byte(scene_signal_106185) != 0) {
        advance_game_phase_step();
        write_work_byte(object_flag_104317, 1);
        write_work_byte(stage_flag_104308, 1);
    }
    enter_boss_mode(record, 3);
}
