// The thrown explosive's throw and flight, and the state code of the pieces
// thrown to either side.
#pragma once

#include <cstdint>

// The throw at a random live player (long +0x40 = its head, part 1's byte
// +0x40 = 1 when it lies to the left): the x speed about 5 × the distance in
// pixels, at most 1536 with the excess raising the y speed; without a live
// player a random lob to the left. The x speed is given back and left in the
// work register's low word.
uint16_t aim_throw_at_random_player(uint32_t record, uint32_t* work);
// The flight: priority from the map 8 pixels below, the capped fall, and on
// a floor there while falling the explosion.
void object_state_024878(uint32_t record);
// The thrown piece's behaviour step by +0x73: landing, the wait of 180
// frames, its countdown and the blink away.
void object_state_0290a4(uint32_t record);
