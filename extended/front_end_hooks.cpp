// The hooks of the extended game modes and the wide picture: each runs the
// game's own routine as the arcade edition does, with the modes' rules around
// it (LONE RIDER's blank panels and player count, INVINCIBLE, 1 SHOT KILL and
// BOSS RUSH's records); the wave hooks widen where waves appear and park them
// while their objects find no room.
#include "extended/front_end_hooks.h"

#include "dustmoor/flow/difficulty_rank.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/objects/collision_pass.h"
#include "dustmoor/objects/hit_damage.h"
#include "dustmoor/objects/object_records.h"

#include <algorithm>
#include <iterator>

#include "assets/assets_loader.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/extended_modes.h"
#include "extended/front_end.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"

namespace {

// The blank tile that covers a LONE RIDER's other panels.
constexpr uint8_t blank_panel_tile = 16;

bool lone_rider_game() { return front_end.state == state_game && front_end.bounty_mode == mode_lone_rider; }

void blank_cells(uint32_t address, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
        address = put_tile(blank_panel_tile, address);
}

} // namespace

void player_panel_hook(uint32_t tile_address, uint8_t player, uint32_t record)
{
    draw_player_panel(tile_address, player, record);
    if (!lone_rider_other_slot(player))
        return;
    blank_cells(tile_address, 9);
    blank_cells(tile_address + 0x80, 9);
    blank_cells(tile_address - 0x7A, 4);
}

uint8_t difficulty_rank_hook()
{
    uint8_t rank = update_difficulty_rank();
    // LONE RIDER: the game goes on as if four players were present.
    if (lone_rider_game() && read_work_byte(player_count) < 4)
        write_work_byte(player_count, 4);
    return rank;
}

void collision_pass_hook()
{
    if (front_end.state != state_game || !front_end.velkor_code_game || !front_end.code_invincible) {
        run_collision_pass();
        return;
    }
    // INVINCIBLE: no player can be touched by objects during the pass.
    uint8_t touchable[4];
    for (uint32_t slot = 0; slot < 4; ++slot) {
        uint8_t bits = object_byte(player_head(slot), object_field::contact);
        touchable[slot] = bits & 0x80;
        set_object_byte(player_head(slot), object_field::contact, uint8_t(bits & ~0x80));
    }
    run_collision_pass();
    for (uint32_t slot = 0; slot < 4; ++slot) {
        uint8_t bits = object_byte(player_head(slot), object_field::contact);
        set_object_byte(player_head(slot), object_field::contact, uint8_t(((bits & ~0x81) | touchable[slot])));
    }
}

uint16_t wide_left_margin = 0;
uint16_t wide_right_margin = 0;

namespace {

// Wave slot fields and flag bits.
constexpr uint32_t slot_flags = 0x00, slot_delay = 0x03, slot_x = 0x04, slot_y = 0x08, slot_record = 0x0C;
constexpr uint32_t slot_script_index = 0x16;
constexpr uint8_t slot_active = 0x01, slot_own_rules = 0x02, slot_parked = 0x10;

uint32_t slot_at(uint32_t i) { return wave_slots + wave_slot_size * i; }

// The wave script of a (signed) index into wave_scripts.
uint32_t wave_script(int16_t index) { return program_table_element(wave_scripts, uint32_t(int32_t(index))); }

uint8_t script_byte(uint32_t script, uint32_t offset)
{
    const uint8_t* byte = find_program_byte(script + offset);
    return byte ? *byte : 0;
}

// Object types whose waves take no records of their own.
bool needs_no_room(uint8_t type) { return type == 0 || type == 29 || type == 44 || type == 0xB5 || type == 0xBF; }

// Records claimed by this frame's waves: a wave that found room keeps it
// from the next one.
struct room_claims {
    uint32_t records[512];
    uint32_t count;
    bool claimed(uint32_t record) const
    {
        for (uint32_t k = 0; k < count; ++k)
            if (records[k] == record)
                return true;
        return false;
    }
};

// Finds and claims a run of free records for the type in the slot group of
// the spawn record; false when the group has none.
bool claim_room(uint32_t spawn, room_claims& claims)
{
    uint8_t type = script_byte(spawn, 1);
    if (needs_no_room(type))
        return true;
    uint32_t group = script_byte(spawn, 0) & 0x0Fu;
    uint32_t start = program_table_element(object_slot_run_starts, group * 2);
    uint32_t end = program_table_element(object_slot_run_ends, group * 2);
    uint32_t needed = program_table_element(object_part_counts, uint32_t(int32_t(int8_t(type))));
    if (needed == 0)
        needed = 256; // the game's search counts a byte: 0 asks for 256 records
    uint32_t run = 0;
    for (uint32_t record = start; record + object_record_size <= end; record += object_record_size) {
        bool free = !(object_byte(record, object_field::status) & 0x01) && !claims.claimed(record);
        run = free ? run + 1 : 0;
        if (run == needed) {
            for (uint32_t k = 0; k < needed && claims.count < std::size(claims.records); ++k)
                claims.records[claims.count++] = record - object_record_size * k;
            return true;
        }
    }
    return false;
}

// A parked wave keeps its place on the map: its x and y follow the scroll
// as the flags F allow.
void follow_scroll(uint32_t slot, uint8_t flags)
{
    if (!(flags & 0x20))
        return;
    if (!(flags & 0x40))
        write_work_word(slot + slot_x, uint16_t(read_work_word(slot + slot_x) - read_work_word(scroll_delta_104114)));
    if (!(flags & 0x80))
        write_work_word(slot + slot_y, uint16_t(read_work_word(slot + slot_y) + read_work_word(scroll_delta_104116)));
}

} // namespace

wave_walk wave_appear_hook(uint8_t list_tag, uint8_t shift, uint32_t position, wave_walk walk)
{
    int left = std::min<int>(wide_left_margin, 112), right = wide_right_margin;
    bool special = read_work_byte(stage_number) == 1 && list_tag == 0x40;
    int d = left + right;
    if (special) {
        d = right + std::min(left, 80);
        const uint8_t* index = find_program_byte(walk.list_pointer + 2);
        const uint8_t* low = find_program_byte(walk.list_pointer + 3);
        if (index && low) {
            uint32_t script = wave_script(int16_t(uint16_t(*index << 8 | *low)) >> 6);
            if (script_byte(script, 0) & 0x08)
                position += uint32_t((std::min(left, 80) - right) * 65536);
        }
    }
    bool was_free[wave_slot_total];
    for (uint32_t i = 0; i < wave_slot_total; ++i)
        was_free[i] = read_work_byte(slot_at(i) + slot_flags) == 0;
    walk = start_waves_at_scroll(list_tag, shift, position, walk);
    if (d == 0)
        return walk;
    for (uint32_t i = 0; i < wave_slot_total; ++i) {
        uint32_t slot = slot_at(i);
        if (!was_free[i] || read_work_byte(slot + slot_flags) == 0)
            continue;
        uint32_t script = wave_script(int16_t(read_work_word(slot + slot_script_index)));
        if (!(script_byte(script, 0) & 0x08))
            continue;
        int t = 0;
        if (script_byte(script, 6) != 0) {
            int8_t angle = int8_t(uint8_t(script_byte(script, 8) << 2 | script_byte(script, 9) >> 6));
            t = (angle * 2) & ~3; // rounded down to a multiple of 4
        }
        int x = int16_t(read_work_word(slot + slot_x));
        int v = x - 352;
        if (!special && t >= -72 && t <= 7)
            v = x - 360 + t;
        write_work_word(slot + slot_x, uint16_t(x - std::min(d, std::max(v, 0))));
    }
    return walk;
}

void wave_scripts_hook()
{
    if (read_work_byte(stage_number) != 1 || (wide_left_margin == 0 && wide_right_margin == 0)) {
        run_wave_scripts();
        return;
    }
    room_claims claims{};
    bool parked_now[wave_slot_total] = {};
    for (uint32_t i = 0; i < wave_slot_total; ++i) {
        uint32_t slot = slot_at(i);
        uint8_t flags = read_work_byte(slot + slot_flags);
        if (!(flags & slot_active))
            continue;
        uint32_t script = wave_script(int16_t(read_work_word(slot + slot_script_index)));
        bool own_rules = flags & slot_own_rules;
        uint32_t spawn = 0;
        if (own_rules) {
            if (script_byte(script, 4) == 0)
                spawn = script + 5;
        } else if (read_work_byte(slot + slot_delay) == 1) {
            spawn = read_work_long(slot + slot_record);
        } else {
            write_work_byte(slot + slot_flags, uint8_t(flags & ~slot_parked));
            continue;
        }
        bool room = spawn == 0 || claim_room(spawn, claims);
        if (!room && script_byte(script, 2) == 0 && script_byte(script, 3) == 1) {
            if (!own_rules || (flags & slot_parked))
                follow_scroll(slot, own_rules ? script_byte(script, 0) : flags);
            write_work_byte(slot + slot_flags, uint8_t((read_work_byte(slot + slot_flags) & ~slot_active) | slot_parked));
            parked_now[i] = true;
        } else if (own_rules && (flags & slot_parked)) {
            follow_scroll(slot, script_byte(script, 0));
            write_work_byte(slot + slot_flags, uint8_t(flags & ~slot_parked));
        }
    }
    run_wave_scripts();
    for (uint32_t i = 0; i < wave_slot_total; ++i)
        if (parked_now[i])
            write_work_byte(slot_at(i) + slot_flags, uint8_t(read_work_byte(slot_at(i) + slot_flags) | slot_active));
}

void object_damage_hook(uint32_t head)
{
    apply_one_shot_kill(head);
    apply_hit_damage(head);
}

void object_hit_hook(uint32_t record)
{
    apply_one_shot_kill(record);
    handle_object_hit(record);
}

void hit_points_hook(uint32_t record, uint32_t table)
{
    set_hit_points_by_player_count(record, table);
    restore_players_for_boss_change(table);
}
