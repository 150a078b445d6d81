/*
 * Moves and arms the objects of modes 1, 3, 10 and 12. Mode 10 is a one-frame start that picks
 * mode 1 or 3 by speed; those two walk while firing volleys, and mode 3 turns into mode 1 past x
 * 351. Mode 12 rises at a drawn column, runs one volley and drops. The firing modes share
 * run_volley_cycle, which moves the state on when a volley ends. Each mode tests for a killed
 * object first and then does nothing else in that frame.
 */
#include "dustmoor/motion/shooters_04af92.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/point_in_rectangle.h"
#include "dustmoor/motion/shooters_0459aa.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/random_numbers.h"
#include "runtime/src/m68k_runtime.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint8_t status_killed = 0x08;
constexpr uint8_t status_map_priority = 0x04;
constexpr uint8_t priority_bits = 0x60;
constexpr uint32_t further_tracking_time = 0x01599D;
constexpr uint32_t draw_order_by_height_04b834 = 0x04B834; // {a byte, sort byte, y threshold word}
constexpr int draw_order_tested = 6;
constexpr uint16_t run_end_x = 351;
constexpr uint16_t walk_after_run = 768;
constexpr int16_t raised_y = 54;

// The aiming records, and the record whose animation lets the runner fire.
constexpr uint32_t first_aim_record = 3 * object_record_size;
constexpr uint32_t fire_pose_record = 4 * object_record_size;

// Lets the walking and the raised object share one cycle. Only the first tracking time depends on
// the kind; further shots read the same table for both.
struct volley_kind {
    uint32_t attack;
    uint32_t first_tracking_time;
};
constexpr volley_kind walking_volley{0x015790, 0x01599C};
constexpr volley_kind raised_volley{0x0157AC, 0x0159BC};

// Moving the state on means different things to the callers: run_walk puts it back to 1, while
// mode 12 goes from 4 to 5 and drops.
void end_walking_volley(uint32_t record)
{
    set_object_byte(record, countdown_72, 0);
    advance_state(record);
    set_sub_state(record, 0);
}

// Only records 3 and 4 take the aim; the head keeps its own angle, so aiming does not change the
// direction of its walk. The count is tested as it was before the decrement: 2 tracks again, while
// 1 fires inside the rectangle or ends the volley outside it.
void aim_arm_parts_at_target(uint32_t record)
{
    player_pick target = get_target_player_object(record);
    aim_angle_toward_object(record, record, target.head);
    uint8_t aim = object_byte(record, aim_angle);
    set_object_byte(record + first_aim_record, angle, aim);
    set_object_byte(record + fire_pose_record, angle, aim);
    set_object_pose(record, 12);
    uint8_t count = object_byte(record, countdown_74);
    set_object_byte(record, countdown_74, uint8_t(count - 1));
    if (count >= 2)
        set_sub_state(record, 1);
    else if (is_inside_rect_047216(record))
        set_sub_state(record, 3);
    else
        end_walking_volley(record);
}

bool fire_pose_ended(uint32_t record) { return animation_ended(record + fire_pose_record); }

void react_to_shot_flags_04af92(uint32_t record)
{
    if (take_signal(record, signal_broken_off)) {
        set_sub_state(record, 6);
        return;
    }
    if (!take_signal(record, signal_shot))
        return;
    // Sub-states 3 and 5 wait on the animation of this one record, so its old end flag must be
    // gone before either is entered again.
    clear_animation_ended(record + fire_pose_record);
    if (take_signal(record, signal_fire)) {
        set_sub_state(record, 1);
        set_object_byte(record, countdown_72, 16);
        set_object_byte(record, countdown_74, rank_table_byte(further_tracking_time));
    } else {
        set_sub_state(record, 5);
    }
}

void run_volley_cycle(uint32_t record, const volley_kind& kind)
{
    switch (object_byte(record, sub_state)) {
    case 0:
        if (!is_inside_rect_047216(record))
            return;
        set_object_long(record, attack_record, kind.attack);
        set_object_word(record, attack_state, 0);
        set_object_byte(record, countdown_74, rank_table_byte(kind.first_tracking_time));
        set_object_byte(record, countdown_72, 0);
        set_sub_state(record, 1);
        break;
    case 1: count_down_and_pick_target(record, end_walking_volley); break;
    case 2: aim_arm_parts_at_target(record); break;
    case 3: // advance_on_part4_anim_end
        if (fire_pose_ended(record)) {
            set_sub_state(record, 4);
            set_object_byte(record, signal_bits, uint8_t(object_byte(record, signal_bits) | signal_fire));
        }
        break;
    case 4: react_to_shot_flags_04af92(record); break;
    case 5: // end_volley_on_part4_anim_end
        if (fire_pose_ended(record))
            set_sub_state(record, 6);
        break;
    case 6: end_walking_volley(record); break;
    default: break;
    }
}

// The velocity is set only on the first frame, in state 0; later frames leave it alone and just
// run the volley.
void run_walk(uint32_t record, uint8_t pose)
{
    if (object_byte(record, state) == 0) {
        set_object_byte(record, state, 1);
        set_object_pose(record, pose);
        set_velocity_from_own_angle(record);
        return;
    }
    run_volley_cycle(record, walking_volley);
    set_object_byte(record, state, 1); // a new volley as soon as the object is inside again
}

} // namespace

bool enter_mode_32_if_killed(uint32_t record)
{
    if ((object_byte(record, status) & status_killed) == 0)
        return false;
    set_object_byte(record, mode, 32);
    set_object_byte(record, state, 0);
    set_sub_state(record, 0);
    return true;
}

void motion_04af92_mode_1(uint32_t record, motion_probe_record& /*probe*/)
{
    if (enter_mode_32_if_killed(record))
        return;
    run_walk(record, 1);
}

void motion_04af92_mode_3(uint32_t record, motion_probe_record& /*probe*/)
{
    if (enter_mode_32_if_killed(record))
        return;
    // Read before run_walk, which raises state 0 to 1, so the frame that starts the run cannot
    // also end it.
    bool running = object_byte(record, state) != 0;
    run_walk(record, 3);
    if (running && object_word(record, x) > run_end_x) {
        // The new speed must be in place before mode 1 runs its state 0, which sets the velocity.
        set_object_word(record, speed, walk_after_run);
        set_object_byte(record, mode, 1);
        set_object_byte(record, state, 0);
    }
}

// A speed of 1023 chooses mode 1 and 1024 chooses mode 3; the chosen mode starts at state 0.
void motion_04af92_mode_10(uint32_t record, motion_probe_record& /*probe*/)
{
    if (enter_mode_32_if_killed(record))
        return;
    set_object_byte(record, mode, object_word(record, speed) < 1024 ? 1 : 3);
    set_object_byte(record, state, 0);
    set_draw_order_by_height(record);
    set_chain_priority_for_stage_6(record);
    set_object_pose(record, 10);
    set_velocity_from_own_angle(record);
}

// States 0 to 2 take one frame each, 3 waits for the column and then rises, 4 runs the volley and
// 5 starts the drop. State 6 has no case, so only the draw order is still updated there.
void motion_04af92_mode_12(uint32_t record, motion_probe_record& /*probe*/)
{
    if (enter_mode_32_if_killed(record))
        return;
    switch (object_byte(record, state)) {
    case 0:
        set_object_byte(record, state, 1);
        set_chain_priority_for_stage_6(record);
        set_object_pose(record, 10);
        set_velocity_from_own_angle(record);
        break;
    case 1:
        set_object_pose(record, 3);
        set_object_byte(record, state, 2);
        break;
    case 2: {
        set_object_pose(record, 11);
        set_object_byte(record, state, 3);
        uint16_t drawn = draw_random_number(cell(cell_result));
        // Bit 5 of the drawn number chooses the column. The place is shared with the tracking
        // count, which is loaded only after the rise is over.
        set_object_word(record, countdown_74, (drawn & 0x20) ? 128 : 96); // the column to rise at
        break;
    }
    case 3:
        // The compare is signed, so an object still left of 0, at -16 for instance, waits instead
        // of rising early.
        if (int16_t(object_word(record, x)) < int16_t(object_word(record, countdown_74)))
            break;
        set_object_word(record, y_speed, 384);
        if (int16_t(object_word(record, y)) < raised_y)
            break;
        set_object_word(record, y_speed, 0);
        set_object_byte(record, state, 4);
        set_sub_state(record, 0); // the word +0x74 is now 0
        set_object_pose(record, 13);
        break;
    case 4: run_volley_cycle(record, raised_volley); break;
    case 5: // it drops and slows down
        set_object_pose(record, 11);
        set_object_byte(record, state, 6);
        set_object_word(record, y_speed, uint16_t(-192));
        set_object_word(record, x_accel, uint16_t(-11));
        break;
    default: break;
    }
    set_draw_order_by_height(record);
}

// In stage 6 a head at y 144 or more gives 0x40; at 143 or less, or in another stage, it is 0x20.
// Only records with status bit 0x04 change, and the other bits of their attribute byte are kept.
void set_chain_priority_for_stage_6(uint32_t head)
{
    uint8_t priority = 0x20;
    if (read_work_byte(stage_number) == 6 && int16_t(object_word(head, y)) > 143)
        priority = 0x40;
    uint32_t records = chain_records(head);
    for (uint32_t k = 0; k < records; ++k) {
        uint32_t r = head + k * object_record_size;
        if ((object_byte(r, status) & status_map_priority) == 0)
            continue;
        uint32_t colour = sprite_attributes + 1;
        set_object_byte(r, colour, uint8_t((object_byte(r, colour) & ~priority_bits) | priority));
    }
}

// Takes the sort byte of the first entry whose signed threshold is not above the height. When six
// entries fail, the seventh is used without reading its threshold, so the table needs seven
// entries.
void set_draw_order_by_height(uint32_t head)
{
    int16_t height = int16_t(object_word(head, y));
    int k = 0;
    while (k < draw_order_tested &&
           int16_t(m68k_read_word(draw_order_by_height_04b834 + 4u * uint32_t(k) + 2)) > height)
        ++k;
    uint8_t sort = *m68k_byte_pointer(draw_order_by_height_04b834 + 4u * uint32_t(k) + 1);
    for (uint32_t r = 0; r < 6; ++r)
        set_object_byte(head + r * object_record_size, draw_layer, sort);
}
