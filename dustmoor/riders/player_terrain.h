// The rider's terrain step: the platform objects under it react first, then
// the ground under the feet holds it, snaps it or lets it fall, the sprite
// turns to the ground, and the two edges of the body find walls and edges to
// hang from. All it finds goes into the contact word +0x36.
#pragma once

#include <cstdint>

#include "dustmoor/stages/terrain_probe.h"

void move_player_on_terrain(uint32_t main);
void react_to_map_contact(uint32_t main);
void react_to_map_code_6(uint32_t main, uint32_t touched);
bool is_player_facing_object(uint32_t main, uint32_t object);

// A probe's answer as the rider code keeps it: the hit, the result word (the
// ground class or attribute in the low bits, flags in the high byte) and the
// y correction.
struct rider_probe {
    bool hit;
    uint16_t result;
    int16_t correction;
};
// A probe of the rider: the height goes to the y-offset cell, the result word
// to the result cell.
rider_probe keep_in_cells(const terrain_probe_result& probe);
rider_probe probe_player_edge(uint32_t main, int16_t x_offset);
bool probe_player_grab_point(uint32_t main, int16_t x_offset);
// Take the edge probe's attribute from the result cell; a refused grab of an
// attribute-6 edge leaves 3 there (the edge counts as a wall).
bool try_grab_left_edge(uint32_t main);
bool try_grab_right_edge(uint32_t main);

void step_player_x_speed(uint32_t main);
void accelerate_player_right(uint32_t main);
bool accelerate_player_left(uint32_t main);
