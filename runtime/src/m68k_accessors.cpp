// The register cells, the accessors of 68000 memory and the stops of the
// 68000 runtime.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/assets_loader.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"

register_file_record register_file;

// Slot 0 is A7 and slot n is cell[n - 1]. The table is fixed, while the cells it points to change.
uint32_t* const register_cell_table[register_table_size] = {
    &register_file.a7,
    &register_file.cell[0], &register_file.cell[1], &register_file.cell[2], &register_file.cell[3],
    &register_file.cell[4], &register_file.cell[5], &register_file.cell[6], &register_file.cell[7],
    &register_file.cell[8], &register_file.cell[9], &register_file.cell[10], &register_file.cell[11],
    &register_file.cell[12], &register_file.cell[13], &register_file.cell[14], &register_file.cell[15],
    &register_file.cell[16], &register_file.cell[17], &register_file.cell[18], &register_file.cell[19],
    &register_file.cell[20], &register_file.cell[21],
};

namespace {

// Bytes read over the bus have no storage to point at, so they are parked here in turn; a pointer
// stays good until eight more such reads.
uint8_t byte_ring[8];
unsigned byte_ring_next = 0;

constexpr uint32_t record_buffer_size = 256;
// Copied records rotate through these in the same way: a returned record is overwritten after 32
// further copies.
uint8_t record_buffers[32][record_buffer_size];
unsigned record_buffer_next = 0;

// One list of the distinct overruns already logged, per area.
struct survey_list {
    int enabled; // -1 not looked up yet
    uint32_t count;
    uint32_t keys[256];
};
// The -1 delays the look at the environment until the first overrun.
survey_list sprite_survey = {-1, 0, {}};
survey_list work_survey = {-1, 0, {}};

// Returns true when the overrun was only logged and the program goes on.
bool survey_overrun(survey_list& list, const char* area_text, uint32_t address, uint32_t size)
{
    if (list.enabled < 0)
        list.enabled = std::getenv("DUSTMOOR_RAM_SURVEY") ? 1 : 0;
    if (!list.enabled)
        return false;
    // Callers mask the address to 24 bits, so the shift loses nothing: FF8000 with size 4 gives
    // FF800004. Sizes that differ by a multiple of 256 share a key.
    uint32_t key = (address << 8) | (size & 0xFF);
    for (uint32_t i = 0; i < list.count; ++i)
        if (list.keys[i] == key)
            return true;
    // Once the list is full, new overruns are still logged but not remembered, so they are logged
    // again each time.
    if (list.count < 256)
        list.keys[list.count++] = key;
    std::fprintf(stderr, "outside the %s: %06X size %u frame %llu, in the function %06X\n", area_text, address, size,
                 static_cast<unsigned long long>(board.frame_count), 0u);
    return true;
}

} // namespace

// Ends the process with status 3 and does not return; callers rely on that and have no path of
// their own after it.
void stop_68000(const char* text, uint32_t address, const char* suffix)
{
    std::fflush(stdout);
    std::fprintf(stderr, "68000 stopped: %s %06X%s (frame %llu, SR %04X, %u interrupts deep)\n", text,
                 address & 0xFFFFFF, suffix, static_cast<unsigned long long>(board.frame_count), register_file.sr,
                 interrupt_depth());
    std::fflush(stderr);
    std::exit(3);
}

// Asks the program assets first, then stops for a ROM address without data, then tries work RAM,
// and leaves the rest to the bus. A pointer into work RAM is live; one for a bus read is a
// snapshot.
const uint8_t* m68k_byte_pointer(uint32_t address)
{
    address &= 0xFFFFFF;
    if (const uint8_t* data = find_program_byte(address))
        return data;
    if (address < program_rom_size)
        stop_68000("the program read data at", address, ", where its assets have none");
    // Work RAM is held in reverse: offset 0 is at index 0x3FFF and offset 1 at 0x3FFE. A
    // big-endian 68000 value therefore lies little-endian in the host's array.
    if (address >= work_ram_start && address < work_ram_start + work_ram_size)
        return &board.work_ram[0x3FFF - (address & 0x3FFF)];
    uint8_t* slot = &byte_ring[byte_ring_next];
    byte_ring_next = (byte_ring_next + 1) % 8;
    *slot = bus_read_byte(address);
    return slot;
}

// Reads byte by byte from the highest, so 12 34 56 78 gives 0x12345678 and a value may straddle
// two areas.
uint32_t m68k_read_long(uint32_t address)
{
    uint32_t value = 0;
    for (uint32_t k = 0; k < 4; ++k)
        value = value << 8 | *m68k_byte_pointer(address + k);
    return value;
}

uint16_t m68k_read_word(uint32_t address)
{
    return uint16_t(*m68k_byte_pointer(address) << 8 | *m68k_byte_pointer(address + 1));
}

// Returns the n bytes in reverse order, the last one first, to match work RAM's layout. Work RAM
// is returned in place, and other areas as a copy.
const uint8_t* m68k_read_record(uint32_t address, uint32_t n)
{
    address &= 0xFFFFFF;
    // Offset 0x10 with n 4 gives index 0x3FEC, where the record's last byte lies. The 64-bit sum
    // keeps a huge n from wrapping past the test.
    if (address >= work_ram_start && uint64_t(address) + n <= work_ram_start + work_ram_size)
        return &board.work_ram[0x4000 - (address & 0x3FFF) - n];
    if (n > record_buffer_size)
        stop_68000("the program read a record longer than the runtime copies at", address, "");
    uint8_t* buffer = record_buffers[record_buffer_next];
    record_buffer_next = (record_buffer_next + 1) % 32;
    bool found = false;
    for (uint32_t k = 0; k < n;) {
        uint32_t at = (address + k) & 0xFFFFFF;
        if (at >= program_rom_size) {
            buffer[n - 1 - k] = *m68k_byte_pointer(at);
            found = true;
            ++k;
            continue;
        }
        // Program data: copy the run that one piece holds at once.
        uint32_t left = 0;
        const uint8_t* run = find_region_byte(region_program, at, &left);
        // A gap in the program data reads as 0, so a record may be partly without data.
        if (!run) {
            buffer[n - 1 - k] = 0;
            ++k;
            continue;
        }
        found = true;
        // The run stops at the end of its piece, of the record or of the ROM, whichever comes
        // first.
        for (uint32_t i = 0; i < left && k < n && at + i < program_rom_size; ++i, ++k)
            buffer[n - 1 - k] = run[i];
    }
    // No byte had data: the single-byte read is made for its stop, which names the address.
    if (!found)
        m68k_byte_pointer(address);
    return buffer;
}

// Gives the lowest host byte of a structure, which is its last 68000 byte. An overrun comes back
// from the report only when it is being surveyed.
uint8_t* work_ram_pointer(uint32_t address, uint32_t n)
{
    address &= 0xFFFFFF;
    if (address < work_ram_start || uint64_t(address) + n > work_ram_start + work_ram_size)
        report_work_ram_overrun(address, n);
    if (n > work_ram_size)
        n = work_ram_size;
    // After a surveyed overrun the index is held inside the array: offset 0x3FFE with n 4 has end
    // 2, so index 0 is used.
    uint32_t end = 0x4000 - (address & 0x3FFF);
    return &board.work_ram[end >= n ? end - n : 0];
}

void report_sprite_ram_overrun(uint32_t address, uint32_t size)
{
    address &= 0xFFFFFF;
    if (!survey_overrun(sprite_survey, "sprite RAM", address, size))
        stop_68000("an object of the sprite RAM's at", address, ", outside the sprite RAM");
}

void report_work_ram_overrun(uint32_t address, uint32_t size)
{
    address &= 0xFFFFFF;
    if (!survey_overrun(work_survey, "work RAM", address, size))
        stop_68000("a structure of the work RAM's at", address, ", outside the work RAM");
}

// Binary search for the first entry not below the address; interrupt_vector_targets must stay
// sorted by ascending address.
native_routine find_vector_target(uint32_t address)
{
    address &= 0xFFFFFF;
    int low = 0, high = vector_target_count;
    while (low < high) {
        int middle = (low + high) / 2;
        if (interrupt_vector_targets[middle].address < address)
            low = middle + 1;
        else
            high = middle;
    }
    // The count is tested first, since low may stand one past the last entry.
    if (low == vector_target_count || interrupt_vector_targets[low].address != address)
        stop_68000("no code the board runs starts at", address, "");
    return interrupt_vector_targets[low].routine;
}

void report_code_read_as_data(uint32_t address)
{
    stop_68000("the program read its code at", address, " as data");
}
