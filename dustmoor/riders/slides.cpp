/*
 * Runs a slide as a chain of player states: 10 dives, 11 slides along the ground, 12 gets up and
 * returns to state 0. A request made while status bit 0x0200 is set waits in state 30 until the
 * action ends, then starts the same way. States 10 to 12 first renew the y speed from the ground
 * contact, except when state 11 finds its way blocked. Status bit 0x0004 is set at the start and
 * cleared on getting up.
 */
#include "dustmoor/riders/slides.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/riders/player_aiming.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_routines.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"

using namespace object_field;

namespace {

// Each use keeps y plus height offset unchanged, so the body's low point stays on the ground while
// its centre moves. Apart from slopes, y 100 with offset -33 goes to 84 and -17, then 80 and -13
// in the dive, 84 and -17 at the slide's end, 80 and -13 in getting up, and back to 100 and -33;
// the sum is 67 throughout.
void lower_by(uint32_t main, int16_t pixels, int16_t height_offset)
{
    set_player_word(main, y, uint16_t(player_word(main, y) - pixels));
    set_player_word(main, player_height_offset, uint16_t(height_offset));
}

bool last_frame_of_pose(uint32_t main) { return player_byte(main, player_body_hold) == 1; }

void end_slide(uint32_t main)
{
    start_player_pose(main, 5);
    lower_by(main, -4, -17);
    set_player_box(main, 13, 6, 0, 0);
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
}

} // namespace

void clear_byte_2c_if_4(uint32_t main)
{
    if (player_byte(main, player_stance_in_use) == 4)
        set_player_byte(main, player_stance_in_use, 0);
}

void request_player_slide(uint32_t main, uint16_t x_speed, uint8_t facing)
{
    clear_byte_2c_if_4(main);
    if (player_status(main) & 0x0048)
        return;
    if (player_status(main) & 0x0200) {
        // The pose byte holds the facing while the slide waits, plus 1 so that facing 0 differs
        // from an empty byte; slide_when_action_ends takes the 1 off again.
        set_player_byte(main, pose, uint8_t(facing + 1));
        set_player_word(main, player_stored_x_speed, x_speed);
        set_player_byte(main, player_state, 30);
        return;
    }
    start_player_slide(main, x_speed, facing);
}

void slide_when_action_ends(uint32_t main)
{
    if (player_status(main) & 0x1200)
        return;
    const uint8_t facing = uint8_t(player_byte(main, pose) - 1);
    const uint16_t speed = player_word(main, player_stored_x_speed);
    set_player_byte(main, pose, 0);
    start_player_slide(main, speed, facing);
}

void start_player_slide(uint32_t main, uint16_t x_speed, uint8_t facing)
{
    set_player_byte(main, player_countdown, 0);
    set_player_byte(main, player_action_timer, 12);
    // The facing must be written before set_slide_speeds, which reads it to choose between
    // climbing and descending.
    set_player_byte(main, player_flip, facing);
    set_slide_speeds(main, x_speed);
    apply_player_height_offset(main);
    queue_sound_code(2);
    set_player_status(main, uint16_t((player_status(main) | 0x0004) & 0xFE7E));
    set_player_byte(main, player_state, 10);
    set_player_byte(main, player_body_parts, 0);
    set_player_long(main, player_body_pose_script, get_player_pose_pointer(main, 4));
    set_player_pose_from_script(main, body_pose_slot(main), main);
    hide_player_upper_pose(main);
    set_player_box(main, 8, 14, 0, 0);
    cancel_player_action(main);
}

void set_slide_speeds(uint32_t main, uint16_t x_speed)
{
    set_player_word(main, object_field::x_speed, x_speed);
    uint16_t speed = 0;
    const bool left = (player_byte(main, player_flip) & 0x10) != 0;
    // Contact 1 rises to the right and contact 2 to the left: facing right on 1 gives +0x0400,
    // facing left on 1 gives -0x0400. Other contacts give y speed 0.
    switch (player_contact(main) & 7) {
    case 1: speed = left ? 0xFC00 : 0x0400; break;
    case 2: speed = left ? 0x0400 : 0xFC00; break;
    default: break;
    }
    set_player_word(main, y_speed, speed);
}

void follow_slope_while_sliding(uint32_t main) { set_slide_speeds(main, player_word(main, x_speed)); }

void dive_player(uint32_t main)
{
    follow_slope_while_sliding(main);
    if (!last_frame_of_pose(main))
        return;
    if (player_word(main, player_body_pose) == 30) {
        lower_by(main, 4, -13);
        set_player_box(main, 24, 8, 8, 4);
        set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
        return;
    }
    lower_by(main, 16, -17);
    set_object_word(main, box_half_width, 20);
    set_object_word(main, box_half_height, 6);
}

void slide_player(uint32_t main)
{
    const uint16_t contact = player_contact(main);
    const bool left = player_signed_word(main, x_speed) < 0;
    // The test takes four contact bits where the slope speed takes three. Moving right, contact 1
    // ends the slide, while contact 9 passes here and still climbs as slope 1.
    const bool blocked = left ? ((contact & 0x8020) || (contact & 0x0F) == 2)
                              : ((contact & 0x4010) || (contact & 0x0F) == 1);
    if (blocked) {
        end_slide(main);
        return;
    }
    follow_slope_while_sliding(main);
    const uint8_t countdown = player_byte(main, player_action_timer);
    // The timer starts at 12, so parts appear at 12, 8 and 4, and the slide ends at the latest on
    // its twelfth frame.
    if ((countdown & 3) == 0) {
        if ((contact & 7) == 4)
            spawn_player_part_kind_3(main, 64, 4);
        else
            spawn_player_part_kind_1(main);
    }
    set_player_byte(main, player_action_timer, uint8_t(countdown - 1));
    if (countdown == 1)
        end_slide(main);
}

void rise_from_slide(uint32_t main)
{
    follow_slope_while_sliding(main);
    const bool pose_33 = player_word(main, player_body_pose) == 33;
    if (pose_33) {
        // This must follow the slope step, which has just written both speeds again.
        set_player_word(main, x_speed, 0);
        set_player_word(main, y_speed, 0);
    }
    if (!last_frame_of_pose(main))
        return;
    set_player_box(main, 6, 10, 0, 0);
    if (!pose_33) {
        lower_by(main, 4, -13);
        return;
    }
    reset_player_body_pose(main);
    set_player_status(main, player_status(main) & 0xDFFB);
    set_player_byte(main, player_state, 0);
    set_player_byte(main, player_aim_step, 0);
    set_player_byte(main, pose, 0);
    repeat_fire_while_held(main);
    // The offset is still -13 here, so y rises by 20 to the standing height.
    apply_player_height_offset(main);
}
