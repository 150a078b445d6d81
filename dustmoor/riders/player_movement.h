// The movement of a controlled rider: once a frame the routine of the
// joystick's direction from the table 0x051F60. Each first turns a rider on a
// mount (stance kind 4) and puts it at the mount point, then does nothing
// while any status bit of 0xE804 is set; otherwise it walks, stops, aims,
// crouches, hangs, climbs or rides by the stance and status bits. The
// neutral and up routines are also called movement_routine_051fa0 and
// movement_routine_05221a.
#pragma once

#include <cstdint>

void run_player_movement(uint32_t main);
void move_player_neutral(uint32_t main);    // 0x051FA0
void move_player_up(uint32_t main);         // 0x05221A
void move_player_down(uint32_t main);       // 0x052534
void move_player_right(uint32_t main);      // 0x052884
void move_player_left(uint32_t main);       // 0x052B5E
void move_player_up_left(uint32_t main);    // 0x052E82
void move_player_up_right(uint32_t main);   // 0x0530D4
void move_player_down_left(uint32_t main);  // 0x05331E
void move_player_down_right(uint32_t main); // 0x05366C
