// Numbers and scores: the BCD score arithmetic, the score jobs, the decimal
// conversion and the printers of numbers, scores, hexadecimal values and
// initials.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

// The score long of player 0-3.
constexpr uint32_t player_score(uint32_t player) { return player_stats_of(player) + 6; }

void add_score_points(uint8_t amount, uint8_t player);
void add_score_to_players(uint8_t parameter); // job 4
void clear_scores_job(uint8_t parameter);     // job 5

// Leaves the value's six decimal digits in the digit buffer.
void value_to_decimal_digits(uint16_t value);
// Digit i (0-5, most significant first) of the buffer.
uint8_t decimal_digit(uint32_t i);
uint32_t print_decimal_digits(uint32_t count, uint8_t attribute, uint32_t tile_address);

// colour 0-7 in all of these.
void print_six_digit_number(uint16_t value, uint32_t tile_address);
void print_three_digit_number(uint8_t colour, uint16_t value, uint32_t tile_address);
void print_two_digit_number(uint8_t colour, uint16_t value, uint32_t tile_address);
uint32_t print_three_digits_at(uint8_t colour, uint16_t value, uint32_t tile_address);
void print_two_digit_number_tall(uint8_t colour, uint16_t value, uint32_t tile_address);
void print_two_tall_digits(uint8_t colour, uint32_t tile_address);
void print_two_big_digits(uint8_t colour, uint16_t value, uint32_t tile_address);
void print_big_number_with_comma(uint8_t colour, uint16_t value, uint32_t tile_address);

void print_player_score(uint8_t player);
void print_score_with_prefix(uint32_t tile_address, uint32_t score_address);
void print_bcd_amount_in_tiles(uint32_t tile_address, uint32_t bcd_address);
void print_big_score_with_prefix(uint8_t colour, uint32_t tile_address, uint32_t end_address);
uint32_t print_bcd_bytes(uint8_t attribute, uint32_t tile_address, uint32_t bcd_address);
// Prints the value as four hexadecimal digits at the tile address held in
// the program-data long at long_address; returns the address of the next long.
uint32_t print_hex_word(uint16_t value, uint32_t long_address);
uint32_t put_hex_digit(uint8_t attribute, uint8_t value, uint32_t tile_address);
void draw_initials_entry(uint32_t record, uint32_t tile_address);
