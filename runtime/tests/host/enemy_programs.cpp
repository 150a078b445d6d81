/*
 * Lays out each enemy's object program in the synthetic program: step offsets first, then each
 * step's routine address with its operands behind it.
 */
#include "runtime/tests/host/enemy_programs.h"

#include "tests/support/object_data.h"

void put_walking_enemy_program(synthetic_program& program, uint16_t index, uint32_t header, uint8_t angle,
                               uint16_t speed, uint32_t command)
{
    const uint32_t base = header + 0x10;
    // Offsets count from `base` and must match the writes below.
    put_object_program(program, index, header, base, {0x00, 0x08, 0x10, 0x8000});
    put_long(program, base, 0x045702);
    put_bytes(program, base + 4, {1, angle, 0x20, 1});
    put_long(program, base + 0x08, 0x04599A);
    put_word(program, base + 0x0C, speed);
    put_long(program, base + 0x10, command);
}

void put_mode_start_enemy_program(synthetic_program& program, uint16_t index, uint32_t header, uint8_t mode,
                                  uint16_t speed, uint32_t command)
{
    const uint32_t base = header + 0x10;
    // The first step fills ten bytes, past 0x08, so the command sits at 0x10.
    put_object_program(program, index, header, base, {0x00, 0x10, 0x8000});
    put_long(program, base, 0x045736);
    // Speed goes high byte first: 0x0180 becomes 0x01, 0x80.
    put_bytes(program, base + 4, {1, 0, 0x20, mode, uint8_t(speed >> 8), uint8_t(speed)});
    put_long(program, base + 0x10, command);
}
