#include "dustmoor/objects/collision_pass.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/object_records.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint8_t strikes = 0x80, strikable = 0x40, struck = 0x01;
constexpr uint8_t in_play = 0x01;
constexpr uint8_t knocked_down = 4;
constexpr uint8_t collision_levels = 0x30;

// A slot group: `count` records from `first`, `step` bytes apart.
struct slot_group {
    uint32_t first;
    uint32_t count;
    int32_t step;
};

constexpr int32_t up = int32_t(object_record_size);
constexpr slot_group front_slots = {0x180000, 4, up};
constexpr slot_group objects_after_front_slots = {0x180200, 52, up};
constexpr slot_group strikers_of_front_slots = {0x180900, 6, up};
constexpr slot_group strikers_of_rear_slots = {0x180200, 20, up};
constexpr slot_group rear_slots = {0x180C00, 33, up};
constexpr slot_group general_slots_last_first = {0x181C00, 57, -up};
constexpr slot_group players = {player_block_start, 4, int32_t(player_block_size)};
constexpr slot_group player_shots = {shot_pool_start, 32, up};
constexpr slot_group projectiles = {projectile_slots_first, projectile_slot_count, up};

uint32_t member(const slot_group& group, uint32_t k) { return uint32_t(int32_t(group.first) + group.step * int32_t(k)); }

// A record's box: centre and half sizes, all 16-bit unsigned. A player
// shot's centre is its position.
struct box {
    uint16_t cx, cy, hw, hh;
};

box box_of(uint32_t record, bool shot)
{
    return {object_word(record, shot ? x : box_x), object_word(record, shot ? y : box_y),
            object_word(record, box_half_width), object_word(record, box_half_height)};
}

// The x test first; the half-size sums wrap at 65536.
bool overlap(const box& a, const box& b)
{
    return within_reach(a.cx, b.cx, uint16_t(a.hw + b.hw)) && within_reach(a.cy, b.cy, uint16_t(a.hh + b.hh));
}

bool has_contact_bits(uint32_t record, uint8_t bits) { return (object_byte(record, contact) & bits) != 0; }

bool levels_meet(uint32_t a, uint32_t b)
{
    return (object_byte(a, status_2) & object_byte(b, status_2) & collision_levels) != 0;
}

// A player in play and not knocked down: what the front slots touch.
bool player_in_play(uint32_t player)
{
    return (object_byte(player, status) & in_play) != 0 && object_byte(player, type_state) != knocked_down;
}

struct group_test {
    slot_group outer;
    uint8_t outer_bit;      // +0x60 bit the outer record needs
    bool outer_needs_width; // and a half width other than 0
    slot_group inner;
    uint8_t inner_bit;      // +0x60 bit the inner record needs (0: the player in play)
    bool inner_are_shots;
    bool levels_compared;
    bool search_ends; // the first inner record that qualifies and overlaps is the only one
    void (*hit)(uint32_t outer, uint32_t inner);
};

void run_group_test(const group_test& test)
{
    for (uint32_t i = 0; i < test.outer.count; ++i) {
        uint32_t outer = member(test.outer, i);
        if (!has_contact_bits(outer, test.outer_bit))
            continue;
        if (test.outer_needs_width && object_word(outer, box_half_width) == 0)
            continue;
        // quirk: the board reads the outer record's box once, before its inner loop.
        box outer_box = box_of(outer, false);
        for (uint32_t j = 0; j < test.inner.count; ++j) {
            uint32_t inner = member(test.inner, j);
            bool qualifies = test.inner_bit != 0 ? has_contact_bits(inner, test.inner_bit) : player_in_play(inner);
            if (!qualifies || (test.levels_compared && !levels_meet(outer, inner)))
                continue;
            if (!overlap(outer_box, box_of(inner, test.inner_are_shots)))
                continue;
            test.hit(outer, inner);
            if (test.search_ends)
                break;
        }
    }
}

uint8_t player_bit_of_head(uint32_t head)
{
    return head < player_head(1) ? 1 : head < player_head(2) ? 2 : head < player_head(3) ? 4 : 8;
}

uint8_t player_bit_of_shot(uint32_t shot)
{
    return shot < player_shot_record(1) ? 1 : shot < player_shot_record(2) ? 2 : shot < player_shot_record(3) ? 4 : 8;
}

// The striker's direction rounded to one of 16 sectors.
uint8_t angle_sector(uint32_t striker) { return uint8_t((object_byte(striker, angle) + 8) & 0xF0); }

// 0x80 when the striker lies to the struck record's right.
uint8_t side_bit(uint32_t struck_record, uint32_t striker)
{
    return object_word(struck_record, box_x) < object_word(striker, box_x) ? 0x80 : 0;
}

uint8_t hit_kind(uint32_t record) { return object_byte(record, kind) & 0x0F; }

bool is_struck(uint32_t record) { return (object_byte(record, contact) & struck) != 0; }

void set_struck(uint32_t record) { set_object_byte(record, contact, uint8_t(object_byte(record, contact) | struck)); }

// Spends a striker; true when it was spent already.
bool spend(uint32_t striker)
{
    bool spent = is_struck(striker);
    set_struck(striker);
    return spent;
}

void set_striker_nibble(uint32_t record, uint8_t bits)
{
    set_object_byte(record, contact_2, uint8_t((object_byte(record, contact_2) & 0xF0) | (bits & 0x0F)));
}

// A front or rear slot struck by an object; `credited` goes into the low
// nibble of its +0x61.
void hit_slot_by_object(uint32_t slot, uint32_t striker, uint8_t credited)
{
    if (spend(striker))
        return;
    set_struck(slot);
    set_striker_nibble(slot, credited);
    set_object_byte(slot, struck_by, uint8_t(side_bit(slot, striker) | hit_kind(striker)));
}

} // namespace

void run_collision_pass()
{
    test_front_slots_against_players();
    if (read_work_byte(collision_skip_104162) == 0) {
        test_objects_against_players();
        test_projectiles_against_players();
    }
    test_front_slots_against_group_180900();
    test_rear_slots_against_group_180200();
    test_player_shots_against_objects();
}

void test_front_slots_against_players()
{
    run_group_test({front_slots, strikes, false, players, 0, false, false, false, hit_front_slot_and_player});
}

void test_objects_against_players()
{
    run_group_test(
        {objects_after_front_slots, strikes, true, players, strikes, false, true, true, hit_player_by_object});
}

void test_projectiles_against_players()
{
    run_group_test({projectiles, strikes, false, players, strikable, false, false, true, hit_player_by_projectile});
}

void test_front_slots_against_group_180900()
{
    run_group_test(
        {front_slots, strikable, false, strikers_of_front_slots, strikes, false, true, true, hit_front_slot_by_object});
}

void test_rear_slots_against_group_180200()
{
    run_group_test(
        {rear_slots, strikable, false, strikers_of_rear_slots, strikes, false, true, true, hit_rear_slot_by_object});
}

void test_player_shots_against_objects()
{
    run_group_test(
        {general_slots_last_first, strikable, false, player_shots, strikes, true, false, true, hit_object_by_player_shot});
}

void hit_front_slot_and_player(uint32_t front_slot, uint32_t player)
{
    uint8_t k = hit_kind(front_slot);
    if (k == 0) {
        // A pick-up: the player takes it and is not marked.
        if (!is_struck(front_slot))
            mark_front_slot_touched(0, front_slot, player);
        return;
    }
    if (is_struck(player) || object_byte(front_slot, struck_by) == 10)
        return;
    uint8_t flags = object_byte(player, angle_2);
    uint8_t code = 10;
    if (k == 14)
        code = uint8_t(10 + (flags & 1));
    else if (k == 15 && (flags & 2) != 0)
        code = 11;
    mark_front_slot_touched(code, front_slot, player);
    set_object_byte(player, struck_by, uint8_t(angle_sector(front_slot) | k));
    set_struck(player);
}

void mark_front_slot_touched(uint8_t code, uint32_t front_slot, uint32_t player)
{
    set_striker_nibble(front_slot, player_bit_of_head(player));
    set_object_byte(front_slot, contact, struck);
    set_object_byte(front_slot, struck_by, code);
}

void hit_player_by_object(uint32_t object, uint32_t player)
{
    if (is_struck(player))
        return;
    set_struck(player);
    set_object_byte(player, struck_by, uint8_t(side_bit(player, object) | hit_kind(object)));
}

void hit_player_by_projectile(uint32_t projectile, uint32_t player)
{
    if (is_struck(player))
        return;
    set_struck(player);
    set_object_byte(player, struck_by, uint8_t(angle_sector(projectile) | hit_kind(projectile)));
    set_struck(projectile);
}

void hit_front_slot_by_object(uint32_t front_slot, uint32_t striker)
{
    hit_slot_by_object(front_slot, striker, 0);
}

void hit_rear_slot_by_object(uint32_t rear_slot, uint32_t striker)
{
    hit_slot_by_object(rear_slot, striker, object_byte(striker, contact_2));
}

void hit_object_by_player_shot(uint32_t object, uint32_t shot)
{
    if (spend(shot))
        return;
    // quirk: an object that cannot be hurt (0xFFFF) is marked again by every shot.
    if (object_word(object, hit_points) != 0xFFFF && is_struck(object))
        return;
    set_striker_nibble(object, player_bit_of_shot(shot));
    set_struck(object);
    set_object_byte(object, struck_by, uint8_t(angle_sector(shot) | hit_kind(shot)));
}
