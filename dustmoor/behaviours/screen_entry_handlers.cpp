/*
 * Holds an object in a waiting pose until it is inside the picture, plays an entering pose, then
 * starts a script and waits for its animation to end. The state byte separates the set-up from the
 * entry, and the sub-state steps through waiting, entering and script. The two handlers share the
 * set-up and the entering step but differ in the window test, the choice of script and the way
 * they finish.
 */
#include "dustmoor/behaviours/screen_entry_handlers.h"

#include "dustmoor/behaviours/death_steps.h"
#include "dustmoor/behaviours/handler_checks.h"
#include "dustmoor/behaviours/terrain_reactions.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "extended/front_end_hooks.h"

namespace {

using namespace object_field;
using motion_04b894::advance_state;
using motion_04b894::animation_ended;
using motion_04b894::set_sub_state;

constexpr uint8_t pose_waiting = 1;
constexpr uint8_t pose_entering = 26;
constexpr uint32_t script_facing_right = 0x0205B6;
constexpr uint32_t script_facing_left = 0x0205BE;
constexpr uint8_t riding_mode = 11;

// State 0: waiting in pose 1, sub-state 0.
void next_state_pose_1(uint32_t record)
{
    advance_state(record);
    set_sub_state(record, 0);
    set_object_pose(record, pose_waiting);
}

// The picture's window, x from 96 - L to 423 + R and y from 16 to 223; the
// signednesses are the program's own.
bool inside_wide_screen(uint32_t record)
{
    // Without margins x 423 gives 327, below 328, and passes; with 32 on each side the range is 64
    // to 455. For y the subtraction wraps, so 15 becomes 65535 and fails while 223 becomes 207 and
    // passes.
    uint16_t l = left_margin_in_force();
    uint16_t r = right_margin_in_force();
    uint16_t x_word = object_word(record, x);
    uint16_t y_word = object_word(record, y);
    return int16_t(x_word) >= int16_t(96 - l) && uint16_t(x_word + l - 96) < uint16_t(l + r + 328) &&
           uint16_t(y_word - 16) < 208;
}

void start_script_by_facing_0205b6(uint32_t record)
{
    start_object_script(record, object_byte(record, facing) != 0 ? script_facing_left : script_facing_right);
}

void mode_0_after_animation(uint32_t record)
{
    if (!animation_ended(record))
        return;
    // Mode 11 is kept and only restarted from state 0, with its speeds untouched; other modes give
    // way to mode 0 with state and speeds cleared.
    if (object_byte(record, mode) == riding_mode) {
        set_object_byte(record, state, 0);
    } else {
        set_object_byte(record, mode, 0);
        clear_state_and_speeds(record);
    }
}

// Sub-state 0: pose 26 and sub-state 1 once `inside` holds.
void enter_when_inside(uint32_t record, bool inside)
{
    // Sub-state 0 stays in force while outside, so the test is made again on the next call.
    if (!inside)
        return;
    set_object_pose(record, pose_entering);
    set_sub_state(record, 1);
}

void enter_wide_screen_then_script(uint32_t record, motion_probe_record& probe)
{
    switch (object_byte(record, sub_state)) {
    case 0: enter_when_inside(record, inside_wide_screen(record)); return;
    case 1:
        if (!animation_ended(record))
            return;
        // The script is started before script_choice is cleared, so the choice is still in the
        // record at the start.
        start_chosen_object_script(record);
        set_object_byte(record, script_choice, 0);
        // Clears the bit on the object and the two records after it, so the end of the entering
        // pose is not left standing for sub-state 2.
        for (uint32_t k = 0; k < 3; ++k)
            clear_animation_ended(record + k * object_record_size);
        set_sub_state(record, 2);
        return;
    case 2: stand_until_animation_end_then_mode_0(record, probe); return;
    default: return;
    }
}

void enter_screen_then_script(uint32_t record)
{
    switch (object_byte(record, sub_state)) {
    case 0: enter_when_inside(record, is_inside_rect_04720e(record)); return;
    case 1:
        if (!animation_ended(record))
            return;
        // The facing picks the script here; script_choice is cleared afterwards without being
        // consulted in this function.
        start_script_by_facing_0205b6(record);
        set_object_byte(record, script_choice, 0);
        // mode_0_after_animation tests this same bit, so if left set it would end sub-state 2 at
        // once.
        clear_animation_ended(record);
        set_sub_state(record, 2);
        return;
    case 2: mode_0_after_animation(record); return;
    default: return;
    }
}

} // namespace

// 0x01DF92
void behaviour_01df92(uint32_t record, motion_probe_record& probe)
{
    // A false result ends the frame here, leaving state and sub-state as the check left them.
    if (!check_and_draw_from_map(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: next_state_pose_1(record); return;
    case 1: enter_wide_screen_then_script(record, probe); return;
    default: return;
    }
}

// 0x01FED8
void behaviour_01fed8(uint32_t record, motion_probe_record& probe)
{
    if (!check_and_draw_from_map(record, probe))
        return;
    switch (object_byte(record, state)) {
    case 0: next_state_pose_1(record); return;
    case 1: enter_screen_then_script(record); return;
    default: return;
    }
}
