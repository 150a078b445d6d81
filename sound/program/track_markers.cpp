// The track markers that the sequencers share.
#include "sound/program/sound_program_internal.h"

uint16_t fm_loop_marker(uint16_t record, uint16_t address, uint16_t start_field, uint16_t count_field)
{
    z80_cycles(52);
    if (field16(record, start_field) == 0) {
        set_field16(record, start_field, uint16_t(address + 1));
        set_field8(record, count_field, 0);
        return uint16_t(address + 1);
    }
    uint8_t count = uint8_t(field8(record, count_field) + 1);
    set_field8(record, count_field, count);
    if (count == z80_read_byte(uint16_t(address + 1))) {
        set_field16(record, start_field, 0);
        return uint16_t(address + 2);
    }
    return field16(record, start_field);
}

uint16_t fm_call_marker(uint16_t record, uint16_t address, uint16_t return_field)
{
    z80_cycles(52);
    uint16_t back = field16(record, return_field);
    if (back == 0) {
        set_field16(record, return_field, uint16_t(address + 3));
        return z80_read_word(uint16_t(address + 1));
    }
    set_field16(record, return_field, 0);
    return back;
}

uint16_t section_marker(uint16_t record, uint16_t address, uint16_t count_field, uint16_t start_field,
                        uint16_t resume_field)
{
    z80_cycles(52);
    uint8_t n = uint8_t(field8(record, count_field) + 1);
    set_field8(record, count_field, n);
    if (n == 1) {
        set_field16(record, start_field, address);
        return uint16_t(address + 1);
    }
    if ((n & 1) == 0)
        return n == 2 ? uint16_t(address + 1) : field16(record, resume_field);
    uint16_t resume = uint16_t(address + 1);
    if (z80_read_byte(resume) == 0xFE) {
        resume = uint16_t(address + 2);
        set_field8(record, count_field, 0xFF);
    }
    set_field16(record, resume_field, resume);
    return uint16_t(field16(record, start_field) + 1);
}
