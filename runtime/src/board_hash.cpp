// The board state hash: what two boards that ran the same inputs from the same
// start share after a frame. Its coverage and order are fixed: the hash files
// and the multiplayer peers compare it.
#include "runtime/src/board.h"

namespace {

// 68000 ranges of work RAM the hash leaves out: scratch bytes the program
// rewrites every frame, and the 68000 stack.
constexpr uint32_t scratch_start = 0x104700, scratch_end = 0x10473C;
constexpr uint32_t stack_start = 0x104A00, stack_end = 0x104E00;

} // namespace

uint64_t board_state_hash()
{
    uint64_t hash = fnv1a_basis;
    // Work RAM in ascending 68000 order: stored reversed, so walk the store backwards.
    for (uint32_t address = work_ram_start; address < work_ram_start + work_ram_size; ++address) {
        if ((address >= scratch_start && address < scratch_end) || (address >= stack_start && address < stack_end))
            continue;
        hash = (hash ^ board.work_ram[0x3FFF - (address & 0x3FFF)]) * fnv1a_prime;
    }
    hash = fnv1a_add(hash, board.palette_ram, sizeof board.palette_ram);
    hash = fnv1a_add(hash, board.tile_ram, sizeof board.tile_ram);
    // Sprite RAM in descending 68000 order, which is its storage order.
    hash = fnv1a_add(hash, board.sprite_ram, sizeof board.sprite_ram);
    hash = fnv1a_add(hash, board.vs7320_registers, 6);
    hash = fnv1a_add(hash, board.vs7320_registers + 8, 8);
    hash = fnv1a_add(hash, board.priority_registers, sizeof board.priority_registers);
    hash = fnv1a_add(hash, board.io_ram_1c0500, sizeof board.io_ram_1c0500);
    hash = fnv1a_add(hash, board.eeprom_image, sizeof board.eeprom_image);
    return hash;
}
