#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/types/bosses.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/types/boss_steps.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/type_frame.h"

namespace {

using namespace object_field;

void next_type_state(uint32_t record)
{
    set_object_byte(record, type_state, uint8_t(object_byte(record, type_state) + 1));
}

// Animation set, part chain and the hit points by player count after it.
void set_up_boss_chain(uint32_t record, uint32_t animation_set, uint32_t part_list)
{
    set_object_long(record, stream_table, animation_set);
    part_chain_result chain = set_up_part_chain(record, part_list);
    set_boss_hit_points(record, chain.list_pointer);
}

// The usual set-up: chain and hit points, state 1, the tune delay armed.
void set_up_boss(uint32_t record, uint32_t animation_set, uint32_t part_list)
{
    set_up_boss_chain(record, animation_set, part_list);
    next_type_state(record);
    arm_boss_tune_delay(record);
}

} // namespace

// 0x022FA8
void boss_type_022fa8(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(0x022FBC, state4);
    if (entry == 0x022FC4) {
        // The board writes the delay, the tune code and sound 253 here itself.
        set_up_boss(record, 0x036948, 0x022FEC);
    } else if (entry == 0x023034) {
        start_tune_after_delay(0x91, record);
    } else if (entry == 0x02303E) {
        hand_boss_defeat_to_flow(record, 2);
        clear_speeds(record);
    }
}

// 0x027852
void boss_type_027852(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(0x027866, state4);
    if (entry == 0x02786E) {
        set_up_boss_chain(record, 0x03BD4C, 0x0278A0);
        set_object_byte(record, sub_state, 0);
        set_object_word(record, x, uint16_t(object_word(record, x) + 8));
        next_type_state(record);
        arm_boss_tune_delay(record);
    } else if (entry == 0x027914) {
        start_tune_after_delay(0x87, record);
    } else if (entry == 0x0278C8) {
        object_state_0278c8(record);
    }
}

// 0x0278C8
void object_state_0278c8(uint32_t record)
{
    if (object_byte(record, kind_byte_43) == 0) {
        // quirk: until its command sets +0x43 the boss comes back at once
        // with 2 hit points, however often it is killed.
        set_object_byte(record, type_state, 1);
        set_object_word(record, hit_points, 2);
    } else {
        hand_boss_defeat_to_flow(record, 3);
        set_byte_of_records(record, 4, draw_layer, 64);
        queue_sound_code(254);
    }
    // quirk: every kill mark also steps the tune delay once more.
    start_tune_after_delay(0x87, record);
}

// 0x0299C2
void boss_type_0299c2(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(0x0299D6, state4);
    if (entry == 0x0299E2) {
        write_work_long(script_pointer_106158, record);
        set_object_word(record, y, uint16_t(object_word(record, y) + 6));
        set_object_long(record, stream_table, 0x03F80A);
        write_work_byte(object_flag_104318, 1);
        part_chain_result chain = set_up_part_chain(record, 0x029A18);
        set_boss_hit_points(record, chain.list_pointer);
        set_object_byte(record, sub_state, 0);
        next_type_state(record);
    } else if (entry == 0x029AB6) {
        // The tune waits until the stage scrolls the other way.
        if ((read_work_byte(scroll_direction_104302) & 0x80) == 0)
            return;
        next_type_state(record);
        arm_boss_tune_delay(record);
    } else if (entry == 0x029AD0) {
        start_tune_after_delay(0x92, record);
    } else if (entry == 0x029A60) {
        // quirk: a kill before the tune delay was armed leaves the tune unplayed.
        set_object_byte(record, type_state, uint8_t(object_byte(record, type_state) - 1));
        write_work_byte(object_flag_104317, 1);
        write_work_byte(stage_flag_104308, 1);
        if (object_byte(record + object_record_size, kind_byte_43) != 0) {
            advance_game_phase_step();
            enter_boss_mode(record, 12);
            queue_sound_code(254);
        } else {
            // Knocked down, not beaten: the game flow stays.
            enter_boss_mode(record, 13);
        }
        queue_sound_code(9);
    }
}

// 0x0221C2
void boss_type_0221c2(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(0x0221D6, state4);
    if (entry == 0x0221DE) {
        set_up_boss(record, 0x033F12, 0x022206);
    } else if (entry == 0x022266) {
        take_part_hit(record + 0x500);
        start_tune_after_delay(0x8A, record);
    } else if (entry == 0x02227A) {
        hand_boss_defeat_to_flow(record, 8);
        clear_speeds(record);
    }
}

// 0x02194A
void boss_type_02194a(uint32_t state4, uint32_t record)
{
    // Its kill mark is its command's to handle.
    uint32_t entry = state_table_entry(0x02195E, state4);
    if (entry == 0x021966) {
        set_up_boss(record, 0x0321FA, 0x02198E);
    } else if (entry == 0x0219EE) {
        take_part_hit(record + 0x180);
        take_part_hit(record + 0x200);
        take_part_hit(record + 0x280);
        start_tune_after_delay(0x88, record);
    }
}

// 0x0291B8
void boss_type_0291b8(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(0x0291CC, state4);
    if (entry == 0x0291D4) {
        write_work_long(script_pointer_10615c, record);
        set_object_long(record, stream_table, 0x03E9D6);
        write_work_long(script_pointer_10615c, record);
        write_work_byte(object_flag_104318, 1);
        part_chain_result chain = set_up_part_chain(record, 0x029214);
        set_boss_hit_points(record, chain.list_pointer);
        set_object_byte(record, sub_state, 0);
        next_type_state(record);
        arm_boss_tune_delay(record);
    } else if (entry == 0x029288) {
        object_state_029288(record);
    } else if (entry == 0x02924C) {
        hand_boss_defeat_to_flow(record, 4);
        set_object_byte(record, type_data, 0);
        queue_sound_code(254);
        queue_sound_code(9);
        // quirk: the fight state runs once more; in mode 4 only its tune step.
        object_state_029288(record);
    }
}

// 0x029288
void object_state_029288(uint32_t record)
{
    if (object_byte(record, mode) == 1)
        take_part_hit(record + object_record_size);
    start_tune_after_delay(0x90, record);
}
