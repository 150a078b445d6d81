// The lobbed bombs: one thrown to the right that explodes where it falls,
// the same explosion set up at once, and a throw to the left that lands and
// burns out through the shared states of the burn-out throws.
#include "dustmoor/types/lobbed_bombs.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/types/burn_out_throws.h"
#include "dustmoor/types/explosions.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"

namespace {

using namespace object_field;

constexpr uint32_t bomb_part_list = 0x028CAC;
constexpr uint32_t bomb_animations = 0x03D4AA;
constexpr uint32_t explosion_animations = 0x038014;
constexpr uint32_t throw_animations = 0x03AB8A;
// Read as a signed word this is -64: y grows upward, so a positive y speed climbs and each step of
// the acceleration wears it down towards the fall.
constexpr uint16_t gravity = 0xFFC0;
constexpr uint8_t explosion_sound = 3;
constexpr uint8_t on_a_carrier = 11;
constexpr uint16_t second_level_floor = 0x0800;
constexpr uint8_t second_level = 0x20;
// The byte +0x40 of a bomb in flight: aimed at the second level or low.
constexpr uint32_t aim_level = type_data;
constexpr uint8_t aimed_high = 32, aimed_low = 16;
constexpr int16_t bomb_probe_y = -8;
constexpr uint16_t lowest_shown_y = 512;
constexpr uint16_t top_lob_speed = 0x600;
constexpr uint32_t lob_divisor = 13056;

void set_bit(uint32_t record, uint32_t field, uint8_t bits)
{
    set_object_byte(record, field, uint8_t(object_byte(record, field) | bits));
}

// The first player head that passes test_active_bits_60_03, else a random
// live rider; found false when there is neither.
player_pick lob_target()
{
    // The heads are tried in index order, so of two riders on the second level the lower index is
    // picked every time; the random pick is reached only when all four fail.
    for (uint32_t n = 0; n < 4; ++n)
        if (test_active_bits_60_03(player_head(n)))
            return {true, player_head(n)};
    return pick_random_live_player();
}

// The x speed comes back as a magnitude for either direction, while the y speed and the gravity
// are written to the record by whichever lob routine is reached. A thrower to the left has to
// negate the result itself.
uint16_t aim_lob(uint32_t record, bool rightward)
{
    player_pick target = lob_target();
    if (!target.found)
        return random_lob_speeds(record);
    // Stored before the side test, so a rider on the wrong side is still remembered although the
    // lob turns random; the bomb's set-up reads this long to choose its aim level. With no target
    // the long is left as it was.
    set_object_long(record, type_data, target.head);
    uint32_t own_x = object_long(record, x), target_x = object_long(target.head, x);
    // This keeps the subtraction below from wrapping. Equal x passes as distance 0, which gives x
    // speed 0 for a rider off the second level: a lob straight up.
    if (rightward ? own_x > target_x : target_x > own_x)
        return random_lob_speeds(record);
    return lob_speeds_for_distance(record, target.head, rightward ? target_x - own_x : own_x - target_x);
}

// 0x028C5C
void object_state_028c5c(uint32_t record)
{
    set_object_long(record, stream_table, bomb_animations);
    set_up_part_chain(record, bomb_part_list);
    set_object_word(record, x_speed, aim_lob_at_player_right(record));
    // The aim level is the first byte of this same long, so the head must be read before that byte
    // is written; from then on the long no longer holds a usable head.
    uint32_t target = object_long(record, type_data);
    bool high = target != 0 && (object_byte(target, status_2) & second_level) != 0;
    set_object_byte(record, aim_level, high ? aimed_high : aimed_low);
    set_object_byte(record, pose, 6);
    set_byte_of_records(record, 2, draw_layer, 64);
    add_to_type_state(record, 1);
}

// 0x028CBC: the flight; aimed low it falls through objects and floors of the
// second level, aimed high it lands on them.
void object_state_028cbc(uint32_t record)
{
    bool high = object_byte(record, aim_level) == aimed_high;
    if (high) {
        set_bit(record, status, 0x04);
        set_parts_priority_from_map(record, 0, bomb_probe_y);
    }
    cap_fall_speed(record);
    // While the bomb still climbs nothing is probed, so it passes up through floors and objects
    // and can land only on the way down.
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    object_probe_result probe = probe_object_terrain(record, 0, bomb_probe_y);
    if (!probe.contact)
        return;
    bool on_object = probe.code == on_a_carrier;
    if (high) {
        // Written back at once because the landing below reads y again, so the two corrections add
        // up: with y 100 and depth 3 the bomb ends at 91 on an object and at 95 on a floor.
        if (on_object)
            set_object_word(record, y, uint16_t(object_word(record, y) - 4));
    } else if (on_object || (probe.result_word & second_level_floor) != 0) {
        // Only this frame's contact is dropped; the probe runs again next frame, until the falling
        // bomb meets something that counts.
        return;
    }
    set_object_word(record, y, uint16_t(object_word(record, y) + int8_t(probe.depth) - 8));
    clear_speeds(record);
    // The second level's bit 0x20 is among these, so the explosion counts as being on that level
    // even when the bomb was aimed low.
    set_bit(record, status_2, 0x30);
    queue_sound_code(explosion_sound);
    start_explosion_038014(record);
}

// Bombs far above the picture, or below it, are freed.
void free_when_out_of_picture(uint32_t record)
{
    // The unsigned compare covers both ends: a y of -1 reads as 65535 and is freed just like a y
    // of 512.
    if (object_word(record, y) >= lowest_shown_y)
        free_record(record);
}

} // namespace

uint8_t test_active_bits_60_03(uint32_t record)
{
    return object_byte(record, status) != 0 && (object_byte(record, contact) & 0x80) != 0 &&
           (object_byte(record, status_2) & second_level) != 0;
}

uint16_t aim_lob_at_player_right(uint32_t record) { return aim_lob(record, true); }
uint16_t aim_lob_at_player_left(uint32_t record) { return aim_lob(record, false); }

uint16_t lob_speeds_for_distance(uint32_t record, uint32_t target, uint32_t distance)
{
    uint16_t y_speed_up = 512;
    if (object_byte(target, status_2) & second_level) {
        uint32_t k = (distance >> 16) & 0xFC;
        // For the second level the distance is stretched by an eighth and 40 pixels, and the throw
        // starts steeper. At 100 pixels k is 100, the distance becomes 152.5 pixels and the y
        // speed 512 + 16 * 12 = 704. The mask keeps k below 256, so it starts again from 0 at 256
        // pixels.
        distance = distance + (k << 13) + 0x280000;
        y_speed_up = uint16_t(y_speed_up + 16 * (k >> 3));
    }
    // An unsigned division whose quotient does not fit a word leaves the
    // dividend in the register, as the 68000's does: its low word goes on.
    uint32_t quotient = distance / lob_divisor;
    // Rounded down to a multiple of 64: 100 pixels without the stretch give 6553600 / 13056 = 501,
    // which becomes 448.
    uint16_t speed = uint16_t(quotient > 0xFFFF ? distance : quotient) & 0xFFC0;
    if (speed >= top_lob_speed) {
        // The x speed stops growing at 306 pixels, and part of the excess goes into height
        // instead: 340 pixels give 1664, so the x speed is 1536 and the y speed 512 + 128 = 640.
        // Only bits 6 to 8 of the excess count, so at most 448 is added.
        y_speed_up = uint16_t(y_speed_up + ((speed - top_lob_speed) & 0x1C0));
        speed = top_lob_speed;
    }
    set_object_word(record, y_speed, y_speed_up);
    set_object_word(record, y_accel, gravity);
    return speed;
}

uint16_t random_lob_speeds(uint32_t record)
{
    uint16_t r = draw_random_number(cell(cell_result));
    // One draw serves both speeds: the low three bits give a y speed of 128 to 1024, bits 8 to 10
    // an x speed of 256 to 704. A draw of 0x0305 gives 768 and 448.
    set_object_word(record, y_speed, uint16_t(128 + 128 * (r & 7)));
    set_object_word(record, y_accel, gravity);
    return uint16_t(256 + 64 * ((r >> 8) & 7));
}

void start_explosion_038014(uint32_t record)
{
    set_object_long(record, stream_table, explosion_animations);
    set_object_pose(record, 0);
    // The step is relative, so this must run once per explosion: it takes the falling bomb on from
    // its flight and the instant explosion from state 0 to 1.
    add_to_type_state(record, 1);
    start_flash_and_sway();
}

void object_state_028d5e(uint32_t record) { free_record_when_animation_ends(record); }

// 0x028C3C
void object_type_028c3c(uint32_t state4, uint32_t record)
{
    switch (state_table_entry(0x028C50, state4)) {
    case 0x028C5C: object_state_028c5c(record); break;
    case 0x028CBC: object_state_028cbc(record); break;
    case 0x028D5E: object_state_028d5e(record); break;
    default: break;
    }
    free_when_out_of_picture(record);
}

// 0x028C0C
void object_type_028c0c(uint32_t state4, uint32_t record)
{
    // Only the low word of the state counts. State 0 sets up and explodes in the same frame
    // without queueing the landing's sound code; any other state just waits for the animation to
    // end.
    if (int16_t(state4) != 0) {
        object_state_028d5e(record);
        return;
    }
    set_up_part_chain(record, bomb_part_list);
    set_byte_of_records(record, 2, draw_layer, 32);
    start_explosion_038014(record);
}

// 0x028D7C
void object_type_028d7c(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(0x028D96, state4);
    switch (entry) {
    case 0x028DA6:
        set_object_long(record, stream_table, throw_animations);
        set_up_part_chain(record, 0x028DD4);
        // The aim gives a magnitude, so it is negated for the throw to the left: 448 is stored as
        // 0xFE40. The same call has already set the y speed and the gravity.
        set_object_word(record, x_speed, uint16_t(-aim_lob_at_player_left(record)));
        set_object_byte(record, pose, 29);
        set_object_byte(record, draw_layer, 64);
        add_to_type_state(record, 1);
        break;
    case 0x028DDC:
        resume_at_top_of_arc(record);
        object_state_025efa(record);
        break;
    // Every entry other than the set-up and the flight above is handed to the burn-out throws'
    // shared code.
    default: run_burn_out_state(entry, record); break;
    }
    free_when_out_of_picture(record);
}
