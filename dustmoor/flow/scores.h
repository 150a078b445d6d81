// Numbers and scores.
#pragma once

#include <cstdint>

void add_score_to_players(uint8_t parameter); // job 4
void clear_scores_job(uint8_t parameter);     // job 5
// Prints the value as four hexadecimal digits at the tile address held in
// the program-data long at long_address; returns the address of the next long.
uint32_t print_hex_word(uint16_t value, uint32_t long_address);
