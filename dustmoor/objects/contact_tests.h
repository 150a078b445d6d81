// Solid objects, contact and distance tests.
#pragma once

#include <cstdint>

#include "dustmoor/memory/player_block.h"
#include "dustmoor/objects/projectiles.h"

// ORs `bit` into the low byte of the caller's mask when the player head is
// live (+0x02 not 0) and can be touched (+0x60 bit 7).
void mark_live_player(uint8_t bit, uint32_t head, uint32_t* mask);

// The slots of the solid and platform objects (both ends included) and the
// players' shots.
constexpr uint32_t box_objects_first = 0x180200;
constexpr uint32_t box_objects_last = 0x180B80;
constexpr uint32_t player_shots_end = projectile_slots_first;

// The 16-bit distance |a - b| (the larger less the smaller, unsigned), and
// whether it is at most `reach`: the one box test of the contact tests and the
// collision pass.
inline uint16_t distance_between(uint16_t a, uint16_t b) { return a >= b ? uint16_t(a - b) : uint16_t(b - a); }
inline bool within_reach(uint16_t a, uint16_t b, uint16_t reach) { return distance_between(a, b) <= reach; }

// A solid or platform object under a probe point.
struct box_object_hit {
    bool found;
    uint8_t surface_kind; // the object's +0x6E >> 4
    uint16_t depth;       // from the point up to the top edge of its box
    uint32_t record;      // the object found (0 when none)
    uint16_t probe_y;     // the point's y
};

// The point (record x + dx, record y + dy) against the boxes of the records
// whose +0x60 bit 5 is set, lowest slot first.
box_object_hit find_solid_object_at_point(int16_t dx, int16_t dy, uint32_t record);
// The same against the records whose +0x60 bit 4 is set, highest slot first.
box_object_hit find_platform_object_at_point(int16_t dx, int16_t dy, uint32_t record);

// A yes-or-no answer and the second value the routine hands back with it (a
// record, or the last difference it computed).
struct contact_answer {
    bool contact;
    uint32_t value;
};

// A live, touchable player within dx -36..35 and dy -24..23 of the object;
// on contact the object turns toward the player. Value: the word dx + 36.
contact_answer touch_player_and_face(uint32_t object, uint32_t player);
// touch_player_and_face against players 1-4 while the word +0x74 of the part
// at +0x80 is not 0. Value: the player head touched.
contact_answer touch_any_player_if_armed(uint32_t object);
// A live player with the object within dx -24..23 and dy 0..95 of it.
// Value: the last difference computed (object less player).
contact_answer distance_to_player_box(uint32_t object, uint32_t player);
// Pose 27 (and a new animation) when a player is under the object.
void pose_27_on_touching_player(uint32_t object);
// When the animation has ended: pose 27 on a player under the object, else
// the ended bit cleared in the object and its first part; the state advances.
void pose_27_on_touch_after_anim(uint32_t object);
// Within -40..40 on both axes, y first. Value: the last difference + 40.
contact_answer is_object_within_40(uint32_t a, uint32_t b);
// The first player head (live or not) within 40 of the object.
contact_answer is_any_player_within_40(uint32_t object);
// The first live player shot within -40..39 of the object's box centre, unless
// the state of the part at +0x80 is not 0. Value: that shot.
contact_answer is_shot_within_40_of_box(uint32_t object);
// Hit points below 80 with a sub-state, below 256 without (unsigned).
bool is_hit_points_low(uint32_t object);
// Live (+0x02 not 0) and touchable (+0x60 bit 7).
bool check_object_live_and_contact(uint32_t record);
// The first round's stage 0 before the map has scrolled 1536 pixels.
bool scroll_below_1536_in_stage_0();
