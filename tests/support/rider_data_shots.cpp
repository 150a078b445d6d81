/*
 * Builds the program image that shot tests run on and sets up single shot records in sprite RAM.
 * Small formula functions supply the table values, so a test can call the same function to get the
 * number the image holds. Each named stream carries its own sprite code, which lets a test tell
 * from a record which stream was started. A record from put_shot runs on long_stream, which the
 * image also provides.
 */
#include "tests/support/rider_data_shots.h"

#include "runtime/src/ram_access.h"

namespace {

// The tables lie end to end: eight pose rows of 10 bytes reach 0x058FEA, and eight nudge rows of 4
// bytes reach 0x05900A.
constexpr uint32_t shot_part_poses = 0x058F9A;
constexpr uint32_t shot_part_nudges = 0x058FEA;
constexpr uint32_t shot_part_spreads = 0x05900A;

void put_stream(synthetic_program& program, uint32_t address, uint8_t duration, uint16_t code)
{
    // The code goes in high byte first, and 0xFD is -3 as a signed byte.
    put_bytes(program, address, {0x01, duration, 0xC0, 0x21, uint8_t(code >> 8), uint8_t(code), 0x02, 0xFD, 0xFF});
}

} // namespace

uint16_t shot_stream_code(uint32_t stream)
{
    // The code is 0x100 plus the list position, so launch_stream_plain, at position 11, gives
    // 0x10B.
    for (uint16_t k = 0; k < std::size(shot_streams); ++k)
        if (shot_streams[k] == stream)
            return uint16_t(0x100 + k);
    // No listed stream can get this value; long_stream carries it too.
    return 0x3FFF;
}

int16_t pose_offset(uint32_t sector, uint32_t k)
{
    const int16_t s = int16_t(sector);
    // Sector 2 gives 3, -4, -5 and 6; k must be 0 to 3.
    const int16_t values[4] = {int16_t(s + 1), int16_t(-(s + 2)), int16_t(-(s + 3)), int16_t(s + 4)};
    return values[k];
}

int16_t nudge_word(uint32_t sector, uint32_t k) { return k == 0 ? int16_t(5 + sector) : int16_t(-(1 + int16_t(sector))); }

int16_t spread_word(uint32_t row, uint32_t k) { return k == 0 ? int16_t(10 + row) : int16_t(-(20 + int16_t(row))); }

uint8_t launch_size_bits(uint32_t entry) { return uint8_t(0x10 * (entry & 3)); }

synthetic_program shot_program_data()
{
    synthetic_program program = rider_program_data();
    const uint32_t states[8] = {state_anchor, state_fly, state_wait_free, state_ride,
                                state_anchor, state_grow, state_wait_free, state_move};
    for (uint32_t k = 0; k < 8; ++k)
        put_code_entry(program, rider_shot_table, k, states[k]);
    for (uint32_t i = 0; i < 16; ++i) {
        put_word(program, launch_table_plain + 6 * i, launch_size_bits(i));
        put_long(program, launch_table_plain + 6 * i + 2, launch_stream_plain);
        put_word(program, launch_table_upgraded + 6 * i, launch_size_bits(i));
        put_long(program, launch_table_upgraded + 6 * i + 2, launch_stream_upgraded);
    }
    for (uint32_t s = 0; s < 8; ++s) {
        put_bytes(program, shot_part_poses + 10 * s, {0x10, 0x20});
        for (uint32_t k = 0; k < 4; ++k)
            put_word(program, shot_part_poses + 10 * s + 2 + 2 * k, uint16_t(pose_offset(s, k)));
        put_word(program, shot_part_nudges + 4 * s, uint16_t(nudge_word(s, 0)));
        put_word(program, shot_part_nudges + 4 * s + 2, uint16_t(nudge_word(s, 1)));
    }
    for (uint32_t j = 0; j < 33; ++j) {
        put_word(program, shot_part_spreads + 4 * j, uint16_t(spread_word(j, 0)));
        put_word(program, shot_part_spreads + 4 * j + 2, uint16_t(spread_word(j, 1)));
    }
    for (uint32_t stream : shot_streams)
        put_stream(program, stream, 3, shot_stream_code(stream));
    // The long duration keeps a shot's stream from ending within a short test.
    put_stream(program, long_stream, 200, 0x3FFF);
    // Clears both 16-byte tables, 0x059FB2 and 0x059FC2; player 1's entry must be written after
    // this.
    for (uint32_t a = placement_offsets; a < placement_offsets + 0x20; a += 2)
        put_word(program, a, 0);
    put_word(program, placement_offsets, uint16_t(placement_dx));
    put_word(program, placement_offsets + 2, uint16_t(placement_dy));
    return program;
}

void put_shot(uint32_t record, uint8_t state, uint32_t owner, int16_t x, int16_t y)
{
    // The whole 0x80-byte record is cleared first, so nothing from an earlier shot remains in
    // fields not set below.
    for (uint32_t a = record; a < record + 0x80; ++a)
        write_sprite_byte(a, 0);
    put_record_byte(record, 0x02, 0x81);
    put_record_byte(record, 0x21, 1);
    put_record_byte(record, 0x31, state);
    put_record_long(record, 0x44, owner);
    put_record_word(record, 0x50, uint16_t(x));
    put_record_word(record, 0x54, uint16_t(y));
    put_record_byte(record, 0x0F, 32);
    put_record_word(record, 0x10, 64);
    put_record_word(record, 0x14, 64);
    put_record_byte(record, 0x17, 10);
    put_record_long(record, 0x1C, long_stream);
}
