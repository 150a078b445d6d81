// The program tables' heap copies, the program-ROM hook with the boot ROM
// test's fill bytes, and the sound board's reader of Z80 program bytes.
#include "runtime/src/game_program/program_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/assets_loader.h"
#include "runtime/src/board.h"
#include "runtime/src/m68k_runtime.h"

rom_fill_record rom_fill_records[rom_checksum_entries];
uint8_t sound_presence_map[0x10000];

namespace {

constexpr uint32_t address_mask = 0xFFFFFF;
constexpr uint32_t max_table_bytes = 0x10000;

char table_message[512];

// The byte of the assets' program data at a 68000 address, 0 where there is none.
uint8_t program_data_byte(uint32_t address)
{
    const uint8_t* byte = find_program_byte(address & address_mask);
    return byte ? *byte : 0;
}

// How many bytes from the address on the program data holds without a gap,
// at most `limit`. The loader's pieces are taken a run at a time.
uint32_t held_run_length(uint32_t address, uint32_t limit)
{
    uint32_t count = 0;
    while (count < limit) {
        uint32_t left = 0;
        if (!find_region_byte(region_program, (address + count) & address_mask, &left) || left == 0)
            break;
        count += left < limit - count ? left : limit - count;
    }
    return count;
}

// One copy of the program data that every table's copy lies in: from the
// first table's address to the end of the furthest copy, each byte that some
// table's copy holds taken once (the tables overlap: a copy runs on for up to
// 64 KB), four zero bytes after it. The bytes stay in program order.
uint8_t* table_bytes;

void drop_table_copies()
{
    std::free(table_bytes);
    table_bytes = nullptr;
    for (program_table_record& table : program_table_records) {
        table.copy = nullptr;
        table.copy_length = 0;
    }
}

// Copies the held bytes [start, end) of the program data to `out`.
void copy_held_bytes(uint8_t* out, uint32_t start, uint32_t end)
{
    for (uint32_t done = start; done < end;) {
        uint32_t left = 0;
        const uint8_t* run = find_region_byte(region_program, done & address_mask, &left);
        if (!run || left == 0)
            break;
        uint32_t take = left < end - done ? left : end - done;
        std::memcpy(out + (done - start), run, take);
        done += take;
    }
}

// Reads from the fixed fill bytes of the boot ROM test.
const uint8_t missing_byte_below_fill = 0xFF;
const uint8_t missing_byte_above_fill = 0x00;

// The boot path runs with this SR (supervisor, mask 6); only there does the
// program sum its ROM chips.
constexpr uint16_t boot_status_register = 0x2600;

// The program region in pages of 256 bytes, so that the hook finds a byte
// without a search: a page one piece of the assets holds whole points at the
// piece's bytes; a page the assets hold none of names, for its even and its
// odd bytes, the fill record whose chip holds them all. Any other page (and
// any address past the region) takes the search through the pieces and the
// records.
constexpr uint32_t rom_page_bits = 8;
constexpr uint32_t rom_page_size = 1u << rom_page_bits;
constexpr uint32_t rom_page_count = program_rom_size >> rom_page_bits;
constexpr int8_t no_fill_record = -1;
constexpr int8_t search_records = -2;

struct rom_page {
    const uint8_t* held; // the page's first byte in the piece that holds it whole, or none
    bool absent;         // no byte of the page is held
    int8_t fill[2];      // for an absent page, by parity: a fill record, no_fill_record or search_records
};

rom_page rom_pages[rom_page_count];
bool rom_pages_made;
uint32_t rom_pages_serial; // the loader's serial the pages were made for

// The fill records that an absent page's bytes of each parity take; a
// record that covers only part of them leaves the page to the search.
void place_fill_records()
{
    for (uint32_t p = 0; p < rom_page_count; ++p) {
        rom_page& page = rom_pages[p];
        page.fill[0] = page.fill[1] = no_fill_record;
        if (!page.absent)
            continue;
        const uint32_t page_start = p << rom_page_bits;
        for (uint32_t parity = 0; parity < 2; ++parity) {
            const uint32_t first = page_start + parity, last = page_start + rom_page_size - 2 + parity;
            for (int r = 0; r < rom_checksum_entries; ++r) {
                const rom_fill_record& fill = rom_fill_records[r];
                if ((fill.start & 1) != parity || fill.start > last || fill.end <= first)
                    continue;
                page.fill[parity] = fill.start <= first && fill.end > last ? int8_t(r) : search_records;
                break;
            }
        }
    }
}

// Makes the pages from the assets' pieces as they are now.
void make_rom_pages()
{
    const assets_span* spans = nullptr;
    const uint32_t span_count = get_region_spans(region_program, &spans);
    uint32_t next_span = 0;
    for (uint32_t p = 0; p < rom_page_count; ++p) {
        const uint32_t page_start = p << rom_page_bits, page_end = page_start + rom_page_size;
        while (next_span < span_count && uint64_t(spans[next_span].start) + spans[next_span].length <= page_start)
            ++next_span;
        rom_page& page = rom_pages[p];
        page.absent = next_span == span_count || spans[next_span].start >= page_end;
        page.held = nullptr;
        uint32_t left = 0;
        if (!page.absent) {
            const uint8_t* byte = find_region_byte(region_program, page_start, &left);
            page.held = byte && left >= rom_page_size ? byte : nullptr;
        }
    }
    place_fill_records();
    rom_pages_made = true;
    rom_pages_serial = assets_load_serial();
}

void refresh_rom_pages()
{
    if (!rom_pages_made || rom_pages_serial != assets_load_serial())
        make_rom_pages();
}

// The assets' byte at a program address, through the pages where they tell.
const uint8_t* held_program_byte(uint32_t address)
{
    if (address < program_rom_size) {
        const rom_page& page = rom_pages[address >> rom_page_bits];
        if (page.held)
            return page.held + (address & (rom_page_size - 1));
        if (page.absent)
            return nullptr;
    }
    return find_program_byte(address);
}

// The assets' bytes of the page the address lies in when a piece holds the
// page whole, else none.
const uint8_t* held_page(uint64_t address)
{
    return address < program_rom_size ? rom_pages[address >> rom_page_bits].held : nullptr;
}

// The first address of the same parity past the address's page.
uint64_t past_page(uint64_t address) { return (address | (rom_page_size - 1)) + 1 + (address & 1); }

// The byte a missing address of a chip reads on the boot path.
const uint8_t* fill_byte_at(const rom_fill_record& fill, uint32_t address)
{
    if (address < fill.fill_address)
        return &missing_byte_below_fill;
    if (address == fill.fill_address)
        return &fill.fill_byte;
    return &missing_byte_above_fill;
}

// Works out one chip's fill record from its checksum entry.
bool prepare_chip_fill(uint32_t entry_address, rom_fill_record& fill)
{
    uint32_t start = m68k_read_long(entry_address) & address_mask;
    uint32_t length = m68k_read_word(entry_address + 4);
    uint32_t sum_address = m68k_read_long(entry_address + 6);
    uint16_t expected = m68k_read_word(sum_address);

    uint64_t end = uint64_t(start) + uint64_t(length) * 0x2000;
    if (end > address_mask + 1ull)
        end = address_mask + 1ull;
    fill = {start, uint32_t(end), 0, 0};

    // Pages held whole are taken a page at a time.
    uint16_t missing_sum = expected;
    for (uint64_t a = start; a < end;) {
        if (const uint8_t* page = held_page(a)) {
            const uint64_t stop = std::min<uint64_t>(end, past_page(a) - (a & 1));
            uint32_t sum = 0;
            for (; a < stop; a += 2)
                sum += page[a & (rom_page_size - 1)];
            missing_sum = uint16_t(missing_sum - sum);
            continue;
        }
        const uint8_t* byte = held_program_byte(uint32_t(a));
        if (byte)
            missing_sum = uint16_t(missing_sum - *byte);
        a += 2;
    }

    // The missing bytes read 0xFF up to the fill address: take 255 for each
    // while 255 or more is left to make up.
    uint64_t a = start;
    bool took_any = false;
    uint64_t last_taken = 0;
    while (missing_sum >= 255 && a < end) {
        if (held_page(a)) {
            a = past_page(a);
            continue;
        }
        if (!held_program_byte(uint32_t(a))) {
            missing_sum = uint16_t(missing_sum - 255);
            took_any = true;
            last_taken = a;
        }
        a += 2;
    }
    while (a < end && (held_page(a) || held_program_byte(uint32_t(a))))
        a = held_page(a) ? past_page(a) : a + 2;
    if (a < end) {
        fill.fill_address = uint32_t(a);
        fill.fill_byte = uint8_t(missing_sum);
        return true;
    }
    if (missing_sum == 0 && took_any) {
        // The sum came out exactly on the last missing byte: that byte is the
        // fill address, reading 0xFF like the ones before it, so that no
        // missing byte reads 0x00.
        fill.fill_address = uint32_t(last_taken);
        fill.fill_byte = 0xFF;
        return true;
    }
    return missing_sum == 0;
}

} // namespace

const char* load_program_tables()
{
    drop_table_copies();
    // The bytes each table's copy holds; the tables up to the first one the
    // assets lack are copied.
    static uint32_t counts[program_table_count];
    const char* message = nullptr;
    int copied = 0;
    uint64_t end = 0;
    for (; copied < program_table_count; ++copied) {
        const program_table_record& table = program_table_records[copied];
        counts[copied] = held_run_length(table.address, max_table_bytes);
        if (counts[copied] < table.element_size) {
            std::snprintf(table_message, sizeof table_message,
                          "the program's table %.60s (%06X) is in no asset", table.name,
                          unsigned(table.address));
            message = table_message;
            break;
        }
        uint64_t table_end = uint64_t(table.address) + counts[copied];
        end = table_end > end ? table_end : end;
    }
    if (copied == 0)
        return message;

    const uint32_t start = program_table_records[0].address;
    table_bytes = static_cast<uint8_t*>(std::calloc(size_t(end - start) + 4, 1));
    if (!table_bytes) {
        std::snprintf(table_message, sizeof table_message, "no memory for the program's table %.60s",
                      program_table_records[0].name);
        return table_message;
    }
    // The tables lie in ascending order: each copies only what the ones
    // before it have not.
    uint64_t copied_to = start;
    for (int i = 0; i < copied; ++i) {
        program_table_record& table = program_table_records[i];
        uint64_t table_end = uint64_t(table.address) + counts[i];
        uint64_t from = table.address > copied_to ? table.address : copied_to;
        if (from < table_end) {
            copy_held_bytes(table_bytes + (from - start), uint32_t(from), uint32_t(table_end));
            copied_to = table_end;
        }
        table.copy = table_bytes + (table.address - start);
        table.copy_length = counts[i];
    }
    return message;
}

program_table_record* find_program_table(uint32_t address)
{
    address &= address_mask;
    int low = 0;
    int high = program_table_count - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        uint32_t here = program_table_records[middle].address;
        if (here == address)
            return &program_table_records[middle];
        if (here < address)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

uint32_t program_table_field(const program_table_record& table, uint32_t index, uint32_t offset,
                             uint32_t width)
{
    uint64_t size = table.element_size;
    uint64_t element = uint64_t(index) * size;
    uint64_t whole_end = uint64_t(table.copy_length) / size * size;
    uint32_t value = 0;
    if (table.copy && element + size <= whole_end && uint64_t(offset) + width <= size) {
        const uint8_t* field = table.copy + element + offset;
        for (uint32_t k = 0; k < width; ++k)
            value = (value << 8) | field[k];
        return value;
    }
    uint32_t address = uint32_t((uint64_t(table.address) + element + offset) & address_mask);
    for (uint32_t k = 0; k < width; ++k)
        value = (value << 8) | program_data_byte(address + k);
    return value;
}

uint32_t program_table_element(const program_table_record& table, uint32_t index)
{
    uint32_t width = table.element_size <= 4 ? table.element_size : 4;
    return program_table_field(table, index, 0, width);
}

const uint8_t* program_rom_byte(uint32_t address)
{
    if (address < program_rom_size) {
        refresh_rom_pages();
        const rom_page& page = rom_pages[address >> rom_page_bits];
        if (page.held)
            return page.held + (address & (rom_page_size - 1));
        if (page.absent) {
            if (register_file.sr != boot_status_register)
                return nullptr;
            const int8_t record = page.fill[address & 1];
            if (record == no_fill_record)
                return nullptr;
            if (record != search_records)
                return fill_byte_at(rom_fill_records[record], address);
        }
    }
    if (const uint8_t* byte = find_program_byte(address & address_mask))
        return byte;
    if (register_file.sr != boot_status_register)
        return nullptr;
    for (const rom_fill_record& fill : rom_fill_records) {
        if (address < fill.start || address >= fill.end || ((address ^ fill.start) & 1))
            continue;
        return fill_byte_at(fill, address);
    }
    return nullptr;
}

bool prepare_rom_test_fixups()
{
    refresh_rom_pages();
    bool all_met = true;
    for (int i = 0; i < rom_checksum_entries; ++i) {
        if (!prepare_chip_fill(rom_checksum_table + 10 * uint32_t(i), rom_fill_records[i]))
            all_met = false;
    }
    place_fill_records();
    return all_met;
}

const uint8_t* sound_rom_byte(uint32_t z80_address)
{
    if (z80_address < sizeof sound_presence_map && sound_presence_map[z80_address])
        return &sound_rom[z80_address];
    return nullptr;
}
