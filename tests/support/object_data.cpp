/*
 * Lays synthetic object tables into a program image and sets up object records in memory.
 * object_program_data starts from base_program(), adds the cull rectangle and the angle, velocity,
 * player and rank wait tables, and returns the result for a test to extend with types, object
 * programs and step entries. Those writers work on the synthetic_program they are handed, while
 * the record helpers take none and go straight to the sprite memory accessors.
 */
#include "tests/support/object_data.h"

#include <cmath>
#include <stdexcept>

#include "runtime/src/ram_access.h"

namespace {

constexpr double pi = 3.14159265358979323846;

} // namespace

// A half turn is 128 units, so (a, 0) gives 64 and (5, 5) gives 32.
uint8_t synthetic_angle(uint32_t a, uint32_t b)
{
    // The zero vector has no direction, so its entry is fixed here instead of resting on atan2(0,
    // 0).
    if (a == 0 && b == 0)
        return 0;
    return uint8_t(std::lround(std::atan2(double(a), double(b)) * 128.0 / pi));
}

// Angle 32 gives x = 181 and y = -181; angle 64 gives 256 and 0.
int16_t synthetic_velocity_x(uint8_t angle) { return int16_t(std::lround(256.0 * std::sin(angle * pi / 128.0))); }
int16_t synthetic_velocity_y(uint8_t angle) { return int16_t(-std::lround(256.0 * std::cos(angle * pi / 128.0))); }

void put_angle_table(synthetic_program& program)
{
    for (uint32_t a = 0; a < 16; ++a)
        for (uint32_t b = 0; b < 16; ++b) {
            const uint32_t at = angle_table_address + 16 * a + b;
            // Presence is tested first, so a byte that nobody wrote is not compared; a present
            // byte with the same value passes.
            if (program.presence.at(at) && program.image.at(at) != synthetic_angle(a, b))
                throw std::logic_error("the angle table's bytes are already written with other values");
            put_bytes(program, at, {synthetic_angle(a, b)});
        }
}

void put_cull_rectangle(synthetic_program& program, int16_t x_from, int16_t x_to, int16_t y_from, int16_t y_to)
{
    put_word(program, cull_rectangle_address, uint16_t(x_from));
    put_word(program, cull_rectangle_address + 2, uint16_t(x_to));
    put_word(program, cull_rectangle_address + 4, uint16_t(y_from));
    put_word(program, cull_rectangle_address + 6, uint16_t(y_to));
}

void put_synthetic_velocity_table(synthetic_program& program)
{
    // The counter is wider than the angle because a uint8_t would wrap from 255 to 0 and never end
    // the loop.
    for (uint32_t angle = 0; angle < 256; ++angle) {
        put_word(program, velocity_table_address + 4 * angle, uint16_t(synthetic_velocity_x(uint8_t(angle))));
        put_word(program, velocity_table_address + 4 * angle + 2, uint16_t(synthetic_velocity_y(uint8_t(angle))));
    }
}

synthetic_program object_program_data()
{
    synthetic_program program = base_program();
    put_cull_rectangle(program, -64, 352, -64, 288);
    put_angle_table(program);
    put_synthetic_velocity_table(program);
    // This table has a zero long at entry 0 and the players at entries 1 to 4, whereas the slots
    // table counts the same heads from 0.
    put_long(program, player_objects_address, 0);
    for (uint32_t player = 0; player < 4; ++player) {
        put_long(program, player_objects_address + 4 * (player + 1), player_heads[player]);
        put_long(program, player_slots_address + 4 * player, player_heads[player]);
    }
    // The entries lie two bytes apart: rank 2 puts 5 at table + 4.
    for (uint32_t rank = 0; rank < 8; ++rank)
        put_bytes(program, rank_wait_table_address + 2 * rank, {uint8_t(3 + rank)});
    return program;
}

void put_type_entry(synthetic_program& program, int8_t type, uint32_t routine)
{
    // The sum is made in signed arithmetic so that negative types land before the table: type -1
    // goes to 0x014F94.
    put_long(program, uint32_t(int32_t(type_table_address) + 4 * type), routine);
}

void put_object_program(synthetic_program& program, uint16_t index, uint32_t header, uint32_t base,
                        std::initializer_list<uint16_t> step_words)
{
    put_long(program, program_table_address + 4 * index, header);
    put_long(program, header, base);
    // Step words start right after the base long, and no end word is added.
    uint32_t at = header + 4;
    for (uint16_t word : step_words) {
        put_word(program, at, word);
        at += 2;
    }
}

void put_step_entry(synthetic_program& program, uint32_t address, uint32_t command,
                    std::initializer_list<uint8_t> operands)
{
    put_long(program, address, command);
    put_bytes(program, address + 4, operands);
}

void put_record_byte(uint32_t record, uint32_t offset, uint8_t value) { write_sprite_byte(record + offset, value); }
void put_record_word(uint32_t record, uint32_t offset, uint16_t value) { write_sprite_word(record + offset, value); }
void put_record_long(uint32_t record, uint32_t offset, uint32_t value) { write_sprite_long(record + offset, value); }
uint8_t record_byte(uint32_t record, uint32_t offset) { return read_sprite_byte(record + offset); }
uint16_t record_word(uint32_t record, uint32_t offset) { return read_sprite_word(record + offset); }
uint32_t record_long(uint32_t record, uint32_t offset) { return read_sprite_long(record + offset); }

// Only these four fields are written; the rest of the record keeps what it held.
void put_head(uint32_t record, uint8_t status, uint8_t chain, int8_t type, uint16_t program)
{
    put_record_byte(record, 0x02, status);
    put_record_byte(record, 0x21, chain);
    put_record_byte(record, 0x20, uint8_t(type));
    put_record_word(record, 0x22, program);
}

void put_velocity_entry(synthetic_program& program, uint8_t angle, int16_t x, int16_t minus_y)
{
    put_word(program, velocity_table_address + 4u * angle, uint16_t(x));
    put_word(program, velocity_table_address + 4u * angle + 2, uint16_t(minus_y));
}
