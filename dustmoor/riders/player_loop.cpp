/*
 * Runs the four player blocks through one frame, in play or after a stage. Motion from carriers is
 * applied to all four blocks first; then each block takes the frame's scroll and jumps to the
 * routine picked by its routine byte, and the shots close the frame. A zero status byte marks a
 * block out of play: the frame steps send it to the joining set-up, and the scene tests let it
 * pass as ready. The rest of the code switches the blink bit of a block's six records and empties
 * blocks and shot records. Positions are longs with whole pixels in the upper word, which is why
 * some steps add to the long and others to the word.
 */
#include "dustmoor/riders/player_loop.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/riders/code_tables.h"
#include "dustmoor/riders/player_entry.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_shots.h"
#include "dustmoor/riders/rider_helpers.h"
#include "dustmoor/sequences/pose_routines.h"
#include "runtime/src/bus.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

using namespace object_field;

constexpr int records_in_block = 6;
constexpr uint8_t blink_bit = 0x80;

uint32_t block_record(uint32_t main, int k) { return main + object_record_size * uint32_t(k); }

// The player's routine of a routine table: the routine byte goes into the
// low byte of the work cell, the rest of the cell as it was.
void run_player_routine(uint32_t main, uint32_t table)
{
    *cell(cell_object_address) = main;
    uint32_t& work = *cell(cell_work);
    // With 0x12345678 in the cell and routine 5 the cell becomes 0x12345605. Both cells must be
    // filled before the jump, because the call passes nothing but the table's address.
    work = (work & ~0xFFu) | player_byte(main, player_routine);
    jump_through_code_table(table);
}

// The sum wraps at 32 bits, so a negative amount cast to unsigned subtracts: adding 0xFFFFFF00
// lowers the long by 0x100.
void add_to_long(uint32_t record, uint32_t offset, uint32_t amount)
{
    set_object_long(record, offset, object_long(record, offset) + amount);
}

} // namespace

void run_players()
{
    // The carriers move all four riders before the first routine runs, so a routine never sees one
    // rider moved and another not.
    for (uint32_t n = 0; n < 4; ++n)
        apply_scroll_to_player_blocks(player_head(n));
    for (uint32_t n = 0; n < 4; ++n)
        run_player(player_head(n), uint8_t(n));
    // This follows all four routines because it compares the players' state bytes, which must be
    // those of the same frame.
    run_player_scene_steps();
    update_player_extents();
    run_player_shots();
}

// Unlike the frame in play, this one has no scene steps and no update of the extents.
void run_players_after_stage()
{
    for (uint32_t n = 0; n < 4; ++n)
        apply_scroll_to_player_blocks(player_head(n));
    for (uint32_t n = 0; n < 4; ++n)
        run_player_after_stage(player_head(n), uint8_t(n));
    run_player_shots();
}

void run_player(uint32_t main, uint8_t player)
{
    // A joining block is only set up in this frame; its routine first gets a chance to run on the
    // next one.
    if (player_byte(main, status) == 0) {
        set_up_joining_player(main, player);
        return;
    }
    // While bit 0 is set, the auxiliary record's sprite byte is copied over the main record's on
    // every frame.
    if (player_byte(main, player_auxiliary_flags) & 0x01) {
        release_part_sprite_bytes(main);
        set_player_byte(main, player_sprite_byte, player_byte(main, player_auxiliary_sprite_byte));
    }
    show_player_block_if_due(main);

    // Stance and edges are read before the routine runs, so the scroll decision rests on what the
    // previous steps left.
    const uint16_t stance = player_status(main);
    const uint16_t edges = player_contact(main);
    const bool scrolling_back = int8_t(read_work_byte(scroll_direction_104302)) < 0;
    bool move_x = false, move_y = false, decided = false;
    // A set piece decides by stance alone, except for a rider with x speed while the view scrolls
    // back, who falls under the general rule below.
    if (read_work_long(set_piece_pointer_105852) != 0 &&
        !(player_word(main, x_speed) != 0 && scrolling_back)) {
        decided = true;
        // Stance 0x4000 while scrolling back, or 0x2000, takes x only; 0x0402 takes neither axis;
        // without 0x0080 both axes are taken. A stance with 0x0080 alone is handed on to the
        // general rule.
        if (((stance & 0x4000) && scrolling_back) || (stance & 0x2000))
            move_x = true;
        else if (stance & 0x0402)
            ;
        else if (!(stance & 0x0080))
            move_x = move_y = true;
        else
            decided = false;
    }
    // In the general rule y follows the scroll in every case, and the chain below settles x alone.
    // Its order matters: riding beats status bit 0x02, which beats the edge contacts.
    if (!decided) {
        move_y = true;
        if (stance & status_riding)
            ;
        else if (player_byte(main, status) & 0x02)
            move_x = true;
        else if (int16_t(read_work_word(scroll_delta_104110)) < 0)
            move_x = !(edges & contact_left_edge);
        else if (edges & contact_right_edge)
            ;
        else if (scrolling_back)
            move_x = true;
        else
            move_x = !(edges & contact_left_edge);
    }
    // Both helpers test status bit 0x10 themselves, so a record without it stays put whatever was
    // decided here.
    if (move_x)
        add_scroll_delta_x(main);
    if (move_y)
        add_scroll_delta_y(main);

    run_player_routine(main, player_routine_table);
}

void run_player_after_stage(uint32_t main, uint8_t player)
{
    // This bit freezes the block completely: no scroll, no routine and no joining set-up.
    if (player_byte(main, status_2) & 0x01)
        return;
    if (player_byte(main, status) != 0) {
        show_player_block_if_due(main);
        add_scroll_delta_x(main);
        add_scroll_delta_y(main);
        run_player_routine(main, player_routine_table_after_stage);
        return;
    }
    // The block is zeroed before the set-up so that nothing of its earlier contents remains, apart
    // from the shot count.
    clear_player_block_keeping_flags(main);
    set_up_joining_player_after_stage(main, player);
}

uint32_t apply_scroll_to_player_blocks(uint32_t main)
{
    if (player_byte(main, status) == 0)
        return 0;
    uint16_t edges = player_contact(main);
    // On stage 3 stance bit 0x0010 is enough to ride, without the carried contact.
    const bool rides = (edges & contact_carried) ||
                       (read_work_byte(stage_number) == 3 && (player_status(main) & 0x0010));
    if (!rides)
        return 0;
    // The carried contact is used up here and has to be set again before the next frame, or the
    // rider no longer moves with the carrier.
    edges &= ~contact_carried;
    set_player_contact(main, edges);
    const uint32_t carrier = player_long(main, player_carrier);
    // Carrier motion counts in 1/256 pixel and the position in 1/65536, hence the factor 256: a
    // motion of 0x0180, one and a half pixels, adds 0x00018000.
    add_to_long(main, y, uint32_t(int32_t(int16_t(object_word(carrier, carrier_motion_y))) * 256));
    const int16_t motion_x = int16_t(object_word(carrier, carrier_motion_x));
    // A motion of zero takes the right-edge test. Contact with the edge ahead holds back x alone;
    // y has already been moved.
    const bool held = (motion_x < 0) ? (edges & contact_left_edge) : (edges & contact_right_edge);
    if (!held) {
        // During a set piece the scroll delta replaces the carrier's x motion. It is in whole
        // pixels, so 2 adds 0x00020000, with the sign opposite to add_scroll_delta_x.
        if (read_work_long(set_piece_pointer_105852) != 0)
            add_to_long(main, x, uint32_t(int32_t(int16_t(read_work_word(scroll_delta_104110))) * 65536));
        else
            add_to_long(main, x, uint32_t(int32_t(motion_x) * 256));
    }
    return carrier;
}

// Status bit 0x10 makes a record follow the scroll and bit 0x20 picks the second pair of deltas.
// Only the whole-pixel word changes, so the fraction survives: x 100 with delta 3 becomes 97, and
// -3 is returned.
int16_t add_scroll_delta_x(uint32_t main)
{
    const uint8_t flags = player_byte(main, status);
    if (!(flags & 0x10))
        return 0;
    const int16_t delta = int16_t(read_work_word((flags & 0x20) ? scroll_delta_104114 : scroll_delta_104110));
    set_player_word(main, x, uint16_t(player_word(main, x) - delta));
    return int16_t(-delta);
}

int16_t add_scroll_delta_y(uint32_t main)
{
    const uint8_t flags = player_byte(main, status);
    if (!(flags & 0x10))
        return 0;
    const int16_t delta = int16_t(read_work_word((flags & 0x20) ? scroll_delta_104116 : scroll_delta_104112));
    set_player_word(main, y, uint16_t(player_word(main, y) + delta));
    return delta;
}

void run_player_scene_steps()
{
    const uint8_t mode = read_work_byte(scroll_mode_106118);
    if (mode & 0x20) {
        bool ready = true;
        // The loop stops at the first player who is not ready. Players tested before that one have
        // already had their carrier stored, even though nobody advances.
        for (uint32_t n = 0; n < 4 && ready; ++n)
            ready = !is_player_not_on_scene_platform(player_head(n));
        // quirk: the board advances the state byte of blocks out of play too.
        if (ready)
            for (uint32_t n = 0; n < 4; ++n)
                set_player_byte(player_head(n), player_state, uint8_t(player_byte(player_head(n), player_state) + 1));
    }
    // The two mode bits are independent, and with both set this test sees the states as the first
    // step left them.
    if (mode & 0x10) {
        bool ready = true;
        for (uint32_t n = 0; n < 4 && ready; ++n)
            ready = !is_player_not_waiting_84(player_head(n));
        if (ready) {
            for (uint32_t n = 0; n < 4; ++n)
                start_player_scene_walk(player_head(n));
            write_work_long(pending_a_y, 0x10000);
            write_work_long(pending_b_y, 0x10000);
        }
    }
}

// True means that this player holds the others up. Being ready takes routine 5, state 0x44, no x
// speed in speed_a_x, and a surface of kind 10 at the right screen position.
bool is_player_not_on_scene_platform(uint32_t main)
{
    if (player_byte(main, status) == 0)
        return false;
    if (player_byte(main, player_routine) != 5 || player_byte(main, player_state) != 0x44 ||
        read_work_long(speed_a_x) != 0)
        return true;
    const box_object_hit hit = find_platform_object_at_point(-16, 8, main);
    // Only the low four bits give the kind, so 0x1A passes as well as 0x0A.
    if (!hit.found || (hit.surface_kind & 0x0F) != 10)
        return true;
    const uint16_t sprite_x_word = object_word(hit.record, sprite_x);
    // The platform must stand at 300, 301 or 302; 299 and 303 both keep the scene waiting.
    if (sprite_x_word < 300 || sprite_x_word > 302)
        return true;
    set_player_long(main, player_carrier, hit.record);
    return false;
}

bool is_player_not_waiting_84(uint32_t main)
{
    // This comes before the status test, so from scroll 0xC20 onward even blocks out of play
    // report not ready and the walk cannot start.
    if (read_work_word(map_scroll_x) >= 0xC20)
        return true;
    if (player_byte(main, status) == 0)
        return false;
    return !(player_byte(main, player_routine) == 5 && player_byte(main, player_state) == 0x54);
}

void start_player_scene_walk(uint32_t main)
{
    if (player_byte(main, status) == 0)
        return;
    // Called once all players wait in state 0x54, this moves those in play on to 0x55 together.
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
    set_player_byte(main, player_flip, 0);
    set_player_word(main, x_speed, 0x200);
    set_player_byte(main, player_body_parts, 0);
    start_player_pose(main, 10);
    start_player_upper_pose(main, 9);
}

// A running countdown takes precedence over the blink bit. Starting at 3, two calls just count and
// the third shows the block.
void show_player_block_if_due(uint32_t main)
{
    const uint8_t countdown = player_byte(main, player_show_countdown);
    if (countdown != 0) {
        set_player_byte(main, player_show_countdown, uint8_t(countdown - 1));
        if (countdown == 1)
            show_player_block(main);
        return;
    }
    // Without a countdown a blink bit lasts no longer than the next call, except in routine 4,
    // where it stays.
    if (player_byte(main, player_routine) != 4 && (player_byte(main, status_2) & blink_bit))
        show_player_block(main);
}

void show_player_block(uint32_t main)
{
    set_player_byte(main, player_show_countdown, 0);
    for (int k = 0; k < records_in_block; ++k)
        set_object_byte(block_record(main, k), status_2, object_byte(block_record(main, k), status_2) & ~blink_bit);
    // Hiding always clears the collision flags, but they come back here only when player_walks_in
    // is nonzero.
    if (player_byte(main, player_walks_in) != 0)
        set_player_byte(main, player_collision_flags, 0xC0);
}

void hide_player_block(uint32_t main)
{
    for (int k = 0; k < records_in_block; ++k)
        set_object_byte(block_record(main, k), status_2, object_byte(block_record(main, k), status_2) | blink_bit);
    set_player_byte(main, player_collision_flags, 0);
}

uint16_t clear_player_block_keeping_flags(uint32_t main)
{
    // The count must be saved first, as the loop below zeroes the whole block including this byte.
    const uint8_t shots = player_byte(main, player_shots_in_flight);
    for (uint32_t a = main; a < main + player_block_size; a += 4) {
        bus_write_word(a, 0, 0xFFFF);
        bus_write_word(a + 2, 0, 0xFFFF);
    }
    set_player_byte(main, player_shots_in_flight, shots);
    return 0xFFFF;
}

void clear_player_shots(uint32_t main)
{
    // The shot records lie outside the fields cleared elsewhere and are found through this
    // pointer, so it must be valid when the function is called.
    const uint32_t first = player_long(main, player_shot_records);
    for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t shot = first + object_record_size * k;
        bus_write_word(shot + sprite_control, 0, 0xFFFF);
        bus_write_word(shot + status, 0, 0xFFFF);
        bus_write_word(shot + draw_layer, 0, 0xFFFF);
        bus_write_word(shot + contact, 0, 0xFFFF);
        // The mask 0xFF00 limits this write to the upper byte; the lower byte of the word is kept.
        bus_write_word(shot + program_index, 0, 0xFF00);
    }
}

void clear_player_block_records(uint32_t main)
{
    for (int k = 0; k < records_in_block; ++k) {
        const uint32_t record = block_record(main, k);
        set_object_word(record, sprite_control, 0);
        set_object_byte(record, status, 0);
        set_object_byte(record, status_2, 0);
        set_object_byte(record, draw_layer, 0);
        set_object_byte(record, layout_byte_07, 0);
        set_object_byte(record, countdown_74, 0);
    }
    set_player_word(main, contact, 0);
    // Only selected fields are zeroed above, so the pointers to the stats and shot records still
    // hold at this point.
    const uint32_t stats = player_long(main, player_stats_record);
    bus_write_byte(stats + stats_shot_limit, 4);
    bus_write_byte(stats + stats_pose_flags, 0);
    // Just bit 7 is dropped; the other flags of the stats record stay.
    bus_write_byte(stats + stats_flags, bus_read_byte(stats + stats_flags) & 0x7F);
    set_player_byte(main, player_dropping, 0);
    set_player_byte(main, player_shots_in_flight, 0);
    clear_player_shots(main);
    // The mask keeps the shift within a byte. Player 2 sets bit 0x04, and the bits of other
    // players are left as they were.
    const uint8_t player = player_byte(main, player_number) & 7;
    write_work_byte(lost_life_players, uint8_t(read_work_byte(lost_life_players) | (1u << player)));
}

void remove_player_past_left_edge(uint32_t record)
{
    // The shots go on every call, even when the record turns out to be still far enough to the
    // right.
    clear_player_shots(record);
    follow_scroll(record);
    uint16_t left = player_word(record, x);
#if !DUSTMOOR_ARCADE
    // The margin moves the removal point further left by its own amount.
    left = uint16_t(left + wide_left_margin);
#endif
    // The comparison is unsigned: 111 is removed and 112 stays, and a word such as 65535 counts as
    // far right.
    if (left >= 112)
        return;
    bool head = false;
    for (uint32_t n = 0; n < 4; ++n)
        head = head || record == player_head(n);
    // A record that is no block's head is taken to lie 0x100 after its main record, which is what
    // the clearing needs.
    if (!head)
        record -= 0x100;
    clear_player_block_records(record);
}

