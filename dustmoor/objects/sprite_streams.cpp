/*
 * Plays sprite streams into object records and builds the objects that accompany a rider: aim
 * sprites, a timed effect and a short-lived part. A search first finds unused records, then the
 * attaching code steps a stream into them, places them and writes a non-zero status. The searches
 * reserve nothing, since a record counts as free until that status is written, so a result must be
 * checked for none and used before searching again. Status, pose and aim fields of the rider's
 * head choose the tables throughout.
 */
#include "dustmoor/objects/sprite_streams.h"

#include "dustmoor/memory/player_block.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/stream_operations.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// Fields of the records that run sprite streams or are attached to a rider.
constexpr uint32_t attached_tag = 0x23;
// Kept in the attached record: its distance from the sprite position of the record it follows.
constexpr uint32_t attached_dx = 0x40, attached_dy = 0x42;
constexpr uint32_t attached_owner = 0x44;
constexpr uint32_t attached_word_4a = 0x4A;
constexpr uint32_t effect_timer = 0x30;
constexpr uint32_t default_shape = 0x38;
// In the head's own records a non-zero byte here marks the one to follow.
constexpr uint32_t follow_countdown = 0x74;
constexpr uint32_t part_kind = frame_number; // +0x1A: the kind of a rider's part object

constexpr uint8_t stream_ended = 0xFF;
// An entry's first byte is its marker: 0xFF ends the stream, and 0x80 jumps to the long at +2.
// Other entries take 8 bytes: +1 countdown, +2 control bits, +3 colour and shape, +6 and +7 the
// signed offsets.
constexpr uint8_t jump_entry = 0x80, end_entry = 0xFF;

// The head's second record (its aim byte +0x4C and offset index +0x7F).
uint32_t second_record(uint32_t head) { return head + player_auxiliary_record; }
// Fields of the block's second record, by their offset from the block.
uint8_t block_byte(uint32_t head, uint32_t offset) { return read_sprite_byte(head + offset); }
uint8_t aim_of(uint32_t head) { return block_byte(head, player_aim_angle); }
// The low byte of the big-endian status word, so masks used here match those used on the whole
// word.
uint8_t stance_bits(uint32_t head) { return object_byte(head, player_status_word + 1); }
bool mirrors_vertical_aims(uint32_t head)
{
    // Only the exact aims 0 and 128 qualify; there the flip bit decides the side.
    uint8_t aim = aim_of(head);
    return (aim == 0 || aim == 128) && (object_byte(head, player_flip) & 0x10);
}

void set_zooms(uint32_t record, uint16_t zoom)
{
    set_object_word(record, zoom_y, zoom);
    set_object_word(record, zoom_x, zoom);
}

// The fields that an attached record and its partner share.
void set_up_attached_fields(uint32_t record, uint32_t head)
{
    // The frame layout treats zoom index 32 as unscaled.
    set_object_byte(record, zoom_index, 32);
    set_zooms(record, 64);
    set_object_word(record, x_speed, 0);
    set_object_word(record, y_speed, 0);
    set_object_byte(record, kind, 1);
    set_object_byte(record, draw_layer, 64);
    set_object_word(record, box_half_width, 8);
    set_object_word(record, box_half_height, 8);
    set_object_byte(record, default_shape, 1);
    set_object_long(record, attached_owner, head);
}

// The record whose sprite position an attached record follows.
uint32_t followed_record(uint32_t head)
{
    uint16_t status_word = object_word(head, player_status_word);
    // With bit 0 set and bit 3 clear the choice depends on the rider's kind alone. Otherwise the
    // first record with a running countdown is taken, starting with the head, and the head is the
    // fallback.
    if ((status_word & 0x0001) && !(status_word & 0x0008))
        return object_byte(head, player_kind) == 1 ? second_record(head) : head;
    for (uint32_t distance = 0; distance < 0x300; distance += object_record_size)
        if (object_byte(head + distance, follow_countdown) != 0)
            return head + distance;
    return head;
}

} // namespace

void step_sprite_stream(uint32_t record, uint32_t address)
{
    // Jumps are followed within the same call until an entry with a picture, or the end, is
    // reached.
    for (int jumps = 0;;) {
        uint8_t marker = stream_byte(address);
        if (marker == end_entry) {
            // Address and countdown stay as they were, so the record keeps its last picture and
            // only the control byte tells that the stream is over.
            set_object_byte(record, stream_control, stream_ended);
            return;
        }
        if (marker == jump_entry) {
            address = stream_long(address + 2);
            // A stream that jumps in a circle would never leave this loop. At the limit the
            // address is saved with a countdown of 1, and stepping can go on from there later.
            if (++jumps == sprite_stream_jump_limit) {
                set_object_long(record, stream_address, address);
                set_object_byte(record, stream_countdown, 1);
                return;
            }
            continue;
        }
        set_object_byte(record, stream_countdown, stream_byte(address + 1));
        uint8_t bits = stream_byte(address + 2);
        uint8_t control = object_byte(record, sprite_control);
        // Bits 0x40 and 0x80 of the entry keep the record's own control bits 0x10 and 0x20. Entry
        // bits 0x42 on control 0x35 give 0x02 | 0x10 = 0x12.
        uint8_t kept = uint8_t(((bits & 0x40) ? (control & 0x10) : 0) | ((bits & 0x80) ? (control & 0x20) : 0));
        set_object_byte(record, sprite_control, uint8_t((bits & 0x3F) | kept));
        // The call needs a place for flags, but the result is not used here.
        uint16_t flags = 0;
        set_part_colour_and_shape(record, record, &flags, address + 3);
        // The offsets are signed bytes widened to words: 0xFE becomes 0xFFFE, which is -2.
        set_object_word(record, stream_offset_x, uint16_t(int16_t(int8_t(stream_byte(address + 6)))));
        set_object_word(record, stream_offset_y, uint16_t(int16_t(int8_t(stream_byte(address + 7)))));
        set_object_long(record, stream_address, address + 8);
        set_object_byte(record, stream_control, 0);
        return;
    }
}

record_search find_free_rider_sprite_record(uint32_t head)
{
    uint32_t window = object_long(head, player_shot_records);
    // Any stance but 1 needs two neighbouring records for each sprite.
    bool pairs = object_byte(head, player_stance) != 1;
    uint32_t last = pairs ? 6 : 7; // the window holds last + 1 records
    auto free_at = [window](uint32_t i) { return object_byte(window + object_record_size * i, status) == 0; };
    // The first free record from `from` on; a pair's second record must be
    // free too (a pair on the window's last record ends one beyond it), and
    // the pair is given by its second record.
    auto search = [&](uint32_t from, uint32_t* found) {
        for (uint32_t i = from; i <= last; ++i) {
            if (!free_at(i))
                continue;
            if (pairs) {
                // A free record with a used neighbour ends the search as a failure; later pairs
                // are not tried.
                if (!free_at(i + 1))
                    return false;
                ++i;
            }
            *found = i;
            return true;
        }
        return false;
    };
    uint32_t first = 0, second = 0;
    if (!search(0, &first))
        return {0, 0, true};
    // A second sprite is wanted only with pose flag 0x02; without it the second address is 0.
    if ((object_byte(head, player_pose_flags) & 0x02) == 0)
        return {window + object_record_size * first, 0, false};
    // For pairs, first is already the pair's second record, so first + 1 begins the next pair: a
    // first pair 0-1 gives 1, and the search goes on from 2. If the second sprite finds no room,
    // the first is given up too.
    if (!search(first + 1, &second))
        return {0, 0, true};
    return {window + object_record_size * first, window + object_record_size * second, false};
}

bool stream_count_reached(uint32_t head)
{
    // Pose flag 0x02 counts as one more shot: with 2 in flight and a limit of 3, the limit is
    // reached.
    uint32_t count = object_byte(head, player_shots_in_flight) + ((object_byte(head, player_pose_flags) >> 1) & 1);
    return count >= object_byte(head, player_shot_limit);
}

void select_rider_body_stream(uint32_t head, uint32_t record, uint32_t second)
{
    // Stance bit 0x10 is tested first, so pose flag 0x02 has no effect while it is set.
    if (stance_bits(head) & 0x10) {
        attach_rider_aim_sprite(0, 0, head, aim_stream_table_067364, attached_frame_table_067fc6, record);
    } else if (object_byte(head, player_pose_flags) & 0x02) {
        attach_rider_aim_sprite(0, 0, head, aim_stream_table_067364, attached_frame_table_067d36, record);
        // With status bits 0 and 3 both set, the second record stays unused.
        if ((object_word(head, player_status_word) & 0x0009) != 0x0009)
            attach_rider_aim_sprite_turned(2, head, second);
    } else {
        attach_rider_aim_sprite(0, 0, head, aim_stream_table_067364, attached_frame_table_067aa6, record);
    }
}

uint32_t attach_rider_aim_sprite(uint8_t angle_offset, uint8_t tag, uint32_t head, uint32_t aim_table,
                                 uint32_t frame_table, uint32_t record)
{
    bool two_records = object_byte(head, player_stance) == 2;
    // A pair is handed over by its second record, as find_free_rider_sprite_record returns it, so
    // the main record is the one before.
    uint32_t target = two_records ? record - object_record_size : record;
    uint8_t aim = aim_of(head);
    set_object_byte(target, contact, 0x80);
    set_object_byte(target, attached_tag, tag);
    set_object_byte(target, angle, uint8_t(angle_offset + aim));
    // Rounds the aim to the nearest of eight directions and gives the offset of a long: aim 40
    // gives 4, the second entry, and aim 250 wraps round to 0.
    uint32_t sector = ((uint32_t(aim) >> 3) + 2) & 0x1C;
    step_sprite_stream(target, m68k_read_long(aim_table + sector));
    set_object_word(head, sprite_offset_x, object_word(head, stream_offset_x));
    set_object_word(head, sprite_offset_y, object_word(head, stream_offset_y));
    uint32_t followed = followed_record(head);

    // v runs 0-8: aims 240-255 give 8, the sector of aims 0-15 but an entry of its own.
    int32_t v = int32_t(((uint32_t(aim) >> 3) + 2) >> 2);
    set_object_byte(target, sub_frame_index, uint8_t(v));
    int32_t entry_index = v;
    if (stance_bits(head) & 0x01) {
        // With stance bit 0x01, v = 2 to 6 use entries 8 to 12, v = 7 and 8 use 5 and 6, and v = 0
        // and 1 use -2 and -1.
        entry_index = v - 2;
        if (entry_index >= 0 && entry_index <= 4)
            entry_index += 8;
    }
    uint32_t kinds = (stance_bits(head) & 0x08) ? frame_table + 0x148 : frame_table;
    int32_t rider_kind = int8_t(object_byte(head, player_kind));
    uint32_t entries = m68k_read_long(kinds + uint32_t(4 * rider_kind));
    // Entries are 6 bytes: words dx and dy, then a byte of control bits. A negative index still
    // lands correctly because the unsigned sum wraps.
    uint32_t entry = entries + uint32_t(6 * entry_index); // signed: entries below the table
    int16_t dx = int16_t(m68k_read_word(entry));
    int16_t dy = int16_t(m68k_read_word(entry + 2));
    uint8_t sprite_bits = *m68k_byte_pointer(entry + 4);
    if (mirrors_vertical_aims(head)) {
        dx = int16_t(-dx);
        // The picture is flipped along with the negated dx; the frame layout toggles the same bit
        // for a head that faces left.
        sprite_bits ^= 0x10;
    }

    set_object_word(target, attached_dx, uint16_t(dx));
    set_object_word(target, attached_dy, uint16_t(dy));
    // The position goes into the high word of the long, which clears the fraction below it.
    set_object_long(target, x, uint32_t(uint16_t(object_word(followed, sprite_x) + dx)) << 16);
    set_object_long(target, y, uint32_t(uint16_t(object_word(followed, sprite_y) + dy)) << 16);
    // Must follow step_sprite_stream, which rewrites the control byte.
    set_object_byte(target, sprite_control, uint8_t(object_byte(target, sprite_control) | sprite_bits));
    set_object_byte(target, type_state, 0);
    bool riding = stance_bits(head) & 0x08;
    set_object_byte(target, status, riding ? 0x81 : 0x91);
    set_object_long(target, attack_record, 0);
    set_object_word(target, attached_word_4a, uint16_t(object_word(target, attached_word_4a) | 0xFFFC));
    set_up_attached_fields(target, head);
    set_object_word(target, follow_countdown, (object_byte(head, player_pose_flags) & 0x01) ? 0x7C0 : 0x600);

    if (two_records) {
        uint32_t partner = target + object_record_size;
        set_object_byte(target, type, 2);
        set_object_byte(target, chain_length, 2);
        // Both records of a pair count as in flight, against one for a single sprite.
        set_object_byte(head, player_shots_in_flight, uint8_t(object_byte(head, player_shots_in_flight) + 2));
        set_object_byte(target, type_state, uint8_t(object_byte(target, type_state) + 4));
        set_object_byte(partner, attached_tag, uint8_t(object_byte(target, attached_tag) + 1));
        set_object_byte(partner, type_state, 0);
        // The partner gets the main record's status without bit 7: 0x81 becomes 0x01 and 0x91
        // becomes 0x11.
        set_object_byte(partner, status, uint8_t(object_byte(target, status) & 0x7F));
        set_up_attached_fields(partner, head);
        set_object_byte(partner, program_index, 1);
        set_object_byte(partner, type, 2);
        set_object_byte(partner, chain_length, 0);
        set_object_word(partner, sprite_offset_x, 0);
        set_object_word(partner, sprite_offset_y, 0);
        set_object_byte(partner, angle, object_byte(target, angle));
    } else {
        set_object_byte(target, chain_length, 1);
        set_object_byte(head, player_shots_in_flight, uint8_t(object_byte(head, player_shots_in_flight) + 1));
    }
    // For a pair this is the main record, not the one passed in.
    return target;
}

void attach_rider_aim_sprite_turned(uint8_t tag, uint32_t head, uint32_t record)
{
    // The turn is 16 steps either way, 240 standing for -16: aim 64 is stored as 48 and aim 200 as
    // 216.
    uint8_t offset = aim_of(head) > 143 ? 16 : 240;
    if (mirrors_vertical_aims(head))
        offset = uint8_t(-offset);
    uint32_t aim_table = aim_stream_table_067384;
    if (object_byte(head, player_stance) == 2) {
        aim_table = aim_stream_table_067364;
        offset = 0;
    }
    // The offset changes only the stored angle; stream and placement are still chosen by the
    // unturned aim.
    uint32_t target = attach_rider_aim_sprite(offset, tag, head, aim_table, attached_frame_table_068096, record);
    // For kinds 0 and 1 the values just set by attach_rider_aim_sprite are overridden, so this
    // must come after it.
    if (object_byte(head, player_kind) <= 1) {
        set_object_byte(target, status, 1);
        set_object_byte(target, type_state, uint8_t(object_byte(target, type_state) + 3));
        set_object_byte(target, effect_timer, 2);
        set_object_byte(target, contact, 0);
    }
}

bool remove_part5_at_stream_mark(uint32_t head)
{
    uint32_t sixth = head + 0x280;
    uint8_t frame = object_byte(sixth, part_kind);
    if (frame == 5 && object_byte(sixth, status) != 0) {
        set_object_byte(sixth, part_kind, 0);
        set_object_byte(sixth, status, 0);
        set_object_byte(sixth, status_2, 0);
    }
    // Uses the frame read before the removal, so a call that removes the part returns false, as do
    // higher frames.
    return frame < 5;
}

record_search find_free_record_downward(uint32_t head)
{
    // Begins at the eighth record and works down, while find_free_rider_sprite_record fills the
    // same window from the bottom.
    uint32_t top = object_long(head, player_shot_records) + 0x380;
    for (uint32_t i = 0; i < 8; ++i) {
        uint32_t record = top - object_record_size * i;
        if (object_byte(record, status) == 0)
            return {record, 0, false};
    }
    return {0, 0, true};
}

void start_rider_effect_object(uint32_t head, uint32_t record)
{
    // Clearing comes first because the stream step and the writes below set only some fields.
    clear_object_record(record);
    // Four streams for each player, one for each kind: player 2 with kind 3 gives index 11. The
    // masks keep the index within 0-15.
    uint32_t index = 4 * (block_byte(head, player_number) & 3u) + (object_byte(head, player_kind) & 3u);
    step_sprite_stream(record, program_table_element(sprite_stream_table_0673a4, index));
    place_at_offset_059fb2(head, record);
    set_object_byte(record, status, 0x91);
    set_object_byte(record, zoom_index, 32);
    set_zooms(record, 64);
    set_object_byte(record, part_kind, 5);
    set_object_byte(record, chain_length, 1);
    set_object_byte(record, draw_layer, 64);
    set_object_word(record, effect_timer, 120);
    set_object_long(record, attached_owner, head);
    set_object_byte(record, status_2, uint8_t(object_byte(record, status_2) & 0x7F));
}

void place_at_offset_059fb2(uint32_t head, uint32_t record)
{
    uint32_t table = (stance_bits(head) & 0x08) ? placement_offsets_059fc2 : placement_offsets_059fb2;
    // Entries hold a word for x and one for y, so player 2 reads at +8. The number is not masked
    // here and must be within the table.
    uint32_t entry = table + 4 * uint32_t(block_byte(head, player_number));
    set_object_word(record, x, uint16_t(object_word(head, x) + m68k_read_word(entry)));
    set_object_word(record, y, uint16_t(object_word(head, y) + m68k_read_word(entry + 2)));
}

void spawn_rider_effect_0678e2(uint32_t head)
{
    record_search spare = find_free_player_part(head);
    // With no free part the effect is simply left out.
    if (spare.none)
        return;
    uint32_t part = spare.record;
    clear_object_record(part);
    step_sprite_stream(part, rider_effect_stream_0678e2);
    set_object_word(part, x, object_word(head, x));
    set_object_word(part, y, uint16_t(object_word(head, y) - 22));
    set_object_byte(part, status, 0x91);
    set_zooms(part, 64);
    set_object_byte(part, part_kind, 10);
    set_object_byte(part, chain_length, 1);
    // The layer comes from the head's own sprite byte, where the other attached objects use a
    // fixed 64.
    set_object_byte(part, draw_layer, object_byte(head, player_sprite_byte));
}
