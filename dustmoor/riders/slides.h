// Slides: the request and start, the dive, the slide along the ground with
// its dust and the getting up; the slide follows the slopes of the ground.
#pragma once

#include <cstdint>

void request_player_slide(uint32_t main, uint16_t x_speed, uint8_t facing);
void start_player_slide(uint32_t main, uint16_t x_speed, uint8_t facing);
void clear_byte_2c_if_4(uint32_t main);
void set_slide_speeds(uint32_t main, uint16_t x_speed);
void follow_slope_while_sliding(uint32_t main);
void dive_player(uint32_t main);            // state 10
void slide_player(uint32_t main);           // state 11
void rise_from_slide(uint32_t main);        // state 12
void slide_when_action_ends(uint32_t main); // state 30
