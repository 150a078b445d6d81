// The players and their shots against the object groups: one box test for
// every pair of the fixed slot groups, and for each pair that overlaps a hit
// step that only marks the two records (hit bit, striker bit, what struck).
// Damage, kills and scores follow on the records' next turn.
#pragma once

#include <cstdint>

// Last in both object frames of play.
void run_collision_pass();

// The six group tests, in the pass's order.
void test_front_slots_against_players();
void test_objects_against_players();
void test_projectiles_against_players();
void test_front_slots_against_group_180900();
void test_rear_slots_against_group_180200();
void test_player_shots_against_objects();

// The hit steps: the record named first, then the second.
void hit_front_slot_and_player(uint32_t front_slot, uint32_t player);
void mark_front_slot_touched(uint8_t code, uint32_t front_slot, uint32_t player);
void hit_player_by_object(uint32_t object, uint32_t player);
void hit_player_by_projectile(uint32_t projectile, uint32_t player);
void hit_front_slot_by_object(uint32_t front_slot, uint32_t striker);
void hit_rear_slot_by_object(uint32_t rear_slot, uint32_t striker);
void hit_object_by_player_shot(uint32_t object, uint32_t shot);
