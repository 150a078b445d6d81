/*
 * Turns the marks left by the collision pass into damage, flashes, sounds, scores and kills.
 * apply_hit_damage serves a head and flashes its part chain; handle_object_hit serves a single
 * record. Both keep one order: drop the last hurt bit, look for a boss phase kill, then for the
 * struck bit, then for hit points that cannot fall, and only then take damage. A kill puts 255 in
 * type_state, which finish_boss_on_kill_mark looks for; that step raises the flag that makes both
 * routines kill the remaining strikable objects.
 */
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/objects/hit_damage.h"

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/aiming.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/score_awards.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint16_t cannot_be_hurt = 0xFFFF;
constexpr uint8_t kill_mark = 255;

// +0x60 bits.
constexpr uint8_t struck = 0x01, hurt = 0x02, strikable = 0x40;
// +0x61 bits.
constexpr uint8_t striker_bits = 0x0F, no_flash = 0x10, exempt_from_phase_kill = 0x20;
constexpr uint8_t damage_by_player_count = 0x40, tallied = 0x80;

constexpr uint8_t sound_unhurt_hit = 79, sound_tallied_hit = 82;
constexpr uint8_t sound_boss_end_a = 254, sound_boss_end_b = 9;
constexpr uint8_t flash_frames = 2;

// The damage tally: a word a player index 0-3.
constexpr uint32_t hit_damage_tally = bounty_share_counters;

void clear_contact_bits(uint32_t record, uint8_t bits)
{
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) & ~bits));
}

// While a boss phase ends, every strikable object that can be hurt and is
// not exempt dies, struck or not.
bool boss_phase_kill_due(uint32_t record)
{
    return read_work_byte(object_flag_104317) != 0 && (object_byte(record, contact_2) & exempt_from_phase_kill) == 0 &&
           object_word(record, hit_points) != cannot_be_hurt && (object_byte(record, contact) & strikable) != 0;
}

// A hit on an object that cannot be hurt sounds only when it can be struck.
void sound_unhurt_hit_if_strikable(uint32_t record)
{
    if (object_byte(record, contact) & strikable)
        queue_sound_code(sound_unhurt_hit);
}

void sound_tallied_hit_if_tallied(uint32_t record)
{
    if (object_byte(record, contact_2) & tallied)
        queue_sound_code(sound_tallied_hit);
}

// Both masks in use clear +0x60 bits 7 and 6, so the collision pass no longer lets the record
// strike or be struck. 0x3E clears the struck bit too, because a phase kill comes before that bit
// is taken; on the hit path it is already gone.
void mark_killed(uint32_t record, uint8_t contact_mask, bool with_status)
{
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) & contact_mask));
    if (with_status)
        set_object_byte(record, status, uint8_t(object_byte(record, status) | 0x08));
    set_object_byte(record, type_state, kill_mark);
}

// This also adds to the tally, so it must run just once a hit. A player count of 0 is treated like
// 1 and gives 16.
uint16_t damage_for(uint32_t head)
{
    if ((object_byte(head, contact_2) & damage_by_player_count) == 0)
        return 2;
    uint8_t players = read_work_byte(player_count);
    uint16_t damage = players <= 1 ? 16 : players == 2 ? 12 : players == 3 ? 11 : 10;
    tally_player_damage(damage, head);
    return damage;
}

} // namespace

void apply_hit_damage(uint32_t head)
{
    // The hurt bit is dropped on every call and set again only by a hit that is survived, so it
    // tells of the latest call alone.
    clear_contact_bits(head, hurt);
    if (boss_phase_kill_due(head)) {
        // quirk: the phase kill needs no hit and scores nothing.
        mark_killed(head, 0x3E, true);
        end_chain_colour_flash(head);
        return;
    }
    if ((object_byte(head, contact) & struck) == 0) {
        end_chain_colour_flash(head);
        return;
    }
    if (object_word(head, hit_points) == cannot_be_hurt) {
        // quirk: the striker stays in +0x61 (handle_object_hit forgets it).
        clear_contact_bits(head, struck);
        sound_unhurt_hit_if_strikable(head);
        return;
    }
    clear_contact_bits(head, struck);
    uint16_t damage = damage_for(head);
    uint16_t before = object_word(head, hit_points);
    set_object_word(head, hit_points, uint16_t(before - damage));
    // The kill is judged on the value before the hit, since the stored one wraps: 10 less 16 is
    // 65530. Hit points equal to the damage kill too.
    if (before <= damage) {
        mark_killed(head, 0x3F, true);
        end_chain_colour_flash(head);
        award_score_for_object(head);
        return;
    }
    set_object_byte(head, contact, uint8_t(object_byte(head, contact) | hurt));
    sound_tallied_hit_if_tallied(head);
    award_score_index_1(head);
    // no_flash leaves out only the flash; the hurt bit, the sound and the score have already been
    // dealt with.
    if (object_byte(head, contact_2) & no_flash)
        return;
    flash_part_chain_colour(head);
    set_object_byte(head, flash_countdown, flash_frames);
}

void handle_object_hit(uint32_t record)
{
    clear_contact_bits(record, hurt);
    if (boss_phase_kill_due(record)) {
        mark_killed(record, 0x3E, false);
        end_colour_flash(record);
        return;
    }
    if ((object_byte(record, contact) & struck) == 0) {
        end_colour_flash(record);
        return;
    }
    if (object_word(record, hit_points) == cannot_be_hurt) {
        // quirk: the striker is forgotten here (apply_hit_damage keeps it).
        clear_contact_bits(record, struck);
        set_object_byte(record, contact_2, uint8_t(object_byte(record, contact_2) & ~striker_bits));
        sound_unhurt_hit_if_strikable(record);
        return;
    }
    clear_contact_bits(record, struck);
    uint16_t before = object_word(record, hit_points);
    // Damage here is a fixed 2 and is not tallied, whatever +0x61 bit 6 says.
    set_object_word(record, hit_points, uint16_t(before - 2));
    if (before > 2) {
        set_object_byte(record, contact, uint8_t(object_byte(record, contact) | hurt));
        hurt_record_step(record);
    } else {
        kill_record_step(record);
    }
}

void hurt_record_step(uint32_t record)
{
    sound_tallied_hit_if_tallied(record);
    award_score_index_1(record);
    if (object_byte(record, contact_2) & no_flash)
        return;
    flash_record_colour(record, record);
    set_object_byte(record, flash_countdown, flash_frames);
}

void kill_record_step(uint32_t record)
{
    mark_killed(record, 0x3F, true);
    end_colour_flash(record);
    // The striker bits pick the job code in steps of 16: the third player's bit, 4, gives 0x0442.
    // They must still be in +0x61 at this point, so the hit path clears only the struck bit before
    // it.
    queue_job(uint16_t(0x0402 + 16 * (object_byte(record, contact_2) & striker_bits)));
}

void tally_player_damage(uint16_t damage, uint32_t record)
{
    uint8_t bits = object_byte(record, contact_2);
    uint8_t strikers = bits & striker_bits;
    if ((bits & tallied) == 0 || strikers == 0)
        return;
    // The table turns the striker mask, 1 to 15 here, into a player index; index 2 adds to the
    // word at tally + 4.
    uint32_t word = hit_damage_tally + 2 * program_table_element(damage_player_by_hit_mask, strikers);
    // The tally wraps in 16 bits.
    write_work_word(word, uint16_t(read_work_word(word) + damage));
}

void set_hit_points_by_player_count(uint32_t record, uint32_t table)
{
    uint8_t players = read_work_byte(player_count);
    // Counts 0 and 1 share the first word; three players read the word at table + 4.
    uint32_t index = players == 0 ? 0 : uint32_t(players - 1);
    uint16_t points = m68k_read_word(table + 2 * index);
    set_object_word(record, hit_points, points);
    // damage_flash_due divides by this value to find the blink level, so it must start equal to
    // the hit points.
    set_object_word(record, initial_hit_points, points);
    // Damage is tallied only with both bits set, so only then are the four words cleared. +0x61
    // has to be set up before this call.
    if ((object_byte(record, contact_2) & (damage_by_player_count | tallied)) == (damage_by_player_count | tallied))
        for (uint32_t k = 0; k < 4; ++k)
            write_work_word(hit_damage_tally + 2 * k, 0);
}

void finish_boss_on_kill_mark(uint32_t record)
{
    if (object_byte(record, type_state) != kill_mark)
        return;
    set_object_pose(record, 12);
    queue_sound_code(sound_boss_end_a);
    queue_sound_code(sound_boss_end_b);
    // 254 no longer matches the kill mark, so these steps run once a kill; bit 7 stays set, which
    // keeps the head's attack records of kind 0x013882 from running.
    set_object_byte(record, type_state, 254);
    advance_game_phase_step();
    write_work_byte(object_flag_104317, 1);
    // While this flag is not 0, launch_result_013882 launches nothing new and bursts that come due
    // are given up.
    write_work_byte(stage_flag_104308, 1);
}
