/*
 * Builds synthetic program regions as an image plus a presence map, loads them through the assets
 * loader and runs them on the program's task. The put functions all end in the vector form of
 * put_bytes, which stores the data and marks it present; load_program then hands both arrays to
 * the loader. run_program works on what was loaded: it swaps in the reset routine, starts the
 * board, enters the task and puts the vector targets back. The target table is global, so its
 * first contents are kept here for that restore.
 */
#include "tests/support/board_fixture.h"

#include <cstring>

#include "assets/assets_loader.h"
#include "runtime/src/game_program/program_tables.h"

namespace {

vector_target original_targets[vector_target_count];
bool originals_saved = false;

// Copies the table once, before the first replacement; a second copy would take in routines that a
// test had already replaced.
void save_originals()
{
    if (!originals_saved) {
        std::memcpy(original_targets, interrupt_vector_targets, sizeof original_targets);
        originals_saved = true;
    }
}

} // namespace

synthetic_program empty_program()
{
    return {std::vector<uint8_t>(program_rom_size, 0), std::vector<uint8_t>(program_rom_size, 0)};
}

void put_bytes(synthetic_program& program, uint32_t address, std::initializer_list<uint8_t> bytes)
{
    put_bytes(program, address, std::vector<uint8_t>(bytes));
}

// A byte written as 0 still counts as present, unlike one never written. Bytes that would fall
// past the region's end are dropped.
void put_bytes(synthetic_program& program, uint32_t address, const std::vector<uint8_t>& bytes)
{
    for (size_t i = 0; i < bytes.size() && address + i < program_rom_size; ++i) {
        program.image[address + i] = bytes[i];
        program.presence[address + i] = 1;
    }
}

void put_word(synthetic_program& program, uint32_t address, uint16_t value)
{
    put_bytes(program, address, {uint8_t(value >> 8), uint8_t(value)});
}

void put_long(synthetic_program& program, uint32_t address, uint32_t value)
{
    put_bytes(program, address, {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}

// Does not look at the presence map, and at() throws past the image's end.
uint16_t image_word(const synthetic_program& program, uint32_t address)
{
    return uint16_t(program.image.at(address) << 8 | program.image.at(address + 1));
}

uint32_t image_long(const synthetic_program& program, uint32_t address)
{
    return uint32_t(image_word(program, address)) << 16 | image_word(program, address + 2);
}

void put_longs(synthetic_program& program, uint32_t address, std::initializer_list<uint32_t> values)
{
    for (uint32_t value : values) {
        put_long(program, address, value);
        address += 4;
    }
}

void remove_bytes(synthetic_program& program, uint32_t address, uint32_t length)
{
    for (uint32_t i = 0; i < length && address + i < program_rom_size; ++i) {
        program.image[address + i] = 0;
        program.presence[address + i] = 0;
    }
}

synthetic_program base_program()
{
    synthetic_program program = empty_program();
    // Named tables first: the vectors and tables below overwrite what they share.
    for (const program_table_record& table : program_table_records)
        for (uint32_t k = 0; k < table.element_size; ++k)
            if (!program.presence[table.address + k])
                put_bytes(program, table.address + k, {0});
    put_long(program, 0x000000, 0x00104E00);
    put_long(program, 0x000004, 0x00001000);
    for (uint32_t level = 1; level <= 7; ++level)
        put_long(program, 0x60 + 4 * level, level == 4 ? 0x001EF2 : 0x001ED4);
    put_long(program, 0x000088, 0x001EA4);
    put_long(program, 0x00008C, 0x001EBC);
    for (uint32_t job = 0; job < 33; ++job)
        put_long(program, 0x00158E + 4 * job, job == 31 ? 0x05B024 : job == 32 ? 0x05B026 : 0x001ED4);
    // Four empty ROM chips, each expecting the sum 0 stored right after the table.
    for (uint32_t entry = 0; entry < 4; ++entry) {
        // Ten bytes a chip: the start, the block count and the address of the expected sum. Four
        // of them end at 0x001CB4, where the one shared sum lies.
        uint32_t at = 0x001C8C + 10 * entry;
        put_long(program, at, 0x000000);
        put_word(program, at + 4, 0);
        put_long(program, at + 6, 0x001CB4);
    }
    put_word(program, 0x001CB4, 0);
    return program;
}

void put_rom_chips_with_bytes(synthetic_program& program)
{
    std::vector<uint8_t> bytes(0x8000);
    for (uint32_t k = 0; k < bytes.size(); ++k)
        bytes[k] = (k & 1) ? 0x03 : (k >= 0x6000 ? 0xFF : 0x01);
    // The sums count 0x1000 bytes a block: chip 0 gives 0x1000 * 0x01 + 0x80 = 0x1080, chip 3
    // gives 0x1000 * 0xFF = 0xFF000, kept as 0xF000. A changed mark needs a changed rom_chip_sums.
    bytes[0x1FFE] = 0x81;
    bytes[0x1FFF] = 0x13;
    bytes[0x2000] = 0x41;
    bytes[0x4000] = 0x21;
    put_bytes(program, 0x0A0000, bytes);
    const uint32_t starts[4] = {0x0A0000, 0x0A0001, 0x0A2000, 0x0A6000};
    const uint16_t blocks[4] = {1, 1, 2, 1};
    for (uint32_t chip = 0; chip < 4; ++chip) {
        uint32_t at = 0x001C8C + 10 * chip;
        put_long(program, at, starts[chip]);
        put_word(program, at + 4, blocks[chip]);
        put_long(program, at + 6, rom_chip_expected(chip));
        put_word(program, rom_chip_expected(chip), rom_chip_sums[chip]);
    }
}

const char* load_program(const synthetic_program& program)
{
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    if (const char* message = begin_assets_load(assets_pack_spec, targets))
        return message;
    // A failure comes back as false here, so the text is fetched from assets_message().
    if (!add_region_runs(region_program, program.image.data(), program.presence.data()))
        return assets_message();
    return finish_assets_load();
}

// Replaces the routine in each entry with this address; an address found in no entry changes
// nothing.
void set_vector_target(uint32_t address, native_routine routine)
{
    save_originals();
    for (vector_target& target : interrupt_vector_targets)
        if (target.address == address)
            target.routine = routine;
}

void restore_vector_targets()
{
    if (originals_saved)
        std::memcpy(interrupt_vector_targets, original_targets, sizeof original_targets);
}

const char* run_program(native_routine reset_routine, board_hook probe, bool service)
{
    set_vector_target(0x001000, reset_routine);
    const char* message = start_game_program(service, false);
    // A failed start must undo the reset target too, or the next test would inherit it.
    if (message) {
        restore_vector_targets();
        return message;
    }
    board.frame_callback = probe;
    start_program_fiber();
    board.frame_callback = nullptr;
    restore_vector_targets();
    return nullptr;
}
