/*
 * Builds the riders' body and entry data in layers: rider_body_program() points each pose and
 * script number at a shared default, then adds player records, entry tables and part streams. The
 * public put_ functions work on the image it returns, writing a record into a fixed slot and
 * redirecting one table pointer to it. They must therefore run after it, since its default loops
 * would overwrite their pointers. The slots sit close together, so the size limits keep neighbours
 * intact.
 */
#include "tests/support/rider_data_bodies.h"

#include <cassert>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/player_shots.h"
#include "tests/support/object_data_animation.h"

void put_pose(synthetic_program& program, uint16_t n, const std::vector<pose_part>& parts, int count_word)
{
    // Ten parts take 2 + 6 * 10 = 62 bytes of the 0x40-byte slot; the pose table has 512 entries.
    assert(parts.size() <= 10 && n < 512);
    const uint32_t at = body_pose_at(n);
    // Any count_word from 0 up replaces the derived count, so a test can store one that disagrees
    // with the parts. With no parts and no override the word becomes 0xFFFF.
    put_word(program, at, uint16_t(count_word >= 0 ? count_word : int(parts.size()) - 1));
    for (size_t k = 0; k < parts.size(); ++k) {
        const pose_part& p = parts[k];
        put_bytes(program, at + 2 + 6 * uint32_t(k),
                  {p.flags, p.colour, uint8_t(p.code >> 8), uint8_t(p.code), uint8_t(p.dx), uint8_t(p.dy)});
    }
    put_long(program, body_pose_table + 4 * n, at);
}

std::vector<pose_part> plain_parts(uint32_t count, uint16_t base)
{
    std::vector<pose_part> parts;
    // With count 3 and base 0x200 the parts are (0x200, 0, 0), (0x201, 1, -1) and (0x202, 2, -2),
    // so each can be told apart by code and by offset.
    for (uint32_t k = 0; k < count; ++k)
        parts.push_back({0x05, 0x03, uint16_t(base + k), int8_t(k), int8_t(-int(k))});
    return parts;
}

void put_pose_script(synthetic_program& program, uint8_t s, const std::vector<script_entry>& entries)
{
    uint32_t at = body_script_at(s);
    for (const script_entry& e : entries) {
        put_bytes(program, at, {uint8_t(e.pose >> 8), uint8_t(e.pose), e.command, e.hold});
        at += 4;
        // The target is a full program address, not an entry number; body_script_at(s) makes the
        // script loop to its start.
        if (e.hold & 0x40) {
            put_long(program, at, e.jump);
            at += 4;
        }
    }
    // A plain entry takes 4 bytes and a jump entry 8, so a slot holds eight plain entries or four
    // jumps. The next script starts right behind it.
    assert(at <= body_script_at(s) + 0x20);
    put_long(program, body_script_table + 4 * s, body_script_at(s));
}

void put_player_record(synthetic_program& program, uint32_t n, const player_record_data& data)
{
    const uint32_t at = player_record_of(n);
    // The list entry leads to the record, whose fields are packed without padding: the longs from
    // + 10 on are not 4-byte aligned, and the last ends at + 30 of the 0x20 bytes.
    put_long(program, 0x06797E + 4 * n, at);
    put_long(program, at, player_stats_of(n));
    put_word(program, at + 4, data.entry_offset);
    put_word(program, at + 6, data.entry_height);
    put_bytes(program, at + 8, {data.kind, data.stance});
    put_long(program, at + 10, player_shot_record(n));
    put_long(program, at + 14, latched_inputs + n);
    put_long(program, at + 18, previous_inputs + n);
    put_long(program, at + 22, body_pose_table);
    put_long(program, at + 26, body_script_table);
}

void put_stage_entry_word(synthetic_program& program, uint8_t stage, uint16_t word)
{
    // The words of stages 0-7 end at 0x06797E, where the player record list begins, so stage must
    // stay below 8.
    put_word(program, 0x06796E + 2 * stage, word);
}

namespace {

constexpr uint32_t entry_tables = 0x0B0D00; // the tables the entry tables point to

void put_entry_tables(synthetic_program& program)
{
    for (uint32_t s = 0; s < 8; ++s) {
        // Each stage owns 0x40 bytes, filled exactly: 8 for horse x, 8 for horse y, 0x10 for goals
        // and 0x20 for direction records. Eight stages end at 0x0B0F00, below the scripts at
        // 0x0B1000.
        const uint32_t horse_x = entry_tables + 0x40 * s, horse_y = horse_x + 8, goal = horse_x + 0x10,
                       direction = horse_x + 0x20;
        put_long(program, 0x05866C + 4 * s, horse_x);
        put_long(program, 0x067A76 + 4 * s, horse_y);
        put_long(program, 0x067A16 + 4 * s, goal);
        put_long(program, 0x06831E + 4 * s, direction);
        for (uint32_t k = 0; k < 4; ++k) {
            put_word(program, horse_x + 2 * k, horse_x_of(s, k));
            put_word(program, horse_y + 2 * k, horse_y_of(s, k));
            put_word(program, goal + 4 * k, horse_goal_of(s, k));
            put_word(program, goal + 4 * k + 2, 0xEEEE);
            put_bytes(program, direction + 8 * k, {direction_angle_of(k), 0x10});
            put_word(program, direction + 8 * k + 2, uint16_t(40 + k));
            put_word(program, direction + 8 * k + 4, uint16_t(80 + k));
            put_word(program, direction + 8 * k + 6, uint16_t(60 + k));
        }
        put_stage_entry_word(program, uint8_t(s), 0);
    }
    for (uint32_t k = 0; k < 4; ++k) {
        // x and y alternate in one table of 4 bytes a kind; its four entries end at 0x067A16,
        // where the goal list starts.
        put_word(program, 0x067A06 + 4 * k, mounted_x_of(k));
        put_word(program, 0x067A08 + 4 * k, mounted_y_of(k));
        put_word(program, 0x057D6A + 2 * k, story_goal_x_of(k));
        put_word(program, 0x0682D6 + 2 * k, rest_x_of(k));
        put_word(program, 0x0586B4 + 2 * k, spawn_x_of(k));
        put_long(program, 0x04FF14 + 4 * k, slot_record_of(k));
    }
    for (uint32_t kind = 0; kind < 4; ++kind) {
        put_word(program, 0x0682DE + 8 * kind, place_x_of(false, kind));
        put_word(program, 0x0682DE + 8 * kind + 2, place_y_of(false, kind));
        // The second half of each 8-byte record is left zero, so these records carry a start place
        // but no goal.
        put_long(program, 0x0682DE + 8 * kind + 4, 0);
        put_word(program, 0x0682FE + 8 * kind, place_x_of(true, kind));
        put_word(program, 0x0682FE + 8 * kind + 2, place_y_of(true, kind));
        put_long(program, 0x0682FE + 8 * kind + 4, 0);
    }
    std::vector<uint8_t> offsets;
    // The byte wraps over the 0x110 entries: entry 0 is -8, entry 8 is 0, entry 135 is 127 and
    // entry 136 is -128.
    for (uint32_t i = 0; i < 0x110; ++i)
        offsets.push_back(uint8_t(set_piece_offset_of(i)));
    put_bytes(program, 0x04F8EE, offsets);
    for (uint32_t e = 0; e < 11; ++e) {
        put_word(program, pose_offset_table + 4 * e, uint16_t(e + 1));
        put_word(program, pose_offset_table + 4 * e + 2, uint16_t(-int(e + 1)));
    }
}

void put_part_streams(synthetic_program& program)
{
    // The code names the stream that was started: 0x067598, at place 4, shows sprite code 0x104.
    for (uint32_t i = 0; i < std::size(rider_part_streams); ++i)
        put_bytes(program, rider_part_streams[i], sprite_frame(9, 0x05, 0x02, uint16_t(0x100 + i), 0, 0));
    // The entry effect: stream table 0x0673A4 and its placing offsets.
    for (uint32_t k = 0; k < 16; ++k)
        put_long(program, 0x0673A4 + 4 * k, rider_part_streams[0]);
    put_bytes(program, 0x059FB2, std::vector<uint8_t>(32, 0));
}

} // namespace

synthetic_program rider_body_program()
{
    synthetic_program program = rider_program_data();
    // A count word of 0 means one part, so the record is 8 bytes long and the default script can
    // follow at + 8.
    put_word(program, body_default_pose, 0);
    put_bytes(program, body_default_pose + 2, {0x00, 0x00, uint8_t(default_pose_code >> 8), uint8_t(default_pose_code), 0, 0});
    for (uint32_t n = 0; n < 512; ++n)
        put_long(program, body_pose_table + 4 * n, body_default_pose);
    put_bytes(program, body_default_pose + 8, {0x00, 0x00, 0x00, 0x00}); // the default script: pose 0, held
    for (uint32_t s = 0; s < 256; ++s)
        put_long(program, body_script_table + 4 * s, body_default_pose + 8);
    // Player 3, for example, gets entry offset 48, height 24 and kind 3, so a value read from the
    // wrong player's record shows.
    for (uint32_t n = 0; n < 4; ++n)
        put_player_record(program, n, {uint16_t(16 * n), uint16_t(8 * n), uint8_t(n), 0});
    put_entry_tables(program);
    put_part_streams(program);
    return program;
}
