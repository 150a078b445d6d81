/*
 * Chooses attacks, aims, sets facings and flashes hit colours for enemies built from consecutive
 * object records. In the attack pattern, the choice toward the player either turns the enemy or
 * starts an attack; the aimed one goes on to aim_parts_at_target_player, which checks the target
 * again and then turns the parts, changes to the close attack or passes to cycle_attack_pattern.
 * The sub_state byte decides there whether the pattern goes on or ends. The flash routines share
 * held_colour and the flash countdown: the colour is saved while the countdown is 0 and given back
 * when it reaches 0 again.
 */
#include "dustmoor/objects/aiming.h"

#include "dustmoor/behaviours/walking_routines.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/damage_flash.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// Attack records of the eight-record enemy: the aimed attack and the close one.
constexpr uint32_t aimed_attack_record = 0x015300;
constexpr uint32_t close_attack_record = 0x01531C;
// Two bytes a difficulty rank: the countdown before a new pattern, then the
// one before the next attack of the pattern.
constexpr uint32_t pattern_countdowns = 0x01540C;

constexpr uint32_t first_part = object_record_size;
// The count includes the leader, which is record 0 of the loops.
constexpr uint32_t eight_records = 8;

constexpr uint8_t colour_29 = 0x1D, colour_30_bits = 0x1E;


bool scrolling_backward() { return (read_work_byte(scroll_direction_104302) & 0x80) != 0; }

void set_angle_of_eight(uint32_t object, uint8_t direction)
{
    for (uint32_t k = 0; k < eight_records; ++k)
        set_object_byte(object + object_record_size * k, angle, direction);
}

} // namespace

void pick_attack_mode_toward_player(uint32_t object)
{
    player_pick target = get_target_player_object(object);
    // A target number without a head (0 or past the four players) would aim
    // at the record at address 0: the choice waits for a target instead.
    if (!target.found)
        return;
    aim_angle_toward_object(object, object, target.head);
    uint8_t aim = object_byte(object, aim_angle);
    // The two windows are 64 and 192, each from 16 below to 15 above. An aim of 70 just turns the
    // parts to 64, while an aim of 100 goes on to the attacks.
    if (aim >= 48 && aim <= 79) {
        set_direction_of_eight_parts(64, object);
        return;
    }
    if (aim >= 176 && aim <= 207) {
        set_direction_of_eight_parts(192, object);
        return;
    }
    // The variant test comes first, so other variants draw no random number. Bit 5 is clear in
    // half of the values, and the rest go on to the aimed attack.
    if (object_byte(object, variant_41) == 2 && (draw_random_number(cell(cell_result)) & 0x20) == 0) {
        if (object_byte(object, status_2) & 0x20) {
            set_object_byte(object, mode, 9);
            set_object_byte(object, facing, 0);
        } else {
            set_object_byte(object, mode, 5);
        }
        clear_state_and_speeds(object);
        return;
    }
    set_object_long(object, attack_record, aimed_attack_record);
    // Gives 6 to 9 by rank: 0 to 3 give 6, and 5 gives 6 + 1 = 7. The mask keeps a negative rank
    // in range too; -1 gives 9.
    set_object_byte(object, sub_state, uint8_t(6 + ((uint8_t(signed_difficulty_rank()) >> 2) & 3)));
    set_object_byte(object, mode, 2);
    set_object_byte(object, state, 1);
    set_object_byte(object, signal_bits, 0);
    set_object_pose(object, 3);
    // Must come last: the call raises the state set above from 1 to 2 or replaces the mode, pose
    // and attack record, and a lost target takes one off sub_state.
    aim_parts_at_target_player(object);
}

void aim_parts_at_target_player(uint32_t object)
{
    player_pick target = get_target_player_object(object);
    // No head for the number counts as a target that is gone.
    if (!target.found || object_byte(target.head, status) == 0 || (object_byte(target.head, contact) & 0x40) == 0) {
        // Taken off before the cycling, which reads it: at 1 it becomes 0 and the pattern ends
        // instead of trying another player.
        set_object_byte(object, sub_state, uint8_t(object_byte(object, sub_state) - 1));
        cycle_attack_pattern(object);
        return;
    }
    uint32_t player = target.head;
    // Bit 0x20 of status_2 tells the level; the exclusive or is 0 in that bit when both objects
    // agree.
    bool same_level = ((object_byte(object, status_2) ^ object_byte(player, status_2)) & 0x20) == 0;
    if (same_level && (object_byte(player, player_stance_byte) & 1) != 0) {
        set_object_long(object, attack_record, close_attack_record);
        set_object_pose(object, 4);
        set_object_byte(object, mode, 3);
        set_object_byte(object, state, 1);
        set_object_byte(object, signal_bits, 0);
        face_eight_parts_toward_target(object);
        return;
    }
    turn_eight_parts_toward_target(object, object, player);
    set_object_byte(object, state, uint8_t(object_byte(object, state) + 1));
    // Bit 0x10 is the one attack_countdown_runs_out demands before it counts.
    set_object_byte(object, signal_bits, uint8_t(object_byte(object, signal_bits) | 0x10));
}

void cycle_attack_pattern(uint32_t object)
{
    uint8_t next = uint8_t(object_byte(object, target_player) + 1);
    // The numbers go 1, 2, 3, 4 and back to 1; a 0 also becomes 1.
    set_object_byte(object, target_player, next > 4 ? 1 : next);
    // While sub_state is not 0 the mode stays and aiming restarts at state 1 with the second byte
    // of the rank's pair. At 0 the first byte is used and mode 1 starts from its set-up.
    if (object_byte(object, sub_state) != 0) {
        set_object_byte(object, state, 1);
        set_object_byte(object, countdown_74, rank_table_byte(pattern_countdowns + 1));
        return;
    }
    set_object_byte(object, countdown_74, rank_table_byte(pattern_countdowns));
    set_object_byte(object, mode, 1);
    set_object_byte(object, state, 0);
}

void turn_eight_parts_toward_target(uint32_t object, uint32_t aiming, uint32_t target)
{
    aim_angle_toward_object(object, aiming, target);
    uint8_t direction = object_byte(object, aim_angle);
    for (uint32_t k = 0; k < eight_records; ++k) {
        uint32_t record = object + object_record_size * k;
        set_object_byte(record, angle, direction);
        // The flag is added with an or, so the record's other stream flags survive.
        set_object_byte(record, stream_flags, uint8_t(object_byte(record, stream_flags) | 1));
    }
}

void retarget_on_countdown(uint32_t object)
{
    random_player_pick pick = maybe_pick_random_player(object);
    if (pick.choice == player_choice::none)
        return;
    uint8_t left = object_byte(object, countdown_72);
    // Both 0 and 1 go on to choose; a count of 2 or more is just lowered.
    if (left != 0) {
        set_object_byte(object, countdown_72, uint8_t(left - 1));
        if (left != 1)
            return;
    }
    set_random_countdown_16_to_64(object);
    // A blocked choice has no target: the board reads the direction nibble
    // from whatever the target register holds, a record no routine has put
    // there (a fault that stops it); here the direction registers stay, and
    // the facing needs no target while scrolling back or once the stay
    // countdown has run out.
    if (pick.choice == player_choice::picked) {
        // A status_2 of 0x70 gives nibble 7 and direction bits 3. In the direction register just
        // the low byte changes.
        uint8_t nibble = uint8_t(object_byte(pick.target, status_2) >> 4);
        uint32_t* direction = cell(cell_direction);
        *direction = (*direction & 0xFFFFFF00u) | nibble;
        *cell(cell_direction_bits) = nibble & 3u;
    }
    choose_facing_toward_target(object, pick.target);
}

void choose_facing_toward_target(uint32_t object, uint32_t target)
{
    uint32_t part = object + first_part;
    if (object_byte(part, state) == 0) {
        uint8_t face;
        // The order matters: scrolling back and a stay countdown of 0 do not read the target,
        // which may be unset. Facing 1 is left.
        if (scrolling_backward()) {
            face = 1;
        } else if (object_word(part, countdown_74) != 0) {
            face = object_word(target, x) < object_word(object, x) ? 1 : 0;
        } else {
            // State 1 in the first part closes this whole block to later calls, so the facing
            // chosen here by the screen position is kept.
            set_object_byte(part, state, 1);
            face = object_word(object, x) < 288 ? 1 : 0;
        }
        set_object_byte(object, facing, face);
    }
    set_object_byte(object, state, 0);
}

void face_and_step_0292a6(uint8_t facing_value, uint32_t object)
{
    // An unchanged facing returns before the step, so repeated calls do not push the object
    // sideways.
    if (facing_value == object_byte(object, facing))
        return;
    set_object_byte(object, facing, facing_value);
    if (object_word(object, y) >= 88)
        set_object_word(object, x, uint16_t(object_word(object, x) + (facing_value == 0 ? 16 : -16)));
}

void set_random_countdown_by_difficulty(uint32_t object)
{
    uint32_t* result = cell(cell_result);
    draw_random_number(result);
    // The caller's register keeps the number's high byte.
    *result &= 0xFFFFFF00u;
    // The countdown depends on the rank alone, not on the number drawn: rank 0 gives 23, rank 15
    // gives 8, and rank 16 gives 23 again.
    set_object_byte(object, countdown_32, uint8_t(23 - (read_work_byte(difficulty_rank) & 15)));
}

void set_facing_byte(uint8_t facing_value, uint32_t object)
{
    set_object_byte(object, facing, facing_value);
    set_angle_of_eight(object, 64);
}

void start_walk_mode_2(uint32_t object)
{
    switch_mode_and_stop(object, 2);
    set_object_pose(object, 3);
    // Direction 64 is what set_facing_byte leaves whatever the facing; here the facing turns it
    // into 192 or keeps it. Other angles stay. The facing is cleared after it has been read.
    if (object_byte(object, angle) == 64)
        set_angle_of_eight(object, object_byte(object, facing) != 0 ? 192 : 64);
    set_object_byte(object, facing, 0);
}

void arm_part_attack_record(uint32_t part, uint32_t attack)
{
    // The record's bytes are laid out reversed: long k at host offset 4 - k.
    const uint8_t* record = m68k_read_record(attack, 8);
    // By that layout the first long, the countdown table, is at host offset 4 and the second at 0.
    // The mask keeps 24 address bits.
    uint32_t countdowns = host_long(record + 4) & 0xFFFFFF;
    uint32_t values = host_long(record) & 0xFFFFFF;
    set_object_byte(part, attack_countdown, rank_table_byte(countdowns));
    // This table has one byte a rank, the countdown table two: rank 3 reads offset 3 here and
    // offset 6 there.
    set_object_byte(part, shots_left, *m68k_byte_pointer(uint32_t(int32_t(values) + signed_difficulty_rank())));
    set_object_byte(part, attack_state, uint8_t(object_byte(part, attack_state) + 1));
}

void flash_part_chain_colour(uint32_t head)
{
    uint32_t count = chain_records(head);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t record = head + object_record_size * k;
        if (takes_hit_flash(record))
            flash_record_colour(record, head);
    }
}

void flash_record_colour(uint32_t record, uint32_t head)
{
    uint8_t colour = object_byte(record, sprite_attributes + 1);
    // The head's countdown must still be 0 when the first flash is set, so a caller starts it
    // afterwards. Otherwise the old held colour would come back at the end.
    if (object_byte(head, flash_countdown) == 0)
        set_object_byte(record, held_colour, colour);
    // Clearing bit 1 and setting the bits of 29 changes just the low five bits: 0x43 becomes 0x5D.
    set_object_byte(record, sprite_attributes + 1, uint8_t((colour & 0xFD) | colour_29));
}

void end_colour_flash(uint32_t record)
{
    uint8_t left = object_byte(record, flash_countdown);
    if (left == 0)
        return;
    // A count of 2 becomes 1 and the flash stays; 1 becomes 0 and the colour returns.
    set_object_byte(record, flash_countdown, uint8_t(left - 1));
    if (left == 1)
        set_object_byte(record, sprite_attributes + 1, object_byte(record, held_colour));
}

void end_chain_colour_flash(uint32_t head)
{
    uint8_t left = object_byte(head, flash_countdown);
    if (left == 0)
        return;
    set_object_byte(head, flash_countdown, uint8_t(left - 1));
    if (left != 1)
        return;
    // Asked once before the loop, so the whole chain gets the same answer.
    bool blink = damage_flash_due(head);
    uint32_t count = chain_records(head);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t record = head + object_record_size * k;
        // The same test as when flashing, so records that saved no colour are not overwritten.
        if (!takes_hit_flash(record))
            continue;
        uint8_t colour = object_byte(record, held_colour);
        if (blink)
            colour = uint8_t((colour | colour_30_bits) & 0xFE);
        set_object_byte(record, sprite_attributes + 1, colour);
    }
}
