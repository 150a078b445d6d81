// The four players' status panels on the fixed layer and the continue
// countdown that they run.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

// Panel tile address of player 0-3 (row 3 of the fixed layer).
constexpr uint32_t panel_tile_address(uint32_t player) { return 0x60019C + 18 * player; }

void draw_player_panels();
void draw_player_panel(uint32_t tile_address, uint8_t player, uint32_t record);
void draw_player_join_text(uint8_t player);
void clear_panel_credit_line(uint32_t tile_address);
void draw_big_countdown_number(uint8_t value, uint32_t address);
