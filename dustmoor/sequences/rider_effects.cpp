/*
 * Sets up and releases the sprite parts that accompany a rider, and holds a few helpers that
 * position or launch other objects. Free parts go through spawn_free_part, which takes a spare
 * record if one is open and otherwise spawns nothing. Kinds 6 and 8 instead live at a fixed
 * distance from the main record, so their spawners check the body's part count first, and their
 * release routines check the kind before clearing.
 */
#include "dustmoor/sequences/rider_effects.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/sprite_streams.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/sequences/player_parts.h"
#include "dustmoor/stages/terrain_probe.h"
#include "dustmoor/riders/player_bus.h"

namespace {

using namespace object_field;

constexpr uint32_t record_3 = player_spare_records[2];
constexpr uint32_t record_5 = player_spare_records[0];
// A part's own bytes that share the rider's names: +0x31 marks the effect
// that sounded 59, +0x35 asks a kind-10 part to end, +0x62 is the y level
// below the rider that kinds 4 and 7 fall to.
constexpr uint32_t part_sound_mark = player_routine;
constexpr uint32_t part_end_request = player_state;
constexpr uint32_t part_level = player_upper_pose;
constexpr uint32_t stream_in_zone = 0x0678A8;
constexpr uint32_t stream_outside = 0x0676CC;

// One free-standing spawner: the stream, where the part goes (x toward the
// facing side or fixed, y offset), its zoom and its sprite byte.
struct free_part {
    uint8_t kind;
    uint32_t stream;
    int16_t x_offset;
    bool toward; // x offset toward the side the rider faces
    int16_t y_offset;
    bool from_feet; // y offset counted from the feet (auxiliary +0x2E)
    uint16_t zoom;
    bool own_sprite_byte; // +0x06 = the rider's +0x06, else 8
};

int16_t toward(uint32_t main, int16_t distance)
{
    // Changes only the sign: 20 gives +20 when the left flag is set and -20 when it is clear.
    return (player_byte(main, player_flip) & player_flip_left) ? distance : int16_t(-distance);
}

// Takes a spare record and sets the part up; gives the record, or 0 when none
// was free.
uint32_t spawn_free_part(uint32_t main, const free_part& part)
{
    const record_search found = find_free_player_part(main);
    if (found.none)
        return 0;
    const uint32_t p = found.record;
    // Clearing comes first because a spare record may still hold an earlier part's fields, and the
    // writes below set only some of them.
    clear_object_record(p);
    set_object_word(p, zoom_y, part.zoom);
    set_object_word(p, zoom_x, part.zoom);
    if (part.kind == 3)
        set_object_byte(p, sprite_control, player_byte(main, player_flip));
    step_sprite_stream(p, part.stream);
    const int16_t dx = part.toward ? toward(main, part.x_offset) : part.x_offset;
    set_object_word(p, x, uint16_t(player_word(main, x) + dx));
    int16_t dy = part.y_offset;
    if (part.from_feet)
        dy = int16_t(dy + player_signed_word(main, player_height_offset));
    set_object_word(p, y, uint16_t(player_word(main, y) + dy));
    set_object_byte(p, status, 0x91);
    set_object_byte(p, player_part_kind, part.kind);
    set_object_byte(p, chain_length, 1);
    set_object_byte(p, draw_layer, part.own_sprite_byte ? player_byte(main, player_sprite_byte) : 8);
    return p;
}

void release_fixed_part(uint32_t part, uint8_t kind)
{
    // The kind test protects a record that has since passed to another kind: a late release must
    // leave that part alone. A status of 0 means there is nothing left to release.
    if (object_byte(part, player_part_kind) != kind || object_byte(part, status) == 0)
        return;
    set_object_byte(part, player_part_kind, 0);
    set_object_byte(part, status, 0);
    set_object_byte(part, status_2, 0);
}

} // namespace

void spawn_player_part_kind_1(uint32_t main)
{
    spawn_free_part(main, {1, 0x0674DA, 8, true, 0, false, 64, true});
}

void spawn_player_part_kind_2(uint32_t main, uint16_t zoom, int16_t y_offset)
{
    spawn_free_part(main, {2, 0x0674FC, 4, true, y_offset, true, zoom, true});
}

void spawn_player_part_kind_3(uint32_t main, uint16_t zoom, int16_t y_offset)
{
    spawn_free_part(main, {3, 0x067546, 12, true, y_offset, true, zoom, true});
}

void spawn_player_part_by_flag(uint32_t main)
{
    const bool left = (player_byte(main, player_flip) & player_flip_left) != 0;
    const uint32_t p = spawn_free_part(main, {4, left ? 0x067598u : 0x067568u, 20, true, 23, false, 64, false});
    if (p == 0)
        return;
    // Offset and speed have opposite signs: with the left flag the part starts at x + 20 and gets
    // speed -1024. The y speed of 512 and acceleration of -64 are opposed too, so eight additions
    // bring it to zero.
    set_object_word(p, x_speed, left ? 0xFC00 : 0x0400);
    set_object_word(p, y_speed, 0x0200);
    set_object_word(p, y_accel, 0xFFC0);
    // Taken once from the rider's y at the spawn; the part itself starts at y + 23, which is 56
    // more than this level.
    set_object_word(p, part_level, uint16_t(player_word(main, y) - 33));
}

uint8_t spawn_player_part_sound_59(uint32_t main)
{
    const uint32_t p = spawn_free_part(main, {4, 0x067878, 0, false, 24, false, 64, false});
    if (p == 0)
        return 1;
    // Reached only when a record was found, so a return of 1 means that neither the part nor its
    // sound was started.
    set_object_byte(p, part_sound_mark, 1);
    queue_sound_code(59);
    return 0;
}

uint8_t spawn_rider_effect_067796(uint32_t main)
{
    const uint32_t p = spawn_free_part(main, {7, 0x067796, -8, false, 14, false, 64, false});
    if (p == 0)
        return 1;
    set_object_word(p, x_speed, 0xFF00);
    set_object_word(p, x_accel, 0x0010);
    set_object_word(p, y_speed, 0xFA00);
    set_object_word(p, part_level, uint16_t(player_word(main, y) - 28));
    return 0;
}

void spawn_rider_effect_0678ce(uint32_t main)
{
    spawn_free_part(main, {9, 0x0678CE, 0, false, -22, false, 64, true});
}

void spawn_rider_effect_0678d8(uint32_t main)
{
    spawn_free_part(main, {9, 0x0678D8, 0, false, -22, false, 64, true});
}

void place_player_part(uint32_t main, uint32_t stream, uint32_t part)
{
    step_sprite_stream(part, stream);
    // The back distances are read from the part itself, so the caller must write them after
    // clearing the record and before this call. A rider at x 200 with a back distance of 40 puts
    // the part at 160.
    set_object_word(part, x, uint16_t(player_word(main, x) - object_word(part, player_part_back_x)));
    set_object_word(part, y, uint16_t(player_word(main, y) - object_word(part, player_part_back_y)));
    set_object_byte(part, status, 0x81);
    set_object_byte(part, chain_length, 1);
    set_object_byte(part, draw_layer, player_byte(main, player_sprite_byte));
    set_object_long(part, player_part_owner, main);
}

void spawn_player_part_at_map(uint32_t main)
{
    // Body parts are laid from the main record up, so a large body could reach the fixed record.
    // The limit is six parts for record_5 here and four for record_3 in kind 8.
    if (player_byte(main, player_body_parts) >= 6)
        return;
    // quirk: the fixed record is cleared whatever part lived there.
    const uint32_t p = main + record_5;
    clear_object_record(p);
    set_object_word(p, zoom_y, 64);
    set_object_word(p, zoom_x, 64);
    set_object_byte(p, player_part_kind, 6);
    const stage6_area_result zone = test_stage6_area(main, 0, player_signed_word(main, player_height_offset));
    set_object_word(p, player_part_back_y, 24);
    if (zone.inside) {
        set_object_word(p, player_part_back_x, 0);
        // Only the inside case overwrites the rider's contact; outside the area it keeps its
        // earlier value.
        set_player_contact(main, zone.result);
        set_object_word(p, player_part_zone_contact, zone.result);
        place_player_part(main, stream_in_zone, p);
    } else {
        set_object_word(p, player_part_back_x, 40);
        place_player_part(main, stream_outside, p);
    }
}

void spawn_player_part_kind_8(uint32_t main)
{
    if (player_byte(main, player_body_parts) >= 4)
        return;
    // quirk: as for kind 6, record 3 is taken whatever it held.
    const uint32_t p = main + record_3;
    clear_object_record(p);
    set_object_byte(p, player_part_kind, 8);
    // Unlike kind 6, this tests at a fixed -25 rather than at the rider's height offset, and the
    // result is not copied to the rider's contact.
    const stage6_area_result zone = test_stage6_area(main, 0, -25);
    set_object_word(p, player_part_back_y, 11);
    const uint16_t zoom = zone.inside ? 80 : 64;
    set_object_word(p, player_part_back_x, zone.inside ? 0 : 4);
    set_object_word(p, zoom_y, zoom);
    set_object_word(p, zoom_x, zoom);
    place_player_part(main, zone.inside ? stream_in_zone : stream_outside, p);
}

void release_player_part_kind_6(uint32_t main) { release_fixed_part(main + record_5, 6); }
void release_player_part_kind_8(uint32_t body) { release_fixed_part(body + record_3, 8); }

void end_rider_effect_parts(uint32_t main)
{
    // At most one part is ended per call: the first record of kind 9 or 10 stops the search, even
    // if its status is already 0. Kind 9 is freed at once, while kind 10 only gets a request byte
    // and keeps its record.
    for (uint32_t distance : player_spare_records) {
        const uint32_t p = main + distance;
        const uint8_t kind = object_byte(p, player_part_kind);
        if (kind == 9) {
            release_fixed_part(p, 9);
            return;
        }
        if (kind == 10) {
            if (object_byte(p, status) != 0)
                set_object_byte(p, part_end_request, 1);
            return;
        }
    }
}

uint32_t set_part_hit_box(uint32_t main, uint8_t index, uint32_t table)
{
    // Steps to the entry after index in a ring of four: index 1 gives offset 8, and index 3 wraps
    // to 0.
    const uint32_t offset = 4 * ((uint32_t(index) + 1) & 3);
    set_player_long(main, player_body_pose_script, table + offset);
    set_standing_hit_box(main);
    return offset;
}

void place_at_pose_offset(uint32_t first, uint32_t second, uint32_t source, uint32_t target)
{
    const uint16_t q = player_word(target, player_body_pose);
    uint32_t entry;
    // The pose runs share one table of x and y word pairs: 205, 286 and 303 all read the pair at
    // 0x050C4C. Poses 350 and 351 use the first pair, and a pose outside these ranges leaves the
    // target untouched.
    if (q >= 202 && q <= 212)
        entry = 0x050C40 + 4u * (q - 202);
    else if (q >= 286 && q <= 293)
        entry = 0x050C4C + 4u * (q - 286);
    else if (q >= 300 && q <= 310)
        entry = 0x050C40 + 4u * (q - 300);
    else if (q == 350 || q == 351)
        entry = 0x050C40;
    else
        return;
    const uint16_t px = uint16_t(object_word(source, x) + bus_word(entry));
    const uint16_t py = uint16_t(object_word(source, y) + bus_word(entry + 2));
    set_object_word(target, x, px);
    set_object_word(target, y, py);
    // Each long keeps the high word of its argument and takes the new coordinate as its low word:
    // first = 0x12345678 with px = 0x0064 stores 0x12340064. The y value goes into the record 0x80
    // past the target.
    set_object_long(target, stream_offset_x, (first & 0xFFFF0000u) | px);
    set_object_long(target + 0x80, x, (second & 0xFFFF0000u) | py);
}

void launch_falling_object(int16_t dx, int16_t dy, uint32_t object)
{
    const object_probe_result probe = probe_object_terrain(object, dx, dy);
    if (probe.contact) {
        set_object_byte(object, state, uint8_t(object_byte(object, state) + 1));
        set_object_word(object, y, uint16_t(object_word(object, y) + probe.depth));
        set_object_byte(object, pose, 5);
        set_object_byte(object, stream_flags, 0);
        set_object_word(object, x_accel, 0);
        set_object_word(object, y_accel, 0xFFC0);
        // The top bit of the object's angle chooses the side: 248 is -8 as a signed byte, so the
        // two launch angles lie equally far either side of 0, at the same speed.
        set_velocity_from_angle((object_byte(object, angle) & 0x80) ? 248 : 8, 0x640, object);
        return;
    }
    switch_mode_and_stop(object, 7);
}
