#include "dustmoor/objects/object_maths.h"

#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/random_numbers.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"

namespace {

namespace field = object_field;

// One entry of 4 bytes per angle: the x component of a speed of 256, then
// the y component with the opposite sign (positive downward).
constexpr uint32_t velocity_table_014942 = 0x014942;

} // namespace

delta_angle angle_from_delta(int16_t dx, int16_t dy)
{
    int16_t half_x = int16_t(dx >> 1), half_y = int16_t(dy >> 1);
    uint16_t ax = uint16_t(half_x < 0 ? -half_x : half_x);
    uint16_t ay = uint16_t(half_y < 0 ? -half_y : half_y);
    // quirk: only bits 4-7 of the magnitudes decide the shifts (at most 4),
    // so a halved magnitude of 256 or more is not brought into the table and
    // its index wraps.
    for (unsigned m = (ax | ay) & 0xF0u; m != 0; m = (m >> 1) & 0xF0u) {
        ax = uint16_t(ax >> 1);
        ay = uint16_t(ay >> 1);
    }
    uint16_t scaled_x = uint16_t(ax << 4);
    uint8_t t = uint8_t(program_table_element(angle_table, uint8_t(scaled_x + ay)));
    uint8_t angle;
    if (dx >= 0)
        angle = dy >= 0 ? t : uint8_t(128 - t);
    else
        angle = dy >= 0 ? uint8_t(-t) : uint8_t(t + 128);
    return {angle, scaled_x};
}

delta_angle aim_angle_toward_object(uint32_t a, uint32_t b, uint32_t c)
{
    int16_t dx = int16_t(object_word(c, field::box_x) - object_word(a, field::box_x));
    int16_t dy = int16_t(object_word(c, field::box_y) - object_word(a, field::box_y));
    delta_angle aim = angle_from_delta(dx, dy);
    set_object_byte(b, field::aim_angle, aim.angle);
    return aim;
}

velocity_components velocity_from_angle(uint8_t angle, int16_t speed)
{
    uint32_t entry = velocity_table_014942 + 4u * angle;
    int16_t along_x = int16_t(m68k_read_word(entry));
    // The negation stays in 16 bits: -(-32768) is -32768.
    int16_t along_y = int16_t(-m68k_read_word(entry + 2));
    return {(int32_t(speed) * along_x) >> 8, (int32_t(speed) * along_y) >> 8};
}

int32_t set_velocity_from_angle(uint8_t angle, int16_t speed, uint32_t record)
{
    velocity_components v = velocity_from_angle(angle, speed);
    set_object_word(record, field::x_speed, uint16_t(v.x));
    set_object_word(record, field::y_speed, uint16_t(v.y));
    return v.x;
}

int16_t set_velocity_from_own_angle(uint32_t record)
{
    int16_t speed = int16_t(object_word(record, field::speed));
    set_velocity_from_angle(object_byte(record, field::angle), speed, record);
    return speed;
}

player_distance player_distance_sum(uint32_t object, uint32_t head)
{
    if ((object_byte(head, field::contact) & 0xC0) == 0)
        return {true, 0, 0, 0};
    // quirk: the box words are compared unsigned, so a box left of x 0 lies
    // far from one right of it.
    uint16_t dx = distance_between(object_word(head, field::box_x), object_word(object, field::box_x));
    uint16_t dy = distance_between(object_word(head, field::box_y), object_word(object, field::box_y));
    return {false, dx, dy, uint16_t(dx + dy)};
}

void take_nearer_player(uint8_t number, const player_distance& candidate, nearest_player* search)
{
    if (candidate.sum <= search->distance)
        *search = {number, candidate.sum, candidate.dx, candidate.dy};
}

nearest_player find_nearest_player(uint32_t object)
{
    nearest_player search = {0, 0xFFFF, 0, 0};
    for (uint32_t index = 0; index < 4; ++index) {
        player_distance candidate = player_distance_sum(object, player_head(index));
        // Player 1 needs no comparison: any sum is within the starting 0xFFFF.
        if (!candidate.unavailable)
            take_nearer_player(uint8_t(index + 1), candidate, &search);
    }
    return search;
}

nearest_player target_nearest_player(uint32_t object) { return target_nearest_player_for(object, object); }

nearest_player target_nearest_player_for(uint32_t a, uint32_t b)
{
    nearest_player nearest = find_nearest_player(a);
    set_object_byte(b, field::target_player, nearest.number);
    set_object_word(b, field::stream_offset_y, nearest.distance);
    return nearest;
}

player_pick get_target_player_object(uint32_t record)
{
    // The number is a signed byte: a negative one reads below the table.
    int32_t number = int8_t(object_byte(record, field::target_player));
    uint32_t head = m68k_read_long(uint32_t(int32_t(player_object_addresses.address) + 4 * number));
    return {head != 0, head};
}

player_pick pick_random_live_player()
{
    uint32_t mask = 0;
    for (uint32_t index = 0; index < 4; ++index)
        mark_live_player(uint8_t(1u << index), player_head(index), &mask);
    uint32_t* result = cell(cell_result);
    *result = 8;
    uint32_t drawn = (draw_random_number(result) >> 5) & 3u;
    if (mask == 0)
        return {false, 0};
    uint32_t index = drawn;
    if (!(mask & (1u << index))) {
        index = 0;
        while (!(mask & (1u << index)))
            ++index;
    }
    return {true, program_table_element(player_slot_addresses, index)};
}

angle_step step_angle_toward(uint8_t angle, uint8_t target, uint8_t step)
{
    if (angle == target)
        return {angle, step};
    uint8_t d = uint8_t(target - angle);
    if (d < 128) {
        uint8_t taken = step < d ? step : d;
        return {uint8_t(angle + taken), taken};
    }
    uint8_t back = uint8_t(256 - d);
    uint8_t taken = step < back ? step : back;
    return {uint8_t(angle - taken), taken};
}
