// The routines of the riders' part objects that the sprite streams share: the
// search for a free spare record of a player block and the decoding of a
// colour byte and code word into a record.
#pragma once

#include <cstdint>

// A record search: the record found (and a second one where the search asks
// for two), or none.
struct record_search {
    uint32_t record;
    uint32_t second;
    bool none;
};

// The offsets of the spare records 5, 4 and 3 from the block's head, in the
// order the searches look at them.
inline constexpr uint32_t player_spare_records[3] = {0x280, 0x200, 0x180};

// The first free record (+0x02 = 0) among the spare records 5, 4 and 3 of the
// block (head + 0x280, + 0x200, + 0x180), in this order.
record_search find_free_player_part(uint32_t head);

// Reads a colour byte and a code word at `data` into the target: colour bits
// 0-4 (plus the source's rider kind +0x20 when flags bit 6 is set, not
// masked), shape bits 5-6 into +0x72 and, with the source's +0x38 for shape 0,
// into bits 5-6 of +0x19; the code word's bits 0-13 into +0x04 and bits 14-15
// into +0x18. The flags take the code word. Gives the address after the 3 bytes.
uint32_t set_part_colour_and_shape(uint32_t source, uint32_t target, uint16_t* flags, uint32_t data);
