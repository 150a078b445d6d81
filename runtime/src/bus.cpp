// The board's address map as the 68000 program sees it. Both functions run for
// every I/O access of the program: they decode with range tests, allocate
// nothing and call out only through the board's hooks.
#include "runtime/src/bus.h"

#include "runtime/src/board.h"
#include "runtime/src/calculation_device.h"
#include "runtime/src/eeprom_serial.h"

namespace {

constexpr uint32_t lines_per_frame_cycles = 1024; // a frame has 264 lines of 1024 cycles

// The high byte sits at the higher offset: the word at 0x104000 has its high byte at 0x3FFF and
// its low byte at 0x3FFE. The mask removes the base address, so work RAM and sprite RAM, both 16
// KB, can share this.
uint16_t reversed_word(const uint8_t* area, uint32_t address)
{
    uint32_t offset = 0x3FFE - (address & 0x3FFE);
    return uint16_t(area[offset] | area[offset + 1] << 8);
}

// A byte whose lane is not selected keeps its value.
void write_reversed_lanes(uint8_t* area, uint32_t address, uint16_t data, uint16_t lanes)
{
    uint32_t offset = 0x3FFE - (address & 0x3FFE);
    if (lanes & lane_high)
        area[offset + 1] = uint8_t(data >> 8);
    if (lanes & lane_low)
        area[offset] = uint8_t(data);
}

uint16_t straight_word(const uint8_t* area, uint32_t offset)
{
    return uint16_t(area[offset] << 8 | area[offset + 1]);
}

void write_straight_lanes(uint8_t* area, uint32_t offset, uint16_t data, uint16_t lanes)
{
    if (lanes & lane_high)
        area[offset] = uint8_t(data >> 8);
    if (lanes & lane_low)
        area[offset + 1] = uint8_t(data);
}

// Repeated polls at one moment of the program's time count as idle cycles.
void status_poll_step()
{
    uint64_t t = board.cpu_time;
    // cpu_time stays as it is; the 16 cycles only add to the time handed to the EEPROM.
    if (t == board.last_poll_time)
        board.poll_idle_cycles += 16;
    board.last_poll_time = t;
}

// A program that polls a sound latch in a loop lets the sound board run
// 1024 cycles further each time.
void latch_poll_step()
{
    uint64_t t = board.cpu_time;
    // Unlike a status poll, this moves the program's own clock. last_poll_time gets the advanced
    // value too, so the very next poll counts as a repeat again. Both kinds of poll share that
    // field.
    if (t == board.last_poll_time) {
        board.cpu_time = t + 0x400;
        board.last_poll_time = t + 0x400;
    } else {
        board.last_poll_time = t;
    }
}

uint8_t status_byte()
{
    // Comes first so that this poll's idle cycles already count in the ready test below.
    status_poll_step();
    uint64_t t = board.cpu_time;
    // Bits 4-6 always read as 1.
    uint8_t value = 0x70;
    value |= eeprom_data_out() & 1;
    // The idle cycles let a loop that waits for the EEPROM make progress while cpu_time stands
    // still.
    if (eeprom_ready(t + board.poll_idle_cycles))
        value |= 0x02;
    uint64_t line = (t % frame_cycles) / lines_per_frame_cycles;
    if (line >= 16 && line <= 239)
        value |= 0x08;
    if (board.input_ports[5])
        value |= 0x80;
    return value;
}

void count_watchdog_access()
{
    // Counted before the hook runs, so the hook sees the new total.
    ++board.watchdog_accesses;
    if (board.watchdog_hook)
        board.watchdog_hook();
}

// Needs rom_read_hook to be set; bus_read_word tests that first. An absent byte is reported to the
// miss hook and reads as 0.
uint8_t program_rom_lane(uint32_t address)
{
    const uint8_t* byte = board.rom_read_hook(address);
    if (byte)
        return *byte;
    if (board.rom_miss_hook)
        board.rom_miss_hook(address);
    return 0;
}

// Copies the first 32 bytes of every sprite record, every second word, into
// the sprite chip's display buffer.
void fill_sprite_buffer()
{
    // Record 2's word at byte 12 goes to sprite_buffer[19]. The buffer is a snapshot: later writes
    // to sprite RAM do not reach it until the next fill.
    for (uint32_t r = 0; r < 128; ++r)
        for (uint32_t n = 0; n < 8; ++n)
            board.sprite_buffer[8 * r + n] = reversed_word(board.sprite_ram, 128 * r + 4 * n);
}

void clear_sprite_buffer()
{
    // Only the first word of each record is cleared; the other seven keep their old contents.
    for (uint32_t r = 0; r < 128; ++r)
        board.sprite_buffer[8 * r] = 0;
}

// The access itself triggers the action, on a read as on a write, whatever the value.
void vs7320_action(uint32_t n)
{
    if (n == 6)
        fill_sprite_buffer();
    else if (n == 7)
        clear_sprite_buffer();
}

uint8_t vs7320_register_read(uint32_t n)
{
    if (n == 6 || n == 7) {
        vs7320_action(n);
        return 0;
    }
    if (n >= 12) {
        const uint8_t* r = board.vs7320_registers;
        // Registers 11, 8 and 9 select a group of four bytes and n picks one, with neighbours
        // swapped: register 12 reads byte 1 and 13 reads byte 0. The address has 21 bits, so it
        // stays inside the 2 MB sprite ROM.
        uint32_t address = uint32_t(r[11] & 7) << 18 | uint32_t(r[8]) << 10 | uint32_t(r[9]) << 2 | ((n ^ 1) & 3);
        return sprite_rom[address];
    }
    return 0;
}

void vs7320_register_write(uint32_t n, uint8_t value)
{
    board.vs7320_registers[n] = value;
    vs7320_action(n);
}

} // namespace

uint8_t vt7310_lane_read(uint32_t p)
{
    p &= 0x3FFF;
    const vt7310_latch_record& latches = board.vt7310_latches;
    if (!latches.tile_rom_readback)
        return board.tile_ram[p];
    // The ROM address is put together from p and the latches. For p 0x0123, readback bank 0x16,
    // bank[1] 4 and bank[5] 0, the parts are 0x123, 0x4000, 0x8000, 0x10000 and 0x40000, giving
    // 0x5C123. With 20 bits it cannot leave the tile ROM.
    uint32_t r = latches.readback_bank;
    uint32_t j = (r >> 2) & 3;
    uint32_t b = (latches.bank[j] | latches.bank[j + 4]) & 0xC;
    uint32_t address = (p & 0x1FFF) | (r & 3) << 13 | ((r >> 4) & 1) << 15 | ((r >> 2) & 3) << 16 | ((b >> 2) & 3) << 18;
    return tile_rom[address];
}

void vt7310_lane_write(uint32_t p, uint8_t value)
{
    p &= 0x3FFF;
    // Latch writes are stored as well, so reading the address back returns the byte written.
    board.tile_ram[p] = value;
    // Every latch lies above this offset in its lane, so ordinary tile writes leave early.
    if ((p & 0x1FFF) < 0x1800)
        return;
    vt7310_latch_record& latches = board.vt7310_latches;
    switch (p) {
    case 0x1D00:
        // Turning the vertical blank interrupt off also drops one that is already pending.
        if ((latches.interrupt_control & 0x04) && !(value & 0x04))
            board.irq_pending = false;
        latches.interrupt_control = value;
        break;
    case 0x1D80:
        // The upper half goes to the odd bank: 0xA3 sets bank[1] to 10 and bank[0] to 3.
        latches.bank[1] = value >> 4;
        latches.bank[0] = value & 15;
        break;
    case 0x3D80:
        latches.bank[5] = value >> 4;
        latches.bank[4] = value & 15;
        break;
    case 0x1E00:
    case 0x3E00:
        latches.readback_bank = value;
        break;
    case 0x1F00:
        latches.bank[3] = value >> 4;
        latches.bank[2] = value & 15;
        break;
    case 0x3F00:
        latches.bank[7] = value >> 4;
        latches.bank[6] = value & 15;
        break;
    default:
        break;
    }
}

// The lanes matter only for program ROM behind a hook and for tile RAM; other areas return the
// full word and the caller picks its byte.
uint16_t bus_read_word(uint32_t address, uint16_t lanes)
{
    uint32_t a = address & 0xFFFFFE;
    if (a < program_rom_size) {
        if (!board.rom_read_hook) {
            if (!board.program_rom)
                return 0xFFFF;
            return uint16_t(board.program_rom[a] << 8 | board.program_rom[a + 1]);
        }
        // Only the selected bytes are looked up, so a byte read cannot report a miss for its
        // neighbour.
        uint16_t high = (lanes & lane_high) ? program_rom_lane(a) : 0;
        uint16_t low = (lanes & lane_low) ? program_rom_lane(a + 1) : 0;
        return uint16_t(high << 8 | low);
    }
    if (a >= work_ram_start && a < work_ram_start + work_ram_size)
        return reversed_word(board.work_ram, a);
    if (a >= palette_ram_start && a < palette_ram_start + palette_ram_size)
        return straight_word(board.palette_ram, a - palette_ram_start);
    if (a >= 0x1C0000 && a < 0x1C0800) {
        if (a >= io_ram_1c0500_start && a < io_ram_1c0500_start + io_ram_1c0500_size)
            return straight_word(board.io_ram_1c0500, a - io_ram_1c0500_start);
        switch (a) {
        case 0x1C0000:
        case 0x1C0002:
        case 0x1C0004:
        case 0x1C0006:
            // 0x1C0004 gives index 3, the third player's port.
            return board.input_ports[1 + ((a - 0x1C0000) >> 1)];
        case 0x1C0100:
            return board.input_ports[0];
        case 0x1C0102:
            return status_byte();
        case 0x1C0400:
            count_watchdog_access();
            return 0xFFFF;
        default:
            return 0xFFFF;
        }
    }
    if (a == 0x1C0800)
        return calc_device_read();
    if (a >= sprite_ram_start && a < sprite_ram_start + sprite_ram_size)
        return reversed_word(board.sprite_ram, a);
    if (a >= 0x5A0000 && a < 0x5A0020) {
        // Each register pair answers at two successive words: 0x5A000C and 0x5A000E both give r =
        // 6.
        uint32_t r = ((a - 0x5A0000) >> 1) & ~1u;
        // Both registers are read whatever the lanes, the odd one first. For the pair 6 and 7 the
        // buffer is cleared and then filled, so it ends filled; the other order would blank it.
        uint8_t low = vs7320_register_read(r + 1);
        uint8_t high = vs7320_register_read(r);
        return uint16_t(high << 8 | low);
    }
    if (a >= 0x5C0600 && a < 0x5C0604) {
        // With no sound board connected the program reads a fixed 0x0080 and no time passes.
        if (!board.sound_catch_up_hook)
            return 0x0080;
        // The clock has to move before the sound board catches up, or a waiting loop would give it
        // no new time to run.
        latch_poll_step();
        board.sound_catch_up_hook();
        return board.sound_latches[a == 0x5C0600 ? 2 : 3];
    }
    if (a >= tile_ram_start && a < tile_ram_start + tile_ram_bus_size) {
        // The lanes lie 0x2000 apart in the store. Whenever the high lane is selected, a full word
        // included, only the upper byte is returned.
        uint32_t k = (a - tile_ram_start) >> 1;
        if (lanes & lane_high)
            return uint16_t(vt7310_lane_read(k) << 8);
        return vt7310_lane_read(0x2000 + k);
    }
    return 0xFFFF;
}

void bus_write_word(uint32_t address, uint16_t data, uint16_t lanes)
{
    uint32_t a = address & 0xFFFFFE;
    // Called before anything changes, and for every write, even one that no area takes.
    if (board.write_observer_hook)
        board.write_observer_hook(a, data, lanes);
    if (a >= work_ram_start && a < work_ram_start + work_ram_size) {
        write_reversed_lanes(board.work_ram, a, data, lanes);
    } else if (a >= palette_ram_start && a < palette_ram_start + palette_ram_size) {
        write_straight_lanes(board.palette_ram, a - palette_ram_start, data, lanes);
    } else if (a >= io_ram_1c0500_start && a < io_ram_1c0500_start + io_ram_1c0500_size) {
        write_straight_lanes(board.io_ram_1c0500, a - io_ram_1c0500_start, data, lanes);
    } else if (a == 0x1C0200) {
        if (lanes & lane_low) {
            eeprom_port_write(uint8_t(data));
            board.video_bits_1c0200 = uint8_t(data & 0x18);
        }
    } else if (a == 0x1C0300) {
        if (lanes & lane_low) {
            board.vt7310_latches.tile_rom_readback = (data >> 3) & 1;
            board.shadow_level = (data >> 4) & 7;
        }
    } else if (a == 0x1C0400) {
        count_watchdog_access();
    } else if (a == 0x1C0802) {
        calc_device_renumber_sprites();
    } else if (a >= sprite_ram_start && a < sprite_ram_start + sprite_ram_size) {
        write_reversed_lanes(board.sprite_ram, a, data, lanes);
    } else if (a >= 0x5A0000 && a < 0x5A0020) {
        uint32_t r = ((a - 0x5A0000) >> 1) & ~1u;
        // Here the high register goes first and unselected ones are untouched, so a full word to
        // the pair 6 and 7 fills the buffer and then clears its first words.
        if (lanes & lane_high)
            vs7320_register_write(r, uint8_t(data >> 8));
        if (lanes & lane_low)
            vs7320_register_write(r + 1, uint8_t(data));
    } else if (a >= 0x5C0600 && a < 0x5C0604) {
        if (lanes & lane_low) {
            // The sound board first runs up to the present with the old latch value; storing first
            // would show it the new byte too early.
            if (board.sound_catch_up_hook)
                board.sound_catch_up_hook();
            board.sound_latches[(a - 0x5C0600) >> 1] = uint8_t(data);
        }
    } else if (a == 0x5C0604) {
        if (lanes & lane_low) {
            // Brings the sound board up to date so that the interrupt arrives at the right moment
            // in its time.
            if (board.sound_catch_up_hook)
                board.sound_catch_up_hook();
            if (board.z80_irq_hook)
                board.z80_irq_hook();
        }
    } else if (a >= 0x5C0700 && a < 0x5C0720) {
        // Six bits are kept, one register per word: 0x5C0706 is register 3.
        if (lanes & lane_low)
            board.priority_registers[(a >> 1) & 15] = data & 0x3F;
    } else if (a >= tile_ram_start && a < tile_ram_start + tile_ram_bus_size) {
        uint32_t k = (a - tile_ram_start) >> 1;
        if (lanes & lane_high)
            vt7310_lane_write(k, uint8_t(data >> 8));
        else
            vt7310_lane_write(0x2000 + k, uint8_t(data));
    }
}

uint8_t bus_read_byte(uint32_t address)
{
    uint16_t lanes = byte_lane(address);
    uint16_t word = bus_read_word(address, lanes);
    return uint8_t(lanes == lane_low ? word : word >> 8);
}

void bus_write_byte(uint32_t address, uint8_t value)
{
    uint16_t lanes = byte_lane(address);
    // The value fills both halves, so the selected lane finds it at even and odd addresses alike.
    bus_write_word(address, uint16_t(value << 8 | value), lanes);
}
