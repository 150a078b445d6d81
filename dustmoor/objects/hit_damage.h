// Hit damage and hit points: the collision pass's struck marks turned into
// damage, kills, hit flashes, scores and the per-player damage tally, the
// hit points by the number of players, and the boss's end on its kill mark.
#pragma once

#include <cstdint>

// The object loop's hit-point step for a head and its chain.
void apply_hit_damage(uint32_t head);
// The hit step of a single record, which object routines run for their parts.
void handle_object_hit(uint32_t record);
// handle_object_hit's hurting hit: sound, score index 1 and the flash.
void hurt_record_step(uint32_t record);
// handle_object_hit's kill: the kill marks and score index 2.
void kill_record_step(uint32_t record);
// Adds the damage to the tally word of the striking player.
void tally_player_damage(uint16_t damage, uint32_t record);
// +0x0A and +0x62 = the word of the table (a 68000 address of words by
// player count) for the number of players.
void set_hit_points_by_player_count(uint32_t record, uint32_t table);
// On the kill mark 255: the boss's end pose and sounds, and the phase ends.
void finish_boss_on_kill_mark(uint32_t record);
