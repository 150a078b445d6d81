/*
 * Fills a joining player's block from the program data and settles how the rider appears. During
 * play the record's fields are copied first, then the sequence flag, bit 3 of the stage's entry
 * word and the stage number choose an enter routine, which writes position, routine, state and
 * pose. Each of these routines passes through set_up_player_records, which replaces the whole
 * status word and the height offset and hides the block, so changes to those must follow it. A
 * refused join leaves the player's bit in players_starting set. The placing routines further down
 * read stage tables by the rider's kind.
 */
#include "dustmoor/riders/player_entry.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/riders/control_exits.h"
#include "dustmoor/riders/map_contact.h"
#include "dustmoor/riders/player_bus.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/player_loop.h"
#include "dustmoor/sequences/auto_state_setup.h"
#include "dustmoor/sequences/pose_selection.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using namespace object_field;

constexpr uint32_t stage_entry_words = 0x06796E;
constexpr uint32_t stage_places = 0x0682DE;
constexpr uint32_t stage_places_stage_6 = 0x0682FE;
constexpr uint32_t set_piece_offsets = 0x04F8EE;
constexpr uint32_t pose_114_part_list = 0x058418;


uint8_t stage() { return read_work_byte(stage_number); }
// Two bits of the kind select the table entry, so a kind of 5 would read entry 1.
uint32_t kind_index(uint32_t main) { return player_byte(main, player_kind) & 3u; }

void set_x(uint32_t main, uint16_t value) { set_player_word(main, x, value); }
void set_y(uint32_t main, uint16_t value) { set_player_word(main, y, value); }

// What the player record gives the set-ups.
struct player_record {
    uint32_t record; // P
    uint32_t stats;  // S
    // Subtracted from the ride-in column; for walking entries beside a set piece its high byte
    // selects the row of offsets.
    uint16_t entry_offset;
    uint16_t entry_height;
    // Bit 3 leads to enter_riding, and the word itself becomes the block's status word.
    uint16_t entry_word; // E, of the stage
    // Kept because set_up_player_records overwrites the byte with 0x81, while enter_walking still
    // needs the earlier value.
    uint8_t stats_flags; // byte S + 0x10 as read
};

// Reads player n's record into the (already cleared) block.
player_record read_player_record(uint32_t main, uint8_t n)
{
    player_record r{};
    r.record = program_table_element(player_records, n);
    r.stats = bus_long(r.record);
    r.entry_offset = bus_word(r.record + 4);
    r.entry_height = bus_word(r.record + 6);
    set_player_byte(main, player_kind, bus_read_byte(r.record + 8));
    set_player_byte(main, player_stance, bus_read_byte(r.record + 9));
    r.entry_word = bus_word(stage_entry_words + 2u * stage());
    r.stats_flags = bus_read_byte(r.stats + stats_flags);
    // Bit 7 clear means these stats have not been marked by set_up_player_records yet, so the shot
    // limit starts at 4. With the bit set, the stored limit carries over into this join.
    if (!(r.stats_flags & 0x80))
        bus_write_byte(r.stats + stats_shot_limit, 4);
    // Read back after the default is stored, so the block and the stats agree on the limit.
    set_player_byte(main, player_shot_limit, bus_read_byte(r.stats + stats_shot_limit));
    set_player_byte(main, player_pose_flags, bus_read_byte(r.stats + stats_pose_flags));
    return r;
}

void clear_join_bit(uint8_t n)
{
    // Other waiting players keep their bits: for player 2 the mask removes 0x04 alone.
    write_work_byte(players_starting, uint8_t(read_work_byte(players_starting) & ~(1u << n)));
}

bool any_other_block_in_play(uint32_t main)
{
    // A status byte of 0 marks a block out of play; the caller's own block is skipped so that it
    // cannot hold itself back.
    for (uint32_t n = 0; n < 4; ++n)
        if (player_head(n) != main && player_byte(player_head(n), status) != 0)
            return true;
    return false;
}

// The sign is bit 7, so direction bytes 0x80 to 0xFF count as scrolling back.
bool scrolling_back() { return int8_t(read_work_byte(scroll_direction_104302)) < 0; }

// The body pose p with hold byte 0 and the upper pose `upper`, hidden when asked.
void pose_body_and_upper(uint32_t main, uint16_t body, uint16_t upper, bool hidden)
{
    // The body pose goes in first, then the upper part. With hidden set the upper argument is
    // ignored, which is why those callers pass 0.
    reapply_player_pose_default(main, body);
    if (hidden)
        reapply_saved_pose_blink(main);
    else
        reapply_saved_pose_plain(main, upper);
}

void set_routine_and_state(uint32_t main, uint8_t routine, uint8_t state)
{
    set_player_byte(main, player_routine, routine);
    set_player_byte(main, player_state, state);
}

void enter_story(uint32_t main, const player_record& r)
{
    set_player_byte(main, player_routine, 5);
    // Bit 3 is taken out of the status word here, even for a stage whose entry word would
    // otherwise lead to enter_riding.
    init_player_defaults(main, r.record + 10, uint16_t(r.entry_word & ~0x0008));
    // Has to precede the stage cases: stage 6 lowers the y it leaves by 20, and the last case
    // derives the flip from its x.
    place_horse_x_for_stage(main);
    set_player_byte(main, player_sprite_byte, 0x20);
    // Added after init_player_defaults, which stores the status word whole and would wipe these
    // bits.
    set_player_status(main, uint16_t(player_status(main) | 0x8100));
    const uint32_t k = kind_index(main);
    // Both tables are read at every second element, so kind 1 takes element 2 and kind 3 takes
    // element 6.
    if (stage() == 3) {
        set_x(main, uint16_t(program_table_element(mounted_player_x_by_kind, 2 * k)));
        set_y(main, uint16_t(program_table_element(mounted_player_y_by_kind, 2 * k)));
        const uint32_t scene = read_work_long(script_pointer_106158);
        // The pointer is tested before its state byte is read; with no scene object the rider
        // takes the pose 114 branch.
        if (scene != 0 && bus_read_byte(scene + type_state) >= 4) {
            set_player_byte(main, player_state, 27);
            pose_body_and_upper(main, 69, 370, false);
        } else {
            // start_player_pose_114 adds one to the state, so the rider leaves this branch in
            // state 93.
            set_player_byte(main, player_state, 92);
            start_player_pose_114(main);
        }
    } else if (stage() == 6) {
        set_x(main, uint16_t(program_table_element(player_rider_goal_x_by_kind, k)));
        set_y(main, uint16_t(player_word(main, y) - 20));
        // Replaces the -33 (0xFFDF) that set_up_player_records stored, so it cannot move above the
        // init call.
        set_player_word(main, player_height_offset, uint16_t(-13));
        pose_body_and_upper(main, 33, 0, true);
        set_player_byte(main, player_state, 65);
    } else {
        // The rider faces the middle column 256: an x of 300 gives flip 0x10, an x of 255 gives 0.
        set_player_byte(main, player_flip, player_word(main, x) >= 256 ? 0x10 : 0);
        set_player_word(main, player_height_offset, 0xFFDF);
        reset_player_body_pose(main);
        set_player_byte(main, player_state, read_work_byte(sequence_step) >= 6 ? 35 : 27);
    }
}

// R1 and T: placed for a scene, both poses set directly.
void enter_placed_for_scene(uint32_t main, const player_record& r, uint16_t status_word)
{
    set_routine_and_state(main, 5, 25);
    set_player_byte(main, player_walks_in, 0);
    place_player_for_stage(main);
    // enter_riding gets here because of bit 3, yet the bit is removed so that it does not reach
    // the status word.
    init_player_defaults(main, r.record + 10, uint16_t(status_word & ~0x0008));
    pose_body_and_upper(main, 339, 0, true);
}

void enter_riding(uint32_t main, const player_record& r)
{
    // The column and the entry offset both shrink with the record's offset: 40 gives x 76 and an
    // entry offset of 20. The speed 0x400 is 4 pixels a step, since speeds count 1/256 pixel.
    const uint16_t o = r.entry_offset;
    set_player_byte(main, player_sprite_byte, 8);
    set_x(main, uint16_t(116 - o));
    set_player_word(main, player_entry_offset, uint16_t(60 - o));
    set_player_word(main, x_speed, 0x400);
    set_player_word(main, player_entry_height, r.entry_height);
    set_y(main, uint16_t(r.entry_height + 88));
    const uint16_t status_word = uint16_t(r.entry_word | 0x8000);
    const uint32_t data = r.record + 10;
    // The scene placement overwrites the column, row, routine and state prepared above.
    if (read_work_byte(scroll_flag_1060ad) & 1) {
        enter_placed_for_scene(main, r, status_word);
        return;
    }
    set_player_byte(main, player_walks_in, 0);
    if (!scrolling_back()) {
        // With no horizontal scroll the rider starts further in, in state 1. An entry offset of 20
        // puts it at column 204.
        if (read_work_long(speed_a_x) == 0) {
            set_player_byte(main, player_state, 1);
            set_x(main, uint16_t(184 + player_word(main, player_entry_offset)));
        }
        init_player_defaults(main, data, status_word);
        return;
    }
    // State 13 is a starting value, because place_mounted_player_at_rest moves it on to 14. That
    // call also gives a speed towards the rest position, which is then zeroed as the rider is put
    // there at once.
    if (!(read_work_byte(scene_flag_10611e) & 0x80)) {
        set_routine_and_state(main, 5, 13);
        reset_player_direction(main);
        init_player_defaults(main, data, status_word);
        // Must follow init_player_defaults: it clears status bits and the aim step, and init would
        // write both again.
        place_mounted_player_at_rest(main);
        start_player_pose_script(main, 0x513E); // scripts 62 and 81
        reapply_pose_by_flag(main, 0x01120101); // poses 257 and 274
        set_player_word(main, x_speed, 0);
        set_x(main, player_word(main, player_rest_position));
        return;
    }
    set_routine_and_state(main, 5, 45);
    reset_player_direction(main);
    init_player_defaults(main, data, uint16_t(status_word & ~0x0008));
    set_player_word(main, player_height_offset, 0xFFDF);
    reset_player_body_pose(main);
    set_player_word(main, player_half_width, 8);
    set_player_word(main, x_speed, 0);
    // Replaces the row taken from the record's entry height, which does not apply to this scene.
    set_y(main, 56);
    set_x(main, uint16_t(program_table_element(rider_spawn_x_by_kind, kind_index(main))));
}

// The first block in block order in play in routine 5 with state 68 or more.
uint32_t first_block_in_scene(uint32_t main)
{
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t b = player_head(n);
        // The state number is compared only for blocks in routine 5, where the automatic-sequence
        // states are counted. The result 0 tells enter_platform_scene that there is nobody to
        // join.
        if (b != main && player_byte(b, status) != 0 && player_byte(b, player_routine) == 5 &&
            player_byte(b, player_state) >= 68)
            return b;
    }
    return 0;
}

void ride_carrier(uint32_t main, uint32_t carrier)
{
    // carry_player_on_platform reads the x speed from this address when the platform status is
    // set, so it must be an object record. The callers store the offsets from the carrier
    // beforehand.
    set_player_long(main, player_carrier, carrier);
    set_player_byte(main, status, uint8_t(player_byte(main, status) | 2));
    set_player_byte(main, player_state, 73);
}

void enter_platform_scene(uint32_t main)
{
    set_player_byte(main, player_beside_object, 1);
    const uint32_t k = kind_index(main);
    // A newcomer has to match the stage of the scene that another rider has reached, so that
    // rider's state decides the place below.
    const uint32_t b = first_block_in_scene(main);
    if (read_work_long(speed_a_x) != 0 || b == 0) {
        // Map columns of 16 pixels are turned into screen columns by subtracting the scroll: kind
        // 1 with a scroll of 1800 gives 1904 - 1800 = 104. The routine stays at the 2 set by
        // enter_walking.
        set_x(main, uint16_t(16 * (118 + k) - read_work_word(map_scroll_x)));
        set_y(main, 88);
    } else {
        set_player_byte(main, player_routine, 5);
        const uint8_t b_state = player_byte(b, player_state);
        // States 68 and 69 have no carrier to follow here, so the newcomer copies the state and
        // stands at a map place: kind 1 with a scroll of 1900 gets column 172.
        if (b_state < 70) {
            set_player_byte(main, player_state, b_state);
            set_x(main, uint16_t(16 * k - read_work_word(map_scroll_x) + 2056));
            set_y(main, 88);
            set_player_byte(main, status, uint8_t(player_byte(main, status) | 2));
        } else if (b_state <= 71) {
            // The signed kind difference spaces riders 16 pixels apart: kind 0 joining kind 2
            // stands 32 pixels to its left.
            const int8_t kind_step = int8_t(player_byte(main, player_kind) - player_byte(b, player_kind));
            set_x(main, uint16_t(16 * kind_step + player_word(b, x)));
            set_y(main, player_word(b, y));
            const uint32_t c = player_long(b, player_carrier);
            // Just the low byte of each distance is stored, so 20 pixels left of the carrier
            // becomes 0xEC. The position must be final before these lines.
            set_player_byte(main, player_carrier_offset_x, uint8_t(player_word(main, x) - bus_word(c + sprite_x)));
            set_player_byte(main, player_carrier_offset_y, uint8_t(player_word(main, y) - bus_word(c + sprite_y)));
            ride_carrier(main, c);
        } else {
            // From state 72 on the place comes from the carrier itself: kinds 0 to 3 take x
            // offsets of -16, 0, 16 and 32, all 33 pixels further down.
            const uint32_t c = player_long(b, player_carrier);
            set_y(main, uint16_t(bus_word(c + sprite_y) + 33));
            set_player_byte(main, player_carrier_offset_y, 0x21);
            const uint16_t step = uint16_t(16 * k - 16);
            set_x(main, uint16_t(bus_word(c + sprite_x) + step));
            set_player_byte(main, player_carrier_offset_x, uint8_t(step));
            ride_carrier(main, c);
        }
    }
    set_player_word(main, player_height_offset, 0xFFDF);
    reset_player_body_pose(main);
}

void enter_walking(uint32_t main, const player_record& r)
{
    const uint16_t o = r.entry_offset;
    set_player_byte(main, player_walks_in, 1);
    set_player_byte(main, player_sprite_byte, 0x10);
    set_y(main, 224);
    uint8_t facing_left = 0;
    const uint32_t set_piece = read_work_long(set_piece_pointer_105852);
    if (read_work_byte(scroll_flag_1060ad) == 0 && set_piece != 0) {
        // The row is the offset's high byte and the column the kind, so offset 0x0120 with kind 2
        // reads byte 0x102 of the table. The byte is signed and may place the rider on either
        // side.
        const int8_t dx = int8_t(bus_read_byte(set_piece_offsets + (o & 0xFF00u) + player_byte(main, player_kind)));
        set_x(main, uint16_t(bus_word(set_piece + x) + dx));
        // Added in 32 bits so that a carry can be seen. A y of 100 gives 132, while 0xFFF0 carries
        // past 0xFFFF and 0x7FF0 turns negative, and both fall back to 224.
        const uint32_t height = uint32_t(bus_word(set_piece + y)) + 32;
        set_y(main, (height > 0xFFFF || int16_t(uint16_t(height)) < 0) ? 224 : uint16_t(height));
        facing_left = r.stats_flags;
    } else {
        uint16_t at = uint16_t(o + 56);
        // The scroll direction mirrors the entry column: offset 0 gives 56 and so x 152, or 312 -
        // 56 = 256 and so x 352 when mirrored.
        if (read_work_byte(scroll_direction_106009) & 1) {
            at = uint16_t(312 - at);
            facing_left = 1;
        }
        set_x(main, uint16_t(at + 96));
    }
    // This is the plain walk-in; the scene cases at the end replace the routine, pose or state
    // where they apply.
    set_player_byte(main, player_routine, 2);
    set_player_byte(main, pose, 1);
    set_player_byte(main, player_countdown, 40);
    set_player_byte(main, player_walking_in, 1);
    set_player_word(main, player_aim_hold, 120);
    const uint32_t data = r.record + 10;
    if (facing_left == 0) {
        init_player_defaults(main, data, r.entry_word);
    } else {
        // Facing left skips init_player_defaults, because that would put the direction fields back
        // to the right. The values agree with those of set_aim_angle_c0.
        set_player_byte(main, player_direction_code, 6);
        set_player_byte(main, player_direction, 0xC0);
        set_player_byte(main, player_aim_angle, 0xC0);
        set_player_byte(main, player_aim_step, 7);
        set_player_byte(main, player_flip, 0x10);
        set_up_player_records(r.entry_word, main, data);
    }
    const uint8_t mode = read_work_byte(scroll_mode_106118);
    if (read_work_byte(scroll_flag_1060ad) & 1) {
        // Without the object flag the rider keeps the ordinary walk-in set up above.
        if (read_work_byte(object_flag_104318) == 0)
            return;
        set_player_byte(main, pose, 0);
        start_player_auto_state_45(main);
        set_x(main, load_player_stage_data(main).x);
        set_horse_y_for_stage(main);
        pose_player_for_stage_direction(main);
        set_player_word(main, x_speed, 0);
        set_player_word(main, player_height_offset, 0xFFDF);
        set_player_word(main, player_half_width, 8);
        // Written last so that it replaces whichever state start_player_auto_state_45 chose.
        set_player_byte(main, player_state, 24);
    } else if (mode & 0x10) {
        // The rider is placed on the script's object, 8 pixels further right per kind: kind 2
        // stands 16 pixels left of its x. The pointer is used untested, so it must be set whenever
        // mode bit 0x10 is.
        const uint32_t c = read_work_long(script_pointer_10615c);
        set_x(main, uint16_t(bus_word(c + x) - 32 + 8 * kind_index(main)));
        set_y(main, uint16_t(bus_word(c + y) - 40));
        set_player_byte(main, player_beside_object, 2);
        set_routine_and_state(main, 5, 84);
        set_player_byte(main, pose, 0);
        // Bit 7 survives because it is the bit that is_grab_bit_clear tests.
        set_player_byte(main, player_terrain_flags, uint8_t(player_byte(main, player_terrain_flags) & 0x80));
        set_player_byte(main, player_aim_step, 0);
        // Clears 0x6C86, which includes the 0x2000, 0x0400 and 0x0002 bits that
        // pick_pose_by_status looks at.
        set_player_status(main, uint16_t(player_status(main) & 0x9379));
        set_player_word(main, player_height_offset, 0xFFDF);
        reset_player_body_pose(main);
    } else if (mode & 0x20) {
        enter_platform_scene(main);
    }
}

} // namespace

void init_player_defaults(uint32_t main, uint32_t data, uint16_t status_word)
{
    // The four fields describe one direction and must agree: 0x40 divided by 0x20 is code 2, and
    // the aim step is the code plus one.
    set_player_byte(main, player_direction_code, 2);
    set_player_byte(main, player_direction, 0x40);
    set_player_byte(main, player_aim_angle, 0x40);
    set_player_byte(main, player_aim_step, 3);
    set_up_player_records(status_word, main, data);
}

void set_up_player_records(uint16_t status_word, uint32_t main, uint32_t data)
{
    // The whole word is replaced, so callers add or remove bits after this routine returns or in
    // the word they pass.
    set_player_status(main, status_word);
    // The data address lies 10 bytes into the player record, whose first long is the stats
    // address. Passing the record's own address would shift every field read here.
    const uint32_t stats = bus_long(data - 10);
    set_player_long(main, player_shot_records, bus_long(data));
    set_player_long(main, player_input, bus_long(data + 4));
    set_player_long(main, player_previous_input, bus_long(data + 8));
    set_player_long(main, player_stats_record, stats);
    set_player_long(main, player_pose_records, bus_long(data + 12));
    set_player_long(main, player_pose_scripts, bus_long(data + 16));
    // Marks the stats as set up; read_player_record tests bit 7 of this byte before giving the
    // default shot limit.
    bus_write_byte(stats + stats_flags, 0x81);
    set_player_word(main, zoom_y, 64);
    set_player_word(main, zoom_x, 64);
    set_player_byte(main, player_sprite_priority, 1);
    // Makes the status byte nonzero, which is how the loops over the four blocks recognise a
    // player in play.
    set_player_byte(main, status, uint8_t(player_byte(main, status) | 0x11));
    set_player_byte(main, player_last_body_record, 5);
    set_player_word(main, player_height_offset, 0xFFDF);
    set_player_word(main, player_half_width, 8);
    set_player_byte(main, player_show_countdown, 180);
    hide_player_block(main);
    // Comes after the status is stored, since the effect's search for a free record depends on the
    // riding status.
    spawn_rider_effect_from_table(main);
}

void set_up_joining_player(uint32_t main, uint8_t player)
{
    // Each early return happens before anything is changed, so the block is untouched and the
    // player goes on waiting.
    if (!(read_work_byte(players_starting) & (1u << player)) || read_work_byte(join_hold_1061a2) != 0)
        return;
    // While mode bit 0x10 is set a player can join only if no other block is in play.
    if ((read_work_byte(scroll_mode_106118) & 0x10) && any_other_block_in_play(main))
        return;
    if ((stage() == 1 || stage() == 6) && read_work_byte(scroll_flag_1060ad) == 0 && scrolling_back() &&
        (read_work_byte(scene_flag_10611e) & 0x80))
        return;
    // Wipes the block before any field is written; the player number and the record's fields would
    // be lost if this came later.
    clear_player_block_keeping_flags(main);
    clear_join_bit(player);
    set_player_byte(main, player_number, player);
    const player_record r = read_player_record(main, player);
    // The sequence flag outranks the entry word, and the riding bit outranks the stage 3
    // placement, so the order of these tests matters.
    if (read_work_byte(sequence_flag_106157) != 0)
        enter_story(main, r);
    else if (r.entry_word & 0x0008)
        enter_riding(main, r);
    else if (stage() == 3) {
        set_player_byte(main, player_sprite_byte, 8);
        enter_placed_for_scene(main, r, uint16_t(r.entry_word | 0x8000));
    } else
        enter_walking(main, r);
}

void set_up_joining_player_after_stage(uint32_t main, uint8_t player)
{
    if (!(read_work_byte(players_starting) & (1u << player)) || read_work_byte(join_hold_1061a2) != 0)
        return;
    set_player_byte(main, player_number, player);
    const uint32_t slot = program_table_element(player_rider_slot_spawn_records, player);
    // A slot whose flags byte is 0 is marked and given 4 shots before read_player_record runs; a
    // nonzero byte leaves the slot's limit as it is.
    if (bus_read_byte(slot + stats_flags) == 0) {
        bus_write_byte(slot + stats_flags, 0x81);
        bus_write_byte(slot + stats_shot_limit, 4);
    }
    clear_join_bit(player);
    const player_record r = read_player_record(main, player);
    set_player_byte(main, player_routine, 3);
    init_player_defaults(main, r.record + 10, r.entry_word);
    place_horse_x_for_stage(main);
    set_player_word(main, player_height_offset, 0xFFDF);
    reset_player_body_pose(main);
    set_player_byte(main, player_sprite_byte, 0x20);
    set_player_status(main, uint16_t(player_status(main) | 0x8100));
    // Runs once kind, place, pose and status are in the block.
    select_auto_state(main);
    // Needed because set_up_player_records hid the block.
    show_player_block(main);
}

stage_data load_player_stage_data(uint32_t main)
{
    // Entries are 4 bytes per kind, so kind 2 has offset 8. The offset is returned too, so a
    // caller can index further tables of the same shape.
    const uint16_t offset = uint16_t(4 * kind_index(main));
    return {offset, bus_word(program_table_element(horse_goal_tables, stage()) + offset)};
}

stage_place place_player_for_stage(uint32_t main)
{
    const uint32_t base = stage() == 6 ? stage_places_stage_6 : stage_places;
    // Records are 8 bytes long, and the 32 bytes between the two tables hold kinds 0 to 3. The
    // returned address leads to the record's second half.
    const uint32_t place = base + 8u * player_byte(main, player_kind);
    const stage_place p{bus_word(place), bus_word(place + 2), place + 4};
    set_x(main, p.x);
    set_y(main, p.y);
    return p;
}

uint16_t mirror_x_for_stage_5(uint16_t x_word)
{
    if (stage() != 5)
        return x_word;
    // The script pointer is read in stage 5 alone and must point to an object by then. If that
    // object is left of column 256, places are mirrored about it: 200 becomes 312.
    const uint32_t scene = read_work_long(script_pointer_10615c);
    if (bus_word(scene + x) >= 256)
        return x_word;
    return uint16_t(512 - x_word);
}

void place_horse_x_for_stage(uint32_t main)
{
    const uint32_t table = program_table_element(horse_x_tables, stage());
    // Only the column is mirrored; the row comes straight from its own table.
    set_x(main, mirror_x_for_stage_5(bus_word(table + 2 * kind_index(main))));
    set_horse_y_for_stage(main);
}

void set_horse_y_for_stage(uint32_t main)
{
    const uint32_t table = program_table_element(horse_y_tables, stage());
    set_y(main, bus_word(table + 2 * kind_index(main)));
}

void place_mounted_player_at_rest(uint32_t main)
{
    // The value is used as a column: it is compared with x and becomes the rest position. With x
    // at 100 and a rest of 160 the speed is 2 pixels a step to the right, otherwise 2 to the left.
    const uint16_t rest = uint16_t(program_table_element(mounted_player_rest_y_by_kind, kind_index(main)));
    set_player_word(main, player_rest_position, rest);
    set_player_word(main, x_speed, rest >= player_word(main, x) ? 0x0200 : 0xFE00);
    set_player_word(main, x_accel, 0);
    set_player_word(main, y_speed, 0);
    set_player_word(main, y_accel, 0);
    set_player_word(main, player_drop_word, 0);
    set_player_byte(main, player_dropping, 0);
    // Advances the caller's state, so the state must be set before the call.
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
    set_player_byte(main, player_aim_step, 0);
    // Clears 0x4C02 and keeps the other status bits.
    set_player_status(main, uint16_t(player_status(main) & 0xB3FD));
}

void reset_player_direction(uint32_t main)
{
    // Leaves the aim step and the flip alone, unlike the full facing-right set-up in
    // init_player_defaults.
    set_player_byte(main, player_direction, 0x40);
    set_player_byte(main, player_aim_angle, 0x40);
    set_player_byte(main, player_direction_code, 2);
}

void start_player_pose_114(uint32_t main)
{
    set_player_byte(main, player_flip, 0);
    clear_speeds(main);
    start_player_pose(main, 114);
    reapply_saved_pose_blink(main);
    // Moves on from the state the caller has just set, so calling twice would skip a state.
    set_player_byte(main, player_state, uint8_t(player_byte(main, player_state) + 1));
    start_object_script(main, pose_114_part_list);
}

void start_player_auto_state_45(uint32_t main)
{
    set_player_byte(main, pose, 0);
    set_player_status(main, uint16_t(player_status(main) | 0x8000));
    // A held object comes first, then contact bit 0x0400 together with the mirrored facing bit
    // 0x20. Either ends the routine before state 45 is set, so callers cannot count on that state.
    if (player_byte(main, player_held_object_flag) != 0) {
        pose_player_for_map_contact(main);
        return;
    }
    if ((player_contact(main) & 0x0400) && (player_byte(main, status_2) & 0x20)) {
        set_player_state_28(main);
        return;
    }
    set_routine_and_state(main, 5, 45);
    set_player_byte(main, player_walks_in, 0);
}

void pose_player_for_stage_direction(uint32_t main)
{
    // Each kind has 8 bytes: direction, flip, body pose word and a long for the upper pose. The
    // code comes from the direction's top three bits, so 0xC0 gives 6.
    const uint32_t d = program_table_element(stage_direction_table_pointers, stage()) + 8 * kind_index(main);
    const uint8_t direction = bus_read_byte(d);
    set_player_byte(main, player_direction, direction);
    set_player_byte(main, player_aim_angle, direction);
    set_player_byte(main, player_direction_code, uint8_t(direction >> 5));
    set_player_byte(main, player_flip, bus_read_byte(d + 1));
    reapply_player_pose_default(main, bus_word(d + 2));
    reapply_pose_by_flag(main, bus_long(d + 4));
}
