// The carriers: set pieces that the players and other objects stand on and
// that take them along. Each publishes its motion of the frame in +0x40 and
// +0x42 (1/256 pixel), which whoever stands on it adds to its own position.
// Two boarding carriers wait at a map position and travel until the camera
// reaches another; a rising carrier animates until the game flow advances
// and then rises out of the picture; a drifting carrier waits until an
// exploding piece sets it off; a wheel turns two platforms about its centre.
#include <initializer_list>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_streams.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/set_pieces.h"
#include "dustmoor/types/stage_object_steps.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// The carriers' own fields: a countdown, the count of riders aboard that
// the riders raise during the frame (cleared by the carrier after its own
// check), the exploding piece's word countdown.
constexpr uint32_t carrier_timer = 0x30, riders_aboard = 0x35, fuse_countdown = 0x34;
// The wheel's step countdown on its head.
constexpr uint32_t wheel_timer = 0x30;

constexpr uint32_t cull_0144c6 = 0x0144C6, cull_0144ce = 0x0144CE;
constexpr uint16_t boarding_map_x = 2496, journey_end_map_x = 4096;
constexpr uint32_t deep_sink_floor = 0xB00000; // 176.0
constexpr uint16_t rising_carrier_top = 384;
constexpr uint8_t marked_stream_entry = 0x48;
constexpr uint8_t sound_carrier = 86, sound_explosion = 3;

constexpr uint32_t rising_carrier_records = 8;
constexpr uint32_t rising_carrier_streams = 0x0436C8;

// In 1/256 pixel, so 2 pixels to the left a frame.
constexpr int16_t drift_top_speed = -512;
constexpr int16_t drift_left_bound = -48;

constexpr uint32_t wheel_records = 6;
// Byte offsets from the wheel's head to the two platform records, not addresses.
constexpr uint32_t platform_a = 0x200, platform_b = 0x280;
constexpr int16_t wheel_speed = 0x3800; // a radius of 56 pixels
constexpr uint16_t platform_half_width = 56, platform_half_height = 8;

constexpr uint8_t result_carrier = 12;

// The end of every boarding carrier's frame: the count cleared, the speeds
// published, the cull.
void publish_boarding_carrier(uint32_t record)
{
    set_object_byte(record, riders_aboard, 0);
    // The states change the speeds before this runs, so riders get a new speed in the same call in
    // which the carrier takes it.
    set_object_word(record, carrier_motion_x, object_word(record, x_speed));
    set_object_word(record, carrier_motion_y, object_word(record, y_speed));
    remove_outside_rect(record, cull_0144c6);
}

void stop_at_journey_end(uint32_t record)
{
    // The camera's position decides, not the carrier's own. The test is repeated in each call of
    // the last state, and the zero speeds are then published, so riders stop along with the
    // carrier.
    if (read_work_word(map_scroll_x) < journey_end_map_x)
        return;
    set_object_word(record, x_speed, 0);
    set_object_word(record, y_speed, 0);
}

void set_up_boarding_carrier(uint32_t record)
{
    add_to_type_state(record, 1);
    set_object_long(record, stream_table, 0x044470);
}

// One platform of the wheel moved to (cx, cy) about the centre: its box, its
// sprite offsets and the change of offset × 256 against the offsets that the
// frame's first step left in +0x40/+0x42.
void move_wheel_platform(uint32_t platform, int16_t cx, int16_t cy)
{
    // Both words are read before they are overwritten below: on entry they hold the old sprite
    // offsets, on exit the motion.
    int16_t previous_x = int16_t(object_word(platform, carrier_motion_x));
    int16_t previous_y = int16_t(object_word(platform, carrier_motion_y));
    set_object_word(platform, box_offset_x, uint16_t(cx));
    set_object_word(platform, box_offset_y, uint16_t(cy - 16));
    set_object_word(platform, sprite_offset_x, uint16_t(cx));
    set_object_word(platform, sprite_offset_y, uint16_t(cy - 8));
    set_object_word(platform, carrier_motion_x, uint16_t((cx - previous_x) * 256));
    // The old y offset already contains the -8 of the sprite, so the new one needs it too. If cy
    // goes from 20 to 23, the offsets are 12 and 15 and the motion is 3 * 256 = 768. The change
    // has to stay within -128 to 127 pixels to fit the signed word.
    set_object_word(platform, carrier_motion_y, uint16_t((cy - 8 - previous_y) * 256));
}

} // namespace

// 0x0425C4
void object_type_0425c4(uint32_t state4, uint32_t record)
{
    // The cases go up by 4 for each type state: state 1 arrives as 4, state 2 as 8.
    switch (int16_t(state4)) {
    case 0:
        set_up_boarding_carrier(record);
        set_up_part_chain(record, 0x042618);
        break;
    case 4:
        if (read_work_word(map_scroll_x) >= boarding_map_x) {
            write_work_long(set_piece_pointer_105852, record);
            add_to_type_state(record, 1);
        }
        break;
    case 8:
        // Each player has to be aboard in the same frame. With two players and one rider the test
        // fails, and the count is cleared at the end of the call, so riders must report again in
        // each frame.
        if (object_byte(record, riders_aboard) == read_work_byte(player_count)) {
            write_work_byte(carrier_boarded_105856, 1);
            clear_animation_ended(record);
            clear_animation_ended(record + 2 * object_record_size);
            add_to_type_state(record, 1);
            set_object_word(record, y_speed, uint16_t(-128));
        }
        break;
    // This state lasts one call, so the carrier sinks straight down first; the sideways speed then
    // joins a y speed that is left as it was.
    case 12:
        add_to_type_state(record, 1);
        set_object_word(record, x_speed, 128);
        break;
    case 16:
        // True when the low six bits are 0, at counts 0, 64, 128 and 192, so the sound comes once
        // in 64 vertical blanks.
        if ((read_work_byte(vblank_count_low) & 0x3F) == 0)
            queue_sound_code(sound_carrier);
        stop_at_journey_end(record);
        break;
    default: break;
    }
    publish_boarding_carrier(record);
}

// 0x0426C8
void object_type_0426c8(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_up_boarding_carrier(record);
        set_object_byte(record, pose, 1);
        // The countdown is reused: 3 here delays the sinking, and 2 is loaded later for the stay
        // below the floor height.
        set_object_byte(record, carrier_timer, 3);
        set_up_part_chain(record, 0x042618);
        break;
    case 4:
        // This carrier waits for neither the camera nor the riders; the countdown alone sets it
        // off.
        if (count_down_byte(record, carrier_timer)) {
            add_to_type_state(record, 1);
            set_object_word(record, y_speed, uint16_t(-256));
        }
        break;
    case 8:
        add_to_type_state(record, 1);
        set_object_byte(record, carrier_timer, 2);
        set_object_word(record, x_speed, 256);
        break;
    case 12:
        // The whole 16.16 value is compared, so 176.5 still counts as above the floor. The
        // countdown stands on the right of the condition and therefore runs just in calls that
        // find the carrier at or under that height.
        if (object_long(record, y) <= deep_sink_floor && count_down_byte(record, carrier_timer)) {
            add_to_type_state(record, 1);
            set_object_word(record, y_speed, uint16_t(-128));
        }
        break;
    case 16:
        // The sideways speed halves from 256 to 128 one call after the sinking speed did.
        add_to_type_state(record, 1);
        set_object_word(record, x_speed, 128);
        break;
    case 20: stop_at_journey_end(record); break;
    default: break;
    }
    publish_boarding_carrier(record);
}

// 0x041E74
void object_type_041e74(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    // The set-up returns before the streams are run, so the first motion is worked out in a later
    // call.
    case 0: set_up_piece_041ee8(record); return;
    case 4: release_on_flag_104318_clear(record); break;
    case 8:
        // The pose changes when the marked entry is in its last frame, its countdown at 1, and not
        // in the middle of the animation. Should the game flow advance at another moment, the
        // carrier goes on animating until that entry comes round.
        if (read_work_byte(game_phase_step) != 0 && object_byte(record, frame_number) == marked_stream_entry &&
            object_byte(record, stream_countdown) == 1) {
            add_to_type_state(record, 1);
            set_object_pose(record, 2);
        }
        break;
    case 12:
        if (object_byte(record, stream_flags) & stream_flag_animation_ended) {
            add_to_type_state(record, 1);
            // Half a pixel upwards a frame.
            set_object_word(record, y_speed, 128);
        }
        break;
    case 16:
        if (object_word(record, y) >= rising_carrier_top) {
            // The next state has no case and returns early. This call still runs the streams once
            // more after the speed is cleared.
            add_to_type_state(record, 1);
            set_object_word(record, y_speed, 0);
        }
        break;
    default: return;
    }
    run_rising_carrier_streams(record);
}

// 0x041EE8
void set_up_piece_041ee8(uint32_t record)
{
    set_object_byte(record, sprite_attributes, 1);
    set_up_piece(record, 0x041EE8, rising_carrier_streams, rising_carrier_records, 8);
}

void release_on_flag_104318_clear(uint32_t record)
{
    // A flag other than 0 holds the piece in its state; the test is repeated in each call until it
    // reads 0.
    if (read_work_byte(object_flag_104318) != 0)
        return;
    add_to_type_state(record, 1);
    resume_records(record, rising_carrier_records);
}

void run_rising_carrier_streams(uint32_t record)
{
    // The table has to be set anew in each call, because the end of this function clears it.
    set_object_long(record, stream_table, rising_carrier_streams);
    run_part_streams(record);
    // The motion is the new place of the box less the stored one, with the camera's scroll added
    // back. If x falls from 100 to 98 through a scroll of 2, with an offset of 8 and the box at
    // 108, then 98 + 8 + 2 - 108 gives 0. For y the scroll is subtracted.
    uint16_t moved_x = uint16_t(object_word(record, x) + object_word(record, box_offset_x) +
                                read_work_word(scroll_delta_104110) - object_word(record, box_x));
    uint16_t moved_y = uint16_t(object_word(record, box_offset_y) + object_word(record, y) -
                                object_word(record, box_y) - read_work_word(scroll_delta_104112));
    // Whole pixels become 1/256 pixel: -1 is 0xFFFF and turns into 0xFF00, which is -256.
    set_object_word(record, carrier_motion_x, uint16_t(moved_x << 8));
    set_object_word(record, carrier_motion_y, uint16_t(moved_y << 8));
    // quirk: without an animation set the object loop's own stream step
    // passes this object by; the next call sets it again.
    set_object_long(record, stream_table, 0);
}

// 0x041FFA
void object_type_041ffa(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0: set_up_piece_04207a(record); break;
    // Nothing here leaves the waiting state: trigger_carrier_below writes state 2 into the record
    // from outside.
    case 4: break;
    case 8: {
        add_to_type_state(record, 1);
        set_object_word(record, x_accel, uint16_t(-2));
        object_script_result step = start_object_script(record, 0x0420F4);
        // The new object is placed only if the script gave one; without the test the position
        // would be written at offsets from address 0.
        if (step.value != 0 && step.new_head != 0) {
            set_object_word(step.new_head, x, 256);
            set_object_word(step.new_head, y, 160);
        }
        break;
    }
    case 12:
        // From rest, steps of -2 reach -512 after 256 frames; the next one gives -514, which is
        // set back. Clearing the acceleration keeps the speed there and lets the published motion
        // be exactly -512.
        if (int16_t(object_word(record, x_speed)) < drift_top_speed) {
            set_object_word(record, x_accel, 0);
            set_object_word(record, x_speed, uint16_t(drift_top_speed));
        }
        break;
    default: return;
    }
    cull_and_set_carrier_motion(record);
}

// 0x04207A
void set_up_piece_04207a(uint32_t record)
{
    // Counted from 0 at the head, records 5 to 9 are written here, so the piece needs ten records
    // in a row.
    set_byte_of_records(record + 5 * object_record_size, 5, draw_layer, 64);
    set_object_byte(record + 2 * object_record_size, sprite_attributes, 1);
    set_object_byte(record + 6 * object_record_size, sprite_attributes, 1);
    set_up_piece(record, 0x04207A, 0x043FAC, 5, 4);
}

void cull_and_set_carrier_motion(uint32_t record)
{
    // The margin moves the bound outwards: with a margin of 0 the piece is freed at x -48, with
    // one of 40 only at -88.
    uint16_t shown_x = uint16_t(object_word(record, x) + left_margin_in_force());
    if (int16_t(shown_x) <= drift_left_bound)
        free_set_piece(record);
    // The motion is the speed one acceleration step ahead: -100 with an acceleration of -2 is
    // published as -102.
    set_object_word(record, carrier_motion_x, uint16_t(object_word(record, x_speed) + object_word(record, x_accel)));
    set_object_word(record, carrier_motion_y, uint16_t(object_word(record, y_speed) + object_word(record, y_accel)));
}

// 0x042AAA
void object_type_042aaa(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0: set_up_piece_042b06(record); break;
    case 4: turn_platform_wheel(record); break;
    default: break;
    }
    remove_outside_rect(record, cull_0144ce);
}

// 0x042B06
void set_up_piece_042b06(uint32_t record)
{
    set_up_piece(record, 0x042B06, 0x04483E, wheel_records, 16);
}

void turn_platform_wheel(uint32_t record)
{
    for (uint32_t platform : {record + platform_a, record + platform_b}) {
        set_object_word(platform, box_half_width, platform_half_width);
        set_object_word(platform, box_half_height, platform_half_height);
        // The old offsets are saved before the turn, since move_wheel_platform overwrites the
        // sprite offsets and needs the old ones for its difference.
        set_object_word(platform, carrier_motion_x, object_word(platform, sprite_offset_x));
        set_object_word(platform, carrier_motion_y, object_word(platform, sprite_offset_y));
    }
    if (!count_down_byte_to_0(record, wheel_timer))
        return;
    uint8_t turned = uint8_t(object_byte(record, angle) + 1);
    set_object_byte(record, angle, turned);
    // The angle is a byte and wraps from 255 to 0. The platforms move at multiples of 4 only,
    // which makes 64 places in a full run of the byte.
    if ((turned & 3) == 0) {
        // The speed routine serves as a polar conversion: with 0x3800 as the length, the shift by
        // 8 leaves an offset in pixels from the centre.
        velocity_components v = velocity_from_angle(turned, wheel_speed);
        int16_t cx = int16_t(v.x >> 8), cy = int16_t(v.y >> 8);
        move_wheel_platform(record + platform_a, cx, cy);
        // The negated offsets keep the second platform opposite the first.
        move_wheel_platform(record + platform_b, int16_t(-cx), int16_t(-cy));
        resume_part_streams(record);
    }
    set_object_byte(record, wheel_timer, 2);
}

// 0x042134
void object_type_042134(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_up_piece(record, 0x042180, 0x0440D6, 2, 32);
        set_object_word(record, fuse_countdown, 4);
        return;
    case 4:
        // The comparison is signed, so a piece already past the left edge, with a negative x, also
        // goes on.
        if (int16_t(object_word(record, x)) < 352) {
            set_object_byte(record, status, uint8_t(object_byte(record, status) & ~0x02));
            add_to_type_state(record, 1);
        }
        return;
    case 8:
        if (count_down_word(record, fuse_countdown))
            add_to_type_state(record, 1);
        return;
    case 12:
        set_object_byte(record, status_2, uint8_t(object_byte(record, status_2) | 0x30));
        set_object_long(record, stream_table, 0x0309CC);
        set_object_pose(record, 0);
        set_byte_of_records(record, 2, draw_layer, 64);
        add_to_type_state(record, 1);
        write_work_byte(flash_counter, 32);
        queue_sound_code(sound_explosion);
        // While bit 7 is set, the sway state and its script are left as they are.
        if ((read_work_byte(sway_state_10619d) & 0x80) == 0) {
            write_work_byte(sway_state_10619d, 48);
            write_work_byte(sway_script_106184, 1);
        }
        return;
    case 16: trigger_carrier_below(record); return;
    default: return;
    }
}

void trigger_carrier_below(uint32_t record)
{
    // The piece stays until its explosion has played out; only then does it look for a carrier,
    // once, and it is freed whether or not it found one.
    if ((object_byte(record, stream_flags) & stream_flag_animation_ended) == 0)
        return;
    object_probe_result below = probe_object_terrain(record, 0, -10);
    // The carrier's state is read and written through the bus, wherever
    // the probe found it.
    if (below.contact && below.code == result_carrier && bus_read_byte(below.carrier + type_state) == 1)
        bus_write_byte(below.carrier + type_state, 2);
    free_record(record);
}
