// The board's state: one global record that lives as long as the process.
//
// The memory areas the native 68000 routines work on, the latches of the video
// chips, the EEPROM, the input ports, the board's clock and frame counter, and
// the hooks through which the host shell, the assets and the sound board are
// connected. Everything here runs on the main thread (the 68000 program's task
// belongs to it), so nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>

// Sizes and 68000 address ranges of the memory areas.
constexpr uint32_t work_ram_start = 0x104000;
constexpr uint32_t work_ram_size = 0x4000;
constexpr uint32_t palette_ram_start = 0x140000;
constexpr uint32_t palette_ram_size = 0x1000;
constexpr uint32_t sprite_ram_start = 0x180000;
constexpr uint32_t sprite_ram_size = 0x4000;
constexpr uint32_t tile_ram_start = 0x600000;
constexpr uint32_t tile_ram_bus_size = 0x4000;   // what the bus reaches
constexpr uint32_t tile_ram_store_size = 0x6000; // the last 8 KB stay zero
constexpr uint32_t io_ram_1c0500_start = 0x1C0500;
constexpr uint32_t io_ram_1c0500_size = 0x80;
constexpr uint32_t program_rom_size = 0xC0000;
constexpr uint32_t eeprom_size = 128;

constexpr uint32_t tile_rom_size = 0x100000;
constexpr uint32_t sprite_rom_size = 0x200000;
constexpr uint32_t sound_rom_size = 0x10000;
constexpr uint32_t sample_rom_size = 0x100000;

// A frame of the board is 0x42000 cycles of the 68000's 16 MHz clock.
constexpr uint64_t frame_cycles = 0x42000;
constexpr uint64_t early_video_cycle = 0x4000;
constexpr uint64_t late_video_cycle = 0x3C000;

// The VT7310's latches: eight 4-bit banks, the readback bank byte, the
// tile-ROM readback flag and the interrupt-control byte (bit 2: vertical blank on).
struct vt7310_latch_record {
    uint8_t bank[8];
    uint8_t readback_bank;
    uint8_t tile_rom_readback;
    uint8_t interrupt_control;
};

// The ER5911's serial state.
enum eeprom_states : uint8_t {
    eeprom_idle = 0,
    eeprom_selected = 1,
    eeprom_command = 2,
    eeprom_reading = 3,
    eeprom_writing = 4,
    eeprom_busy = 5,
};

struct eeprom_serial_record {
    uint8_t chip_select;
    uint8_t clock;
    uint8_t data_in;
    uint8_t eeprom_state;
    uint8_t eeprom_write_protected;
    uint8_t first_read_rise; // the next rise in the reading state loads the byte
    uint32_t bit_count;
    uint32_t input_register;
    uint32_t address;            // the command's 9-bit address field
    uint32_t output_register;    // shifts the byte out while reading, gathers it while writing
    uint64_t eeprom_select_time; // EEPROM time of the last rise of chip select
    uint64_t eeprom_busy_until;  // EEPROM time from which the chip is ready again
};

using board_hook = void (*)();
using rom_read_hook_function = const uint8_t* (*)(uint32_t address);
using rom_miss_hook_function = void (*)(uint32_t address);
using write_observer_function = void (*)(uint32_t address, uint16_t data, uint16_t lanes);
using sound_rom_reader_function = const uint8_t* (*)(uint32_t z80_address);

struct board_record {
    // Byte-reversed: the 68000 byte at A is at offset 0x3FFF - (A & 0x3FFF).
    uint8_t work_ram[work_ram_size];
    // Straight byte order: 2048 big-endian colour words.
    uint8_t palette_ram[palette_ram_size];
    // Upper lane at k, lower lane at 0x2000 + k; 0x4000-0x5FFF stay zero.
    uint8_t tile_ram[tile_ram_store_size];
    // Byte-reversed like work RAM; 128 object records of 128 bytes.
    uint8_t sprite_ram[sprite_ram_size];
    uint8_t io_ram_1c0500[io_ram_1c0500_size];
    uint8_t eeprom_image[eeprom_size];

    vt7310_latch_record vt7310_latches;
    uint16_t sprite_buffer[1024];
    uint8_t vs7320_registers[16];
    uint8_t priority_registers[16];
    uint8_t video_bits_1c0200;
    uint8_t shadow_level;
    // Active low: [0] coins and service, [1]-[4] players 1-4, [5] the test
    // switch (nonzero released, 0 held).
    uint8_t input_ports[6];
    // [0], [1] main to sound; [2], [3] sound to main.
    uint8_t sound_latches[4];
    bool irq_pending;

    uint64_t cpu_time;
    uint64_t frame_count;
    uint64_t last_poll_time;
    uint64_t poll_idle_cycles;
    uint32_t watchdog_accesses;
    uint32_t watchdog_baseline; // the count as it stood at the last frame end

    eeprom_serial_record eeprom;

    // A straight 768 KB image of 0x000000-0x0BFFFF, read by the bus only while
    // no rom_read_hook is set; the ROM-set import fills it for its conversion.
    const uint8_t* program_rom;

    board_hook frame_callback;
    board_hook video_callback_early;
    board_hook video_callback_late;
    rom_read_hook_function rom_read_hook;
    rom_miss_hook_function rom_miss_hook;
    board_hook watchdog_hook;
    write_observer_function write_observer_hook;
    board_hook sound_catch_up_hook;
    board_hook z80_irq_hook;
    sound_rom_reader_function sound_rom_reader;
};

extern board_record board;

// The region images that the assets fill and the board reads.
extern uint8_t tile_rom[tile_rom_size];
extern uint8_t sprite_rom[sprite_rom_size];
extern uint8_t sound_rom[sound_rom_size];
extern uint8_t sample_rom[sample_rom_size];
extern uint8_t factory_eeprom[eeprom_size];

// Brings the board to the state of a board just switched on. The frame
// callback, the two video callbacks and the sound-ROM reader keep their values.
void reset_board();

// 64-bit FNV-1a over the board's state after a frame (work RAM but the
// scratch and stack areas, palette, tile store, sprite RAM, chip registers,
// I/O RAM and the EEPROM), in that order.
uint64_t board_state_hash();

// 64-bit FNV-1a, shared by every hash of the system.
constexpr uint64_t fnv1a_basis = 0xCBF29CE484222325ull;
constexpr uint64_t fnv1a_prime = 0x100000001B3ull;
// The plain definition, byte by byte: the reference of the faster forms below.
inline uint64_t fnv1a_add(uint64_t hash, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * fnv1a_prime;
    return hash;
}

// fnv1a_add over `count` zero bytes: (h ^ 0) x p is h x p, so the run is one
// multiply by the prime's power.
uint64_t fnv1a_add_zeros(uint64_t hash, uint64_t count);

// One FNV-1a chain: its hash so far and the bytes still to fold into it, in
// up to two spans (the first, then the second); or, when pixels is set, the
// red, green and blue bytes of `pixel_count` pixels 0x00RRGGBB.
struct fnv1a_chain {
    uint64_t hash;
    const uint8_t* bytes[2];
    size_t counts[2];
    const uint32_t* pixels;
    size_t pixel_count;
};
constexpr int fnv1a_max_chains = 4;

// Carries up to fnv1a_max_chains chains to their ends in one loop, so that
// their multiply chains overlap; words of zero bytes are folded. Each hash
// ends as fnv1a_add would leave it.
void fnv1a_add_chains(fnv1a_chain* chains, int count);

// The chain of board_state_hash, its bytes gathered into a buffer of its own
// (valid until the next call).
fnv1a_chain board_state_chain();

// The bytes board_state_hash covers, in its order, written to `out`
// (board_state_size bytes): for a caller that keeps them.
extern const size_t board_state_size;
void gather_board_state(uint8_t* out);
// The same bytes as spans of the board's memory, in that order: `count`
// bytes from `bytes` up, or with `reversed` from bytes[count - 1] down to
// bytes[0]; for a caller that compares them with a copy where they lie.
struct board_state_span {
    const uint8_t* bytes;
    size_t count;
    bool reversed;
};
constexpr int board_state_span_count = 11;
void board_state_spans(board_state_span spans[board_state_span_count]);
// `count` bytes from bytes[count - 1] down to bytes[0], written to `out` up.
void copy_reversed(uint8_t* out, const uint8_t* bytes, size_t count);
