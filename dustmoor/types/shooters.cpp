// The shooters and five figures of the same animation set: a shooter's type
// routine sets the figure and its gun part up, leaves the living figure to
// its object program, and at the kill mark stops the program, picks a hit
// mode (2 or 3 at random, or a fixed one), plays the hit sound and, for most
// members, scores a kill by shots of kinds 3 to 5; from then on the
// behaviour table of that mode plays the death. The five figures have only
// their set-up.
#include "dustmoor/behaviours/behaviour_tables.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/program_steps.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/objects/score_awards.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t shooter_animation_set = 0x03820A;
constexpr uint8_t shooter_colour = 40;
constexpr uint32_t attack_0152ac = 0x0152AC;
constexpr uint32_t attack_015338 = 0x015338;
constexpr uint32_t attack_015354 = 0x015354;
constexpr uint8_t enemy_hit_sound = 6;
constexpr uint8_t map_priority = 0x04;

uint32_t part(uint32_t record, uint32_t n) { return record + object_record_size * n; }

void move_y(uint32_t record, int16_t dy) { set_object_word(record, y, uint16_t(object_word(record, y) + dy)); }
void move_x(uint32_t record, int16_t dx) { set_object_word(record, x, uint16_t(object_word(record, x) + dx)); }

void set_status_bits(uint32_t record, uint8_t bits)
{
    set_object_byte(record, status, uint8_t(object_byte(record, status) | bits));
}

// The state codes that a hit-mode member's table leads to; the living state
// is empty and needs no entry here.
struct shooter_targets {
    uint32_t table;
    uint32_t set_up;
    uint32_t hit;
    uint32_t behaviour;
};

void run_shooter(uint32_t state4, uint32_t record, const shooter_targets& targets, void (*set_up)(uint32_t),
                 void (*hit)(uint32_t))
{
    uint32_t entry = state_table_entry(targets.table, state4);
    if (entry == targets.set_up)
        set_up(record);
    else if (entry == targets.hit)
        hit(record);
    else if (entry == targets.behaviour)
        enter_behaviour_table_01c4d8(record, state4);
}

// 0x023F3C's set-up: colour, chain, the parts' priority from the map.
void set_up_shooter_023f3c(uint32_t record)
{
    set_object_long(record, stream_table, shooter_animation_set);
    set_object_byte(record, colour_override, shooter_colour);
    set_up_part_chain(record, 0x023F3C);
    set_parts_priority_from_map(record, 0, 0);
    add_to_type_state(record, 1);
}

// The gun on part 1 with the attack 0x0152AC, after a nudge of y.
void set_up_gun_on_part_1(uint32_t record, int16_t dy)
{
    move_y(record, dy);
    set_object_long(part(record, 1), attack_record, attack_0152ac);
    set_object_byte(record, gun_on_first_part, 1);
    set_up_shooter_023f3c(record);
}

void set_up_023dda(uint32_t record)
{
    set_object_long(part(record, 2), attack_record, attack_0152ac);
    set_object_byte(record, gun_on_first_part, 0);
    set_up_shooter_023f3c(record);
}

void set_up_023dfa(uint32_t record)
{
    if (read_work_byte(stage_number) == 2)
        move_x(record, -2);
    set_up_gun_on_part_1(record, 2);
}

void set_up_023e16(uint32_t record) { set_up_gun_on_part_1(record, 5); }
void set_up_023e62(uint32_t record) { set_up_gun_on_part_1(record, 4); }

// 0x023EFE
void object_state_023efe(uint32_t record)
{
    move_y(record, 135);
    set_object_long(part(record, 1), attack_record, attack_0152ac);
    set_object_byte(record, gun_on_first_part, 1);
    set_object_long(record, stream_table, shooter_animation_set);
    set_object_byte(record, colour_override, shooter_colour);
    set_up_part_chain(record, 0x023F54);
    set_parts_priority_from_map(record, 0, 0);
    add_to_type_state(record, 1);
}

// After the target has put the attack record on part 1.
void set_up_shooter_with_list(uint32_t record, uint32_t part_list)
{
    set_up_part_chain(record, part_list);
    set_object_byte(record, gun_on_first_part, 1);
    move_y(record, 3);
    set_object_long(record, stream_table, shooter_animation_set);
    set_object_byte(record, colour_override, shooter_colour);
    set_byte_of_records(record, 2, draw_layer, 1);
    add_to_type_state(record, 1);
}

void set_up_023fec(uint32_t record)
{
    set_object_long(part(record, 1), attack_record, attack_015338);
    set_up_shooter_with_list(record, 0x024076);
}

void set_up_024008(uint32_t record)
{
    set_object_long(part(record, 1), attack_record, attack_0152ac);
    move_x(record, 2);
    set_up_shooter_with_list(record, 0x024086);
}

// 0x024422: the map priority of every record by the stage, not by the map.
void object_state_024422(uint32_t record)
{
    set_object_long(part(record, 2), attack_record, attack_0152ac);
    set_object_long(record, stream_table, shooter_animation_set);
    set_object_byte(record, colour_override, shooter_colour);
    set_up_part_chain(record, 0x02444E);
    uint8_t priority = read_work_byte(stage_number) == 2 ? 0x40 : 0x20;
    for (uint32_t n = 0; n < chain_records(record); ++n) {
        uint32_t r = part(record, n);
        set_object_byte(r, sprite_attributes + 1, uint8_t((object_byte(r, sprite_attributes + 1) & 0x9F) | priority));
    }
    add_to_type_state(record, 1);
}

void set_up_024402(uint32_t record)
{
    set_object_long(part(record, 2), attack_record, attack_015338);
    set_object_long(record, stream_table, shooter_animation_set);
    set_up_part_chain(record, 0x0244A0);
    set_byte_of_records(record, 3, draw_layer, 1);
    set_parts_priority_normal(record);
    add_to_type_state(record, 1);
}

void set_up_0244f6(uint32_t record)
{
    bool first_round_stage_0 = read_work_byte(round_flag_10430b) == 0 && read_work_byte(stage_number) == 0;
    set_object_long(part(record, 2), attack_record, first_round_stage_0 ? attack_015354 : attack_0152ac);
    set_object_long(record, stream_table, shooter_animation_set);
    set_object_byte(record, colour_override, shooter_colour);
    set_up_part_chain(record, 0x024554);
    add_to_type_state(record, 1);
}

void set_up_02459c(uint32_t record)
{
    set_object_long(record, stream_table, shooter_animation_set);
    set_object_byte(record, colour_override, 41);
    set_up_part_chain(record, 0x0245D8);
    add_to_type_state(record, 1);
}

void score_if_hit_by_kinds_3_to_5(uint32_t record)
{
    uint8_t hitter = object_byte(record, struck_by) & 0x0F;
    if (hitter >= 3 && hitter <= 5)
        award_score_for_object(record);
}

// The program stopped and the death state next; the callers add the status
// bits and the sound.
void stop_for_hit_mode(uint32_t record, uint8_t hit_mode)
{
    set_object_byte(record, mode, hit_mode);
    add_to_type_state(record, -1);
    set_object_byte(record, contact, 0);
    set_object_word(record, program_index, 0);
    set_object_byte(record, state, 0);
}

void enter_hit_mode(uint32_t record, uint8_t hit_mode)
{
    stop_for_hit_mode(record, hit_mode);
    set_status_bits(record, map_priority);
    set_status_bits(part(record, 1), map_priority);
    queue_sound_code(enemy_hit_sound);
}

// 0x023F78: the draw takes the result cell as it stands (the state argument,
// or the job word of a score), and the work cell's bits 8-15 are added to it
// and left as the cell's low word.
void enter_hit_mode_2_or_3(uint32_t record)
{
    score_if_hit_by_kinds_3_to_5(record);
    uint16_t drawn = draw_random_number(cell(cell_result));
    uint16_t work_high = uint16_t((*cell(cell_work) >> 8) & 0xFF);
    uint16_t sum = uint16_t(drawn + work_high);
    set_low_word(cell_work, work_high);
    enter_hit_mode(record, (sum & 0x10) != 0 ? 3 : 2);
}

// 0x023F6E
void hit_023dda(uint32_t record)
{
    enter_hit_mode_2_or_3(record);
    set_status_bits(part(record, 2), map_priority);
}

// 0x024098
void hit_mode_6(uint32_t record)
{
    score_if_hit_by_kinds_3_to_5(record);
    enter_hit_mode(record, 6);
}

// 0x0244BA
void hit_0243e2(uint32_t record)
{
    score_if_hit_by_kinds_3_to_5(record);
    stop_for_hit_mode(record, 4);
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~map_priority));
    queue_sound_code(enemy_hit_sound);
}

// 0x0244CC and its kin: no status bits.
void enter_plain_hit_mode(uint32_t record, uint8_t hit_mode)
{
    stop_for_hit_mode(record, hit_mode);
    queue_sound_code(enemy_hit_sound);
}

void hit_024402(uint32_t record) { enter_plain_hit_mode(record, 7); }

// 0x02456E
void hit_0244f6(uint32_t record)
{
    score_if_hit_by_kinds_3_to_5(record);
    enter_plain_hit_mode(record, 5);
}

// 0x0245F2
void hit_02459c(uint32_t record) { enter_plain_hit_mode(record, 8); }

constexpr uint32_t behaviour_023fc2 = 0x023FC2;
constexpr uint32_t hit_023f78 = 0x023F78;

// The single-state figures: set-up in state 0, nothing in any other state.
bool set_up_figure(uint32_t state4, uint32_t record, uint32_t part_list)
{
    if (state4 != 0)
        return false;
    set_object_long(record, stream_table, shooter_animation_set);
    set_up_part_chain(record, part_list);
    add_to_type_state(record, 1);
    return true;
}

} // namespace

// 0x023DDA
void enemy_type_023dda(uint32_t state4, uint32_t record)
{
    follow_scroll_sprite_words(record, part(record, 1));
    run_shooter(state4, record, {0x023DF2, 0x023E7E, 0x023F6E, behaviour_023fc2}, set_up_023dda, hit_023dda);
}

// 0x023DFA
void enemy_type_023dfa(uint32_t state4, uint32_t record)
{
    run_shooter(state4, record, {0x023E0E, 0x023E8C, hit_023f78, behaviour_023fc2}, set_up_023dfa,
                enter_hit_mode_2_or_3);
}

// 0x023E16
void enemy_type_023e16(uint32_t state4, uint32_t record)
{
    run_shooter(state4, record, {0x023E2A, 0x023EAE, hit_023f78, behaviour_023fc2}, set_up_023e16,
                enter_hit_mode_2_or_3);
}

// 0x023E32
void enemy_type_023e32(uint32_t state4, uint32_t record)
{
    run_shooter(state4, record, {0x023E5A, 0x023EFE, hit_023f78, behaviour_023fc2}, object_state_023efe,
                enter_hit_mode_2_or_3);
    if (int16_t(object_word(record, x)) < 0 || int16_t(object_word(record, y)) < 0)
        free_multi_part_object(record);
}

// 0x023E62
void enemy_type_023e62(uint32_t state4, uint32_t record)
{
    run_shooter(state4, record, {0x023E76, 0x023EC2, hit_023f78, behaviour_023fc2}, set_up_023e62,
                enter_hit_mode_2_or_3);
}

// 0x023FEC
void enemy_type_023fec(uint32_t state4, uint32_t record)
{
    run_shooter(state4, record, {0x024000, 0x024024, 0x024098, 0x0240A4}, set_up_023fec, hit_mode_6);
}

// 0x024008
void enemy_type_024008(uint32_t state4, uint32_t record)
{
    run_shooter(state4, record, {0x02401C, 0x024034, 0x024098, 0x0240A4}, set_up_024008, hit_mode_6);
}

// 0x0240AC
void enemy_type_0240ac(uint32_t state4, uint32_t record)
{
    if (set_up_figure(state4, record, 0x02411E))
        set_object_byte(record, kind_byte_43, 0);
}

// 0x0240C0
void enemy_type_0240c0(uint32_t state4, uint32_t record)
{
    if (set_up_figure(state4, record, 0x02411E))
        set_object_byte(record, kind_byte_43, 1);
}

// 0x0240D4
void enemy_type_0240d4(uint32_t state4, uint32_t record)
{
    if (!set_up_figure(state4, record, 0x02411E))
        return;
    set_object_byte(record, kind_byte_43, 2);
    move_x(record, 1);
}

// 0x024150
void enemy_type_024150(uint32_t state4, uint32_t record)
{
    if (set_up_figure(state4, record, 0x0241B0))
        set_object_byte(record, table_index_35, 2);
}

// 0x024164
void enemy_type_024164(uint32_t state4, uint32_t record)
{
    if (set_up_figure(state4, record, 0x0241B0))
        set_object_byte(record, table_index_35, 3);
}

// 0x0243E2
void enemy_type_0243e2(uint32_t state4, uint32_t record)
{
    follow_scroll_sprite_words(record, record);
    run_shooter(state4, record, {0x0243FA, 0x024422, 0x0244BA, 0x0244EE}, object_state_024422, hit_0243e2);
}

// 0x024402
void enemy_type_024402(uint32_t state4, uint32_t record)
{
    follow_scroll_sprite_words(record, record);
    run_shooter(state4, record, {0x02441A, 0x024466, 0x0244CC, 0x0244EE}, set_up_024402, hit_024402);
}

// 0x0244F6
void enemy_type_0244f6(uint32_t state4, uint32_t record)
{
    run_shooter(state4, record, {0x02450A, 0x024512, 0x02456E, 0x024594}, set_up_0244f6, hit_0244f6);
}

// 0x02459C
void enemy_type_02459c(uint32_t state4, uint32_t record)
{
    run_shooter(state4, record, {0x0245B0, 0x0245B8, 0x0245F2, 0x024614}, set_up_02459c, hit_02459c);
}

// 0x0241BA
void set_countdown_32_to_4(uint32_t head, uint32_t /*operands*/)
{
    set_object_byte(head, countdown_32, 4);
    advance_program_step(head);
}
