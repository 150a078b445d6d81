/*
 * Answers questions of nearness between object records: a probe point against solid or platform
 * boxes, an object against the player heads, an object's box centre against the players' shots.
 * The player searches share first_player, which tries the heads in order, so the lower player wins
 * when two are in reach. Apart from touch_player_and_face, which turns the object, and the two
 * pose steps, which change pose, animation flags and state, the tests leave the records as they
 * were.
 */
#include "dustmoor/objects/contact_tests.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "runtime/src/ram_access.h"

void mark_live_player(uint8_t bit, uint32_t head, uint32_t* mask)
{
    if (check_object_live_and_contact(head))
        *mask |= bit;
}

namespace {

using namespace object_field;

constexpr uint8_t touchable = 0x80, solid_object = 0x20, platform_object = 0x10;
constexpr uint8_t touch_pose = 27;

// The edges count as inside. This distance is plain unsigned and does not wrap: 5 and 65530 are
// 65525 apart here, while pixel_difference makes them 11.
bool holds_point(uint32_t record, uint16_t px, uint16_t py)
{
    return within_reach(px, object_word(record, box_x), object_word(record, box_half_width)) &&
           within_reach(py, object_word(record, box_y), object_word(record, box_half_height));
}

// The box objects from `first` to `last` (both taken, 0x80 apart in the
// direction from one to the other) whose +0x60 has `bit`.
box_object_hit find_box_object(int16_t dx, int16_t dy, uint32_t record, uint8_t bit, uint32_t first, uint32_t last)
{
    uint16_t px = uint16_t(object_word(record, x) + dx);
    uint16_t py = uint16_t(object_word(record, y) + dy);
    int32_t step = first <= last ? int32_t(object_record_size) : -int32_t(object_record_size);
    // The end is checked after the record is tested, so `last` must lie a whole number of 0x80
    // steps from `first` or the loop would run past it. 0x180200 to 0x180B80 is 19 steps, so 20
    // records.
    for (uint32_t r = first;; r = uint32_t(int32_t(r) + step)) {
        if ((object_byte(r, contact) & bit) != 0 && holds_point(r, px, py)) {
            // y grows upward: with box_y 100, half height 16 and py 110 the top is 116 and the
            // depth 6. On the top edge the depth is 0.
            uint16_t top = uint16_t(object_word(r, box_y) + object_word(r, box_half_height));
            return {true, uint8_t(object_byte(r, kind) >> 4), uint16_t(top - py), r, py};
        }
        if (r == last)
            return {false, 0, 0, 0, py};
    }
}

bool live(uint32_t record) { return object_byte(record, status) != 0; }

int16_t pixel_difference(uint32_t a, uint32_t b, uint32_t field)
{
    return int16_t(uint16_t(object_word(a, field) - object_word(b, field)));
}

// The player heads 1-4 in turn: the first that `test` answers with contact.
contact_answer first_player(uint32_t object, contact_answer (*test)(uint32_t, uint32_t))
{
    for (uint32_t n = 0; n < 4; ++n) {
        uint32_t head = player_head(n);
        // The pair test's own value is dropped and the head given instead. Stopping at the first
        // contact also means that touch_player_and_face turns the object toward one player only.
        if (test(object, head).contact)
            return {true, head};
    }
    return {false, 0};
}

void start_touch_pose(uint32_t object)
{
    set_object_pose(object, touch_pose);
}

} // namespace

box_object_hit find_solid_object_at_point(int16_t dx, int16_t dy, uint32_t record)
{
    return find_box_object(dx, dy, record, solid_object, box_objects_first, box_objects_last);
}

box_object_hit find_platform_object_at_point(int16_t dx, int16_t dy, uint32_t record)
{
    return find_box_object(dx, dy, record, platform_object, box_objects_last, box_objects_first);
}

contact_answer touch_player_and_face(uint32_t object, uint32_t player)
{
    if (!check_object_live_and_contact(player))
        return {false, 0};
    int16_t dx = pixel_difference(object, player, x);
    uint16_t biased = uint16_t(dx + 36);
    if (dx < -36 || dx > 35)
        return {false, biased};
    int16_t dy = pixel_difference(object, player, y);
    if (dy < -24 || dy > 23)
        return {false, biased};
    // dx is object less player, so 1 stands for a player at the same or a smaller x.
    set_object_byte(object, facing, dx >= 0 ? 1 : 0);
    return {true, biased};
}

contact_answer touch_any_player_if_armed(uint32_t object)
{
    if (object_word(object + object_record_size, countdown_74) == 0)
        return {false, 0};
    return first_player(object, touch_player_and_face);
}

contact_answer distance_to_player_box(uint32_t object, uint32_t player)
{
    // Unlike touch_player_and_face, this asks only for a live player, not for the touch bit.
    if (!live(player))
        return {false, 0};
    int16_t dx = pixel_difference(object, player, x);
    if (dx < -24 || dx > 23)
        return {false, uint16_t(dx)};
    int16_t dy = pixel_difference(object, player, y);
    return {dy >= 0 && dy <= 95, uint16_t(dy)};
}

void pose_27_on_touching_player(uint32_t object)
{
    // The pose is its own guard: without it a lasting contact would set the pose again on every
    // call.
    if (object_byte(object, pose) == touch_pose)
        return;
    if (first_player(object, distance_to_player_box).contact)
        start_touch_pose(object);
}

void pose_27_on_touch_after_anim(uint32_t object)
{
    if ((object_byte(object, stream_flags) & stream_flag_animation_ended) == 0)
        return;
    if (first_player(object, distance_to_player_box).contact) {
        start_touch_pose(object);
    } else {
        // Without contact the pose stays, so the ended bit is cleared here; otherwise the next
        // check of it would still see this ending.
        clear_animation_ended(object);
        clear_animation_ended(object + object_record_size);
    }
    set_object_byte(object, state, uint8_t(object_byte(object, state) + 1));
}

contact_answer is_object_within_40(uint32_t a, uint32_t b)
{
    // Adding 40 turns -40..40 into 0..80, so one unsigned comparison covers both sides: -41
    // becomes 65535 and fails.
    uint16_t dy = uint16_t(pixel_difference(a, b, y) + 40);
    if (dy > 80)
        return {false, dy};
    uint16_t dx = uint16_t(pixel_difference(a, b, x) + 40);
    return {dx <= 80, dx};
}

contact_answer is_any_player_within_40(uint32_t object)
{
    return first_player(object, is_object_within_40);
}

contact_answer is_shot_within_40_of_box(uint32_t object)
{
    if (object_byte(object + object_record_size, state) != 0)
        return {false, 0};
    uint16_t cx = object_word(object, box_x), cy = object_word(object, box_y);
    for (uint32_t shot = shot_pool_start; shot < player_shots_end; shot += object_record_size) {
        if (!live(shot))
            continue;
        // Each axis takes -40..39: the biased difference below 80.
        if (uint16_t(object_word(shot, x) - cx + 40) < 80 && uint16_t(object_word(shot, y) - cy + 40) < 80)
            return {true, shot};
    }
    return {false, 0};
}

bool is_hit_points_low(uint32_t object)
{
    // The comparison is unsigned, so an object with 0xFFFF hit points, one that cannot be hurt,
    // never counts as low.
    uint16_t limit = object_byte(object, sub_state) != 0 ? 80 : 256;
    return object_word(object, hit_points) < limit;
}

bool check_object_live_and_contact(uint32_t record)
{
    return live(record) && (object_byte(record, contact) & touchable) != 0;
}

bool scroll_below_1536_in_stage_0()
{
    if (read_work_byte(round_flag_10430b) != 0 || read_work_byte(stage_number) != 0)
        return false;
    return read_work_word(map_scroll_x) < 0x600;
}
