/*
 * Runs one boss from its entry to the end of its defeat. The type routine does the set-up, the
 * tune delay and the kill, while the mode handler runs the fight as modes 0 to 3, each stepped one
 * state at a time. Mode 0 leads to mode 2, which runs the summoning scripts; modes 2 and 1 then
 * alternate until the summons counted in sub_state are used up, after which mode 1 goes on aiming
 * and shooting. A kill enters mode 3 from whichever mode is running. The spawn group counters,
 * sub_state and countdown_72 carry over from one mode to the next.
 */
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/types/boss_020e76.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/types/boss_steps.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using namespace object_field;

constexpr uint32_t state_table = 0x020E8A;
constexpr uint32_t set_up_target = 0x020E92;
constexpr uint32_t tune_target = 0x020F0A;
constexpr uint32_t kill_target = 0x020F16;
constexpr uint32_t animation_set = 0x02F98E;
constexpr uint32_t part_list = 0x020EBA;
constexpr uint8_t tune = 0x83;
constexpr uint8_t death_mode = 3;

constexpr uint32_t palette_fade_record = 0x00E542;
constexpr uint32_t summon_script_group_1 = 0x0212C6;
constexpr uint32_t summon_script_group_2 = 0x0212D8;
constexpr uint32_t death_script = 0x0213E4;
constexpr uint32_t attack_record_015774 = 0x015774;
// The countdown pairs by difficulty rank: byte 0 after a series, byte 1
// after an aimed shot.
constexpr uint32_t series_waits = 0x01593C;
// The second byte of the same pairs, so the two addresses must stay one apart.
constexpr uint32_t shot_waits = 0x01593D;

// The head and parts 1 and 2 turn and change together.
constexpr uint32_t three_records = 3;
// The arc reaches 48 to either side of 128, the angle that the three records are given when the
// entry ends.
constexpr uint8_t aim_least = 80, aim_most = 176;

constexpr uint8_t script_over = 15;
constexpr uint8_t redraw = 0x01;
constexpr uint8_t tested_against_shots = 0x40;

uint8_t group_counter(uint32_t group) { return read_work_byte(spawn_group_counters + group); }
// One empty group is enough to make this false: counters of 3 and 0 still call for a summons.
bool both_groups_alive() { return group_counter(1) != 0 && group_counter(2) != 0; }

// The head drawn in group 8, parts 1 and 2 in group 32.
void draw_parts_in_front(uint32_t record)
{
    set_object_byte(record, draw_layer, 8);
    set_byte_of_records(record + object_record_size, 2, draw_layer, 32);
}

uint8_t clamped_aim(uint8_t a)
{
    // A plain unsigned comparison: 60 becomes 80, 200 becomes 176 and 128 stays. Angles 0 and 255
    // therefore go to opposite ends of the arc.
    if (a < aim_least)
        return aim_least;
    if (a > aim_most)
        return aim_most;
    return a;
}

// The angle toward the target rider, kept within the arc, in the three records.
void aim_at_target_over_arc(uint32_t record)
{
    player_pick target = get_target_player_object(record);
    // Without a target the last aim_angle is clamped and written again, so the boss keeps its
    // direction.
    if (target.found)
        aim_angle_toward_object(record, record, target.head);
    aim_records(record, three_records, clamped_aim(object_byte(record, aim_angle)));
}

// Group 1 comes first when both groups are empty. Group 2 is the answer in all other cases, so
// callers first make sure that one group is empty.
uint32_t summoning_script() { return group_counter(1) == 0 ? summon_script_group_1 : summon_script_group_2; }

void start_summoning(uint32_t record)
{
    set_state(record, 1);
    start_object_script(record, summoning_script());
}

} // namespace

// 0x020E76
void boss_type_020e76(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(state_table, state4);
    if (entry == set_up_target) {
        set_object_long(record, stream_table, animation_set);
        part_chain_result chain = set_up_part_chain(record, part_list);
        set_boss_hit_points(record, chain.list_pointer);
        set_object_byte(record, type_state, uint8_t(object_byte(record, type_state) + 1));
        // The board writes the delay, the tune code and sound 253 here itself.
        arm_boss_tune_delay(record);
    } else if (entry == tune_target) {
        start_tune_after_delay(tune, record);
    } else if (entry == kill_target) {
        hand_boss_defeat_to_flow(record, death_mode);
    }
}

// 0x020F3E
void boss_mode_handler_020f3e(uint32_t head, uint32_t /*operands*/)
{
    switch (object_byte(head, mode)) {
    case 0: object_020f3e_mode_0(head); break;
    case 1: object_020f3e_mode_1(head); break;
    case 2: object_020f3e_mode_2(head); break;
    case 3: object_020f3e_mode_3(head); break;
    default: break;
    }
}

void object_020f3e_mode_0(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0:
        // Unsigned: a boss left of the screen's x 0 waits as well.
        if (object_word(record, x) > 266)
            return;
        set_object_byte(record, countdown_72, 16);
        set_state(record, 1);
        break;
    case 1:
        if (!count_down_72(record))
            return;
        set_state(record, 2);
        // The speed is negated as a 16-bit word, so 0x0100 becomes 0xFF00; y grows upward, and the
        // negative speed brings the boss down.
        set_object_word(record, y_speed, uint16_t(-object_word(record, speed)));
        start_palette_fade(palette_fade_record);
        break;
    case 2:
        if (step_palette_fade())
            set_state(record, 3);
        break;
    case 3: object_020f3e_mode_0_state_3(record); break;
    case 4: object_020f3e_mode_0_state_4(record); break;
    default: break;
    }
}

void object_020f3e_mode_0_state_3(uint32_t record)
{
    // The descent began in state 1 and goes on during the fade, so a y already at 192 or less ends
    // it in the first call here.
    if (object_word(record, y) > 192)
        return;
    clear_speeds(record);
    set_state(record, 4);
    set_object_pose(record, 1);
    set_object_byte(record, countdown_72, 108);
    queue_sound_code(38);
}

void object_020f3e_mode_0_state_4(uint32_t record)
{
    if (!count_down_72(record))
        return;
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) | tested_against_shots));
    enter_boss_mode(record, 2);
    // Both counters at 0 make mode 2 open with the script of group 1.
    write_work_byte(spawn_group_counters + 1, 0);
    write_work_byte(spawn_group_counters + 2, 0);
    set_byte_of_records(record, three_records, angle, 128);
    // A set round flag selects element 4 whatever the player count. The value read is the number
    // of summoning scripts the boss may finish; mode 2 takes one off after each.
    uint32_t players = read_work_byte(round_flag_10430b) != 0 ? 4 : read_work_byte(player_count);
    set_object_byte(record, sub_state, uint8_t(program_table_element(boss_substep_by_player_count, players)));
    set_object_long(record, attack_record, attack_record_015774);
    // This is the wait before the first series. No state of mode 2 counts it down, so it is still
    // whole when mode 1 begins.
    set_object_byte(record, countdown_72, rank_table_byte(series_waits));
    draw_parts_in_front(record);
    write_work_byte(object_flag_104318, 0);
}

void object_020f3e_mode_1(uint32_t record)
{
    // The state as a signed byte: a negative one does nothing.
    switch (int8_t(object_byte(record, state))) {
    case 0:
        // With sub_state at 0 an empty group no longer matters and the boss only shoots; before
        // that, an empty group sends it back to mode 2.
        if (object_byte(record, sub_state) == 0 || both_groups_alive()) {
            if (target_live_rider(record))
                set_state(record, 1);
        } else {
            enter_boss_mode(record, 2);
        }
        break;
    case 1: object_020f3e_mode_1_state_1(record); break;
    case 2: object_020f3e_mode_1_state_2(record); break;
    case 3:
        if (animation_has_ended(record))
            set_state(record, 4);
        break;
    case 4:
        // State 3 does not resume the animation, so after a last shot this wait normally passes in
        // the next call. A series broken off or a target lost in state 5 enters here directly and
        // waits for the animation.
        if (!animation_has_ended(record))
            return;
        set_state(record, 0);
        set_object_byte(record, countdown_72, rank_table_byte(series_waits));
        break;
    case 5:
        if (!count_down_72(record))
            return;
        set_state(record, 6);
        // State 6 is already written, so a failed search must overwrite it with 4, which ends the
        // series.
        if (!target_live_rider(record))
            set_state(record, 4);
        break;
    case 6: object_020f3e_mode_1_state_6(record); break;
    default: break;
    }
}

void object_020f3e_mode_1_state_1(uint32_t record)
{
    aim_at_target_over_arc(record);
    // States 0 and 1 take turns while the wait runs: a wait of 10 needs ten calls of this state
    // with nine calls of state 0 between them. State 0 also looks for the target anew each time,
    // and the wait stands still while none is found.
    if (count_down_72(record)) {
        set_state(record, 2);
        allow_fire(record);
    } else {
        // The aim turns every frame and the countdown runs every other frame.
        set_state(record, 0);
        set_bits_of_records(record, three_records, stream_flags, redraw);
    }
}

void object_020f3e_mode_1_state_2(uint32_t record)
{
    // Each report clears the marks it reads, so it must be taken once per call and kept for the
    // later test.
    shot_report report = take_shot_report(record);
    switch (report) {
    case shot_report::none: return;
    case shot_report::broken_off: set_state(record, 4); return;
    case shot_report::more_to_come:
    case shot_report::last_shot: break;
    }
    resume_records(record, three_records);
    queue_sound_code(10);
    if (report == shot_report::more_to_come) {
        set_state(record, 5);
        set_object_byte(record, countdown_72, rank_table_byte(shot_waits));
    } else {
        set_state(record, 3);
    }
}

void object_020f3e_mode_1_state_6(uint32_t record)
{
    aim_at_target_over_arc(record);
    set_object_pose(record, 4);
    set_state(record, 2);
    // The report of the previous shot has cleared the fire mark, so each further shot of a series
    // needs it set again.
    allow_fire(record);
}

void object_020f3e_mode_2(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0: object_020f3e_mode_2_state_0(record); break;
    case 1: {
        if (!animation_has_ended(record))
            return;
        // The script is stepped once per call and only after the animation has ended; the value 15
        // marks its end.
        object_script_result step = step_object_script(record);
        if (step.value != script_over)
            return;
        uint8_t left = uint8_t(object_byte(record, sub_state) - 1);
        set_object_byte(record, sub_state, left);
        // With 3 summons and group 2 still empty, the first script leaves 2 and state 2 starts the
        // script of group 2. At 0 the boss goes to mode 1 even if a group is empty, which also
        // keeps the byte from wrapping to 255.
        if (left != 0 && !both_groups_alive())
            set_state(record, 2);
        else
            enter_object_020f3e_mode_1(record);
        break;
    }
    case 2:
        // The groups are counted again here because they may have changed since the previous call.
        if (both_groups_alive())
            enter_object_020f3e_mode_1(record);
        else
            start_summoning(record);
        break;
    default: break;
    }
}

void object_020f3e_mode_2_state_0(uint32_t record)
{
    if (both_groups_alive()) {
        // The state byte stays 0.
        set_object_byte(record, mode, 1);
        return;
    }
    set_state(record, 1);
    set_object_pose(record, 3);
    // All three records share group 8 while the boss summons; enter_object_020f3e_mode_1 puts
    // parts 1 and 2 back into group 32.
    set_byte_of_records(record, three_records, draw_layer, 8);
    start_object_script(record, summoning_script());
}

void enter_object_020f3e_mode_1(uint32_t record)
{
    // countdown_72 is left alone, so a series wait interrupted by a summons goes on where it
    // stopped.
    enter_boss_mode(record, 1);
    set_object_pose(record, 4);
    draw_parts_in_front(record);
}

void object_020f3e_mode_3(uint32_t record)
{
    switch (object_byte(record, state)) {
    case 0: object_020f3e_mode_3_state_0(record); break;
    case 1:
        if (!animation_has_ended(record))
            return;
        // As a signed word this is -48, the downward pull for the first fall; the bounce replaces
        // it with its own.
        set_object_word(record, y_accel, 0xFFD0);
        set_state(record, 2);
        break;
    case 2: object_020f3e_mode_3_state_2(record); break;
    case 3: object_020f3e_mode_3_state_3(record); break;
    case 4:
        if (!animation_has_ended(record))
            return;
        resume_records(record, three_records);
        set_object_byte(record, countdown_72, 132);
        set_state(record, 5);
        queue_sound_code(39);
        break;
    case 5:
        if (!count_down_72(record))
            return;
        set_state(record, 6);
        set_object_pose(record, 6);
        break;
    case 6:
        if (!animation_has_ended(record))
            return;
        set_state(record, 7);
        set_object_byte(record, countdown_72, 128);
        write_work_byte(scene_event_105830, 1);
        break;
    case 7:
        if (!count_down_72(record))
            return;
        // State 8 has no case, so the phase advances once here, after the step already taken at
        // the kill.
        set_state(record, 8);
        advance_game_phase_step();
        break;
    default: break;
    }
}

void object_020f3e_mode_3_state_0(uint32_t record)
{
    set_state(record, 1);
    set_object_pose(record, 5);
    set_byte_of_records(record, three_records, draw_layer, 8);
    start_object_script(record, death_script);
    queue_sound_code(254);
    queue_sound_code(9);
}

void object_020f3e_mode_3_state_2(uint32_t record)
{
    cap_fall_speed(record);
    if (!land_on_probe(record, -32, false))
        return;
    resume_records(record, three_records);
    set_state(record, 3);
    // The bounce must follow the landing, which has just cleared the speeds that it sets.
    bounce_straight_up(record);
}

void object_020f3e_mode_3_state_3(uint32_t record)
{
    cap_fall_speed(record);
    // The floor is still within reach right after the bounce, so the probe waits until the speed
    // turns negative; otherwise the boss would land again while rising.
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    if (!land_on_probe(record, -32, false))
        return;
    resume_records(record, three_records);
    set_state(record, 4);
}
