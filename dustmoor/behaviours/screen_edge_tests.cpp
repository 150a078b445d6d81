/*
 * Chooses which way an object faces from its place relative to the picture, the scroll direction,
 * its stay countdown and, in one case, a target. The tests share bounds_of, which shifts x by the
 * left margin so that fixed left bounds still fit a widened picture. Leaving is recorded in the
 * following record's state by face_toward_nearer_edge, and face_toward_target reads it back to
 * keep the chosen facing.
 */
#include "dustmoor/behaviours/screen_edge_tests.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "extended/front_end_hooks.h"

namespace {

using namespace object_field;

// The picture's sides in the x of +0x50: the far and near bounds left of
// the picture and right of it (where the margins in force widen the picture).
struct screen_bounds {
    // With margins of 32 on both sides, x 50 gives position 82, below 88 and so far outside;
    // inner_right is 464, reached at x 432.
    uint16_t position; // x + the left margin
    uint16_t inner_right;
    uint16_t outer_right;
};
constexpr uint16_t outer_left = 88;
constexpr uint16_t inner_left = 112;
constexpr uint16_t picture_right = 400;
constexpr uint16_t far_right = 448;
constexpr int16_t screen_half = 256;

screen_bounds bounds_of(uint32_t record)
{
    uint16_t left = left_margin_in_force();
    uint16_t right = right_margin_in_force();
    return {uint16_t(object_word(record, x) + left), uint16_t(left + right + picture_right),
            uint16_t(left + right + far_right)};
}

// The byte is taken as signed, so 0x80 to 0xFF count as scrolling back.
bool scrolling_back() { return int8_t(read_work_byte(scroll_direction_104302)) < 0; }
uint16_t stay_countdown(uint32_t record) { return object_word(record + object_record_size, countdown_74); }

void face_and_restart(uint32_t record, uint8_t left)
{
    set_object_byte(record, facing, left);
    set_object_byte(record, state, 0);
}

} // namespace

void face_inward_at_screen_edge(uint32_t record)
{
    if (scrolling_back()) {
        face_and_restart(record, 1);
        return;
    }
    if (stay_countdown(record) == 0) {
        face_toward_nearer_edge(record);
        return;
    }
    // Must precede the unsigned bounds: with no left margin, x -8 would become position 65528 and
    // pass for far right.
    if (int16_t(object_word(record, x)) < 0) {
        face_and_restart(record, 1);
        return;
    }
    screen_bounds b = bounds_of(record);
    // Without margins, 0-87 faces left, 88-111 right, 112-399 is left alone, 400-447 faces left
    // and 448 up faces right. The outer right bound is tested before the inner one because
    // positions beyond it satisfy both.
    if (b.position < outer_left)
        face_and_restart(record, 1);
    else if (b.position < inner_left)
        face_and_restart(record, 0);
    else if (b.position >= b.outer_right)
        face_and_restart(record, 0);
    else if (b.position >= b.inner_right)
        face_and_restart(record, 1);
}

void face_toward_nearer_edge(uint32_t record)
{
    set_object_byte(record + object_record_size, state, 1);
    int16_t position = int16_t(object_word(record, x));
    screen_bounds b = bounds_of(record);
    // Between the outer bounds the plain x decides, without the margin: 255 goes left and 256 goes
    // right.
    bool left = scrolling_back() || position < 0 || b.position < outer_left ||
                (b.position < b.outer_right && position < screen_half);
    face_and_restart(record, left ? 1 : 0);
}

void face_toward_target(uint32_t record, uint32_t target)
{
    if (object_byte(record + object_record_size, state) != 0) {
        set_object_byte(record, state, 0);
        return;
    }
    if (scrolling_back()) {
        face_and_restart(record, 1);
        return;
    }
    if (stay_countdown(record) != 0) {
        // An equal x faces right.
        face_and_restart(record, object_word(target, x) < object_word(record, x) ? 1 : 0);
        return;
    }
    face_toward_nearer_edge(record);
}

void set_up_at_screen_edge(uint32_t record, uint16_t outer_left_bound)
{
    if (scrolling_back()) {
        set_object_byte(record, facing, 1);
        return;
    }
    if (stay_countdown(record) == 0)
        return;
    screen_bounds b = bounds_of(record);
    // The caller's bound decides the band from 88 to 96: position 90 turns left with a bound of
    // 97, but with 88 it only cuts the countdown to 1.
    if (int16_t(object_word(record, x)) < 0 || b.position < outer_left_bound)
        set_object_byte(record, facing, 1);
    else if (b.position < inner_left)
        set_object_byte(record, countdown_72, 1);
    else if (b.position >= b.outer_right)
        set_object_byte(record, facing, 0);
    else if (b.position >= b.inner_right)
        set_object_byte(record, countdown_72, 1);
}
