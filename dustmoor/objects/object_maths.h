// The object system's shared arithmetic: angles of distance vectors, speed
// components along an angle, the nearest player and the targeted player.
//
// Angles are bytes, 256 to a turn: 0 up (+y), 64 right, 128 down, 192 left.
// Speeds are signed words in 1/256 pixel a frame.
#pragma once

#include <cstdint>

// The angle of a distance vector and the scaled x magnitude × 16 that the
// lookup leaves behind (aim_angle_toward_object hands it on).
struct delta_angle {
    uint8_t angle;
    uint16_t scaled_x;
};

// The speed components along an angle, as the signed 32-bit values of the
// products shifted down by 8.
struct velocity_components {
    int32_t x;
    int32_t y;
};

// The distances from an object's box centre to a player's (unsigned
// words): `unavailable` when the player's +0x60 has neither bit 6 nor bit 7
// set, and then every distance is 0.
struct player_distance {
    bool unavailable;
    uint16_t dx;
    uint16_t dy;
    uint16_t sum;
};

// The nearest player: its number (0 none, 1-4), its distance sum (0xFFFF
// none) and its two distances.
struct nearest_player {
    uint8_t number;
    uint16_t distance;
    uint16_t dx;
    uint16_t dy;
};

// A player's head record; `found` is false when there is none.
struct player_pick {
    bool found;
    uint32_t head;
};

// An angle moved toward another and the step it was moved by.
struct angle_step {
    uint8_t angle;
    uint8_t step;
};

// The angle of (dx, dy), looked up in the 16 × 16 angle table after both are
// halved and scaled down into the table's range.
delta_angle angle_from_delta(int16_t dx, int16_t dy);
// The angle from a's box centre to c's, stored in b's aim angle +0x28.
delta_angle aim_angle_toward_object(uint32_t a, uint32_t b, uint32_t c);

// The two components of `speed` along `angle` from the velocity table.
velocity_components velocity_from_angle(uint8_t angle, int16_t speed);
// The same into the record's +0x78 and +0x7C (their low words); returns x.
int32_t set_velocity_from_angle(uint8_t angle, int16_t speed, uint32_t record);
// The same from the record's own angle +0x26 and speed +0x76; returns the speed.
int16_t set_velocity_from_own_angle(uint32_t record);

// The distances from the object's box centre to the player head's.
player_distance player_distance_sum(uint32_t object, uint32_t head);
// Takes player `number` for the search when it is no farther than the best so far.
void take_nearer_player(uint8_t number, const player_distance& candidate, nearest_player* search);
// The available player nearest to the object by dx + dy; on equal sums the
// later player.
nearest_player find_nearest_player(uint32_t object);
// find_nearest_player into the object's +0x12 and +0x5E.
nearest_player target_nearest_player(uint32_t object);
// Measured from record a, written into record b.
nearest_player target_nearest_player_for(uint32_t a, uint32_t b);
// The head record of the player numbered in the record's +0x12.
player_pick get_target_player_object(uint32_t record);
// A random live and touchable player, or the lowest-numbered live one when
// the drawn one is not; none when no player is live.
player_pick pick_random_live_player();

// `angle` moved toward `target` the shorter way by at most `step` (down when
// the two are half a turn apart).
angle_step step_angle_toward(uint8_t angle, uint8_t target, uint8_t step);
