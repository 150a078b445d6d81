// Coins, service presses, the coin counters and new button presses.
#pragma once

#include <cstdint>

void credit_coin(uint32_t player);    // player 0-3
void credit_service(uint32_t player); // player 0-3
void count_coins();
void step_coin_counter(uint32_t record);
// The shoot and jump bits (0x30) set in the player's input byte of this
// frame and clear in that of the frame before; zero when there is none.
uint8_t new_button_presses_1();
uint8_t new_button_presses_2();
uint8_t new_button_presses_3();
uint8_t new_button_presses_4();
void read_new_button_presses(uint32_t* player_1, uint32_t* player_2, uint32_t* player_3, uint32_t* player_4);
// True when any player has a button newly pressed in this frame (by
// read_new_button_presses).
bool any_new_button_press();
