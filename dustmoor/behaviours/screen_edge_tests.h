// The behaviour handlers' turns at the picture's sides and toward a target:
// each sets the facing byte +0x2B (1 left, 0 right) and clears the state
// +0x73 so that the mode starts again. While scroll_direction_104302 is
// negative every test faces left. The stay countdown is the word +0x74 of
// the record at +0x80; once it has run out the object leaves by the nearer
// side. The bounds widen with the wide picture's margins in force.
#pragma once

#include <cstdint>

// Turns an object just outside the picture back toward it and keeps one far
// outside going away; one on the picture keeps its facing and state.
void face_inward_at_screen_edge(uint32_t record);
// Marks the record at +0x80 as leaving (its state 1) and faces the nearer side.
void face_toward_nearer_edge(uint32_t record);
// Faces the target player's head, unless the object is leaving already
// (only the state is cleared) or its stay countdown has run out (it leaves).
void face_toward_target(uint32_t record, uint32_t target);

// The walkers' set-up at the picture's sides, which leaves the state alone:
// facing left while scrolling back; else, while the stay countdown runs,
// facing left far outside on the left (x negative or below
// `outer_left_bound`, 88 or 97 by the table), facing right far outside on
// the right, and the target countdown +0x72 cut to 1 just outside either
// side, so that the next target choice acts at once.
void set_up_at_screen_edge(uint32_t record, uint16_t outer_left_bound);
