// Test support: the object system's program data, laid over base_program():
// the type table, the cull rectangle, object programs and their step
// entries, the angle and velocity tables and the players' head tables.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/support/board_fixture.h"

// Program data addresses the object system reads.
constexpr uint32_t type_table_address = 0x014F98;
constexpr uint32_t cull_rectangle_address = 0x014486;
constexpr uint32_t program_table_address = 0x01B826;
constexpr uint32_t rank_wait_table_address = 0x01593D;
constexpr uint32_t angle_table_address = 0x0147FA;
constexpr uint32_t velocity_table_address = 0x014942;
constexpr uint32_t player_objects_address = 0x0146AC;
constexpr uint32_t player_slots_address = 0x01E910;

// The four player heads.
constexpr uint32_t player_heads[4] = {0x181C80, 0x181F80, 0x182280, 0x182580};

// base_program() with: the cull rectangle x -64..352, y -64..288; an angle
// table of rounded arc tangents (entry 16a + b: the angle from +y toward +x of
// the vector (a, b), 0-64); a velocity table of rounded sines and cosines
// (word 0 = 256 sin, word 1 = -256 cos); the player head tables; the rank
// wait table's first eight bytes (value 3 + rank). The type table and the
// program table stay empty but for what the test puts there.
synthetic_program object_program_data();

// The entry of a type (signed, as the object loop indexes it).
void put_type_entry(synthetic_program& program, int8_t type, uint32_t routine);
void put_cull_rectangle(synthetic_program& program, int16_t x_from, int16_t x_to, int16_t y_from, int16_t y_to);
// The angle table's entry 16a + b.
uint8_t synthetic_angle(uint32_t a, uint32_t b);
// The angle table of synthetic_angle, 256 entries. Throws std::logic_error
// when a byte of it is already written with another value (the zero that
// base_program() gives the table's first entry is entry (0, 0) itself).
void put_angle_table(synthetic_program& program);
// The velocity table's two words for an angle.
int16_t synthetic_velocity_x(uint8_t angle);
int16_t synthetic_velocity_y(uint8_t angle);
// The velocity table of synthetic_velocity_x/_y, 256 angles of two words.
void put_synthetic_velocity_table(synthetic_program& program);

// An object program: the program table's entry `index` points at `header`,
// whose base long is `base` and whose step words follow.
void put_object_program(synthetic_program& program, uint16_t index, uint32_t header, uint32_t base,
                        std::initializer_list<uint16_t> step_words);
// A step entry at `address`: the command's address, then its operand bytes.
void put_step_entry(synthetic_program& program, uint32_t address, uint32_t command,
                    std::initializer_list<uint8_t> operands = {});

// Records set up through the checked accessors of runtime/src/ram_access.h,
// by 68000 offset, so that a byte-order fault of the object code shows.
void put_record_byte(uint32_t record, uint32_t offset, uint8_t value);
void put_record_word(uint32_t record, uint32_t offset, uint16_t value);
void put_record_long(uint32_t record, uint32_t offset, uint32_t value);
uint8_t record_byte(uint32_t record, uint32_t offset);
uint16_t record_word(uint32_t record, uint32_t offset);
uint32_t record_long(uint32_t record, uint32_t offset);
// A live head: status `status`, chain length `chain`, type, program index.
void put_head(uint32_t record, uint8_t status, uint8_t chain, int8_t type, uint16_t program = 0);

// The velocity table's entry for an angle: word 0 the x component, word 1 the
// y component with the opposite sign, of a speed of 256.
void put_velocity_entry(synthetic_program& program, uint8_t angle, int16_t x, int16_t minus_y);
