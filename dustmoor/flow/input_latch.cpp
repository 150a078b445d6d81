// Input streams are pairs {input byte, frame count}: bits 0-5 the inputs, bit
// 6 makes the player join; the count says for how many frames the byte holds.
#include "dustmoor/flow/input_latch.h"

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

namespace {

void copy_four_bytes(uint32_t to, uint32_t from)
{
    for (uint32_t n = 0; n < 4; ++n)
        write_work_byte(to + n, read_work_byte(from + n));
}

// A join from a stream: the player's bit in both masks, the player's record
// cleared and its byte +0 set to 1.
void join_from_stream(uint32_t player, uint8_t stream_byte)
{
    uint8_t bit = uint8_t(1u << player);
    if (!(stream_byte & 0x40) || (read_work_byte(joined_players) & bit))
        return;
    write_work_byte(players_to_start, uint8_t(read_work_byte(players_to_start) | bit));
    write_work_byte(joined_players, uint8_t(read_work_byte(joined_players) | bit));
    switch (player) {
    case 0: clear_player_1_record(); break;
    case 1: clear_player_2_record(); break;
    case 2: clear_player_3_record(); break;
    default: clear_player_4_record(); break;
    }
    write_work_byte(player_stats_of(player), 1);
}

} // namespace

void latch_player_inputs()
{
    if (read_work_byte(input_recording) != 0) {
        record_player_inputs();
        copy_four_bytes(previous_inputs, latched_inputs);
        copy_four_bytes(latched_inputs, raw_inputs);
        return;
    }
    copy_four_bytes(previous_inputs, latched_inputs);
    if (read_work_byte(game_in_progress) != 0) {
        copy_four_bytes(latched_inputs, raw_inputs);
        return;
    }
    for (uint32_t player = 0; player < 4; ++player) {
        uint8_t countdown = read_work_byte(demo_countdowns + player);
        write_work_byte(demo_countdowns + player, uint8_t(countdown - 1));
        if (countdown != 1)
            continue;
        uint32_t pointer_address = demo_stream_pointers + 4 * player;
        uint32_t pointer = read_work_long(pointer_address);
        uint8_t stream_byte = bus_read_byte(pointer);
        uint8_t count = bus_read_byte(pointer + 1);
        write_work_byte(demo_countdowns + player, count);
        write_work_byte(join_flags, stream_byte);
        write_work_byte(latched_inputs + player, stream_byte & 0x3F);
        write_work_long(pointer_address, pointer + 2);
        join_from_stream(player, stream_byte);
    }
}

// Nothing in the program switches the recorder on; a recording needs its
// pointers set first. A player's recording stops for good when its next pair
// would leave the player's 1 KB area (its pointer is then moved past the
// area's end), and a pointer outside the area records nothing.
void record_player_inputs()
{
    for (uint32_t player = 0; player < 4; ++player) {
        uint32_t area = recording_area(player);
        uint32_t area_last = area + 0x3FF;
        uint32_t pointer = read_work_long(area);
        if (pointer < area + 4 || pointer + 1 > area_last)
            continue;
        uint8_t value = read_work_byte(raw_inputs + player) & 0x7F;
        bool same = read_work_byte(pointer) == value;
        uint8_t count = read_work_byte(pointer + 1);
        if (same && count != 255) {
            write_work_byte(pointer + 1, uint8_t(count + 1));
            continue;
        }
        if (pointer + 3 > area_last) {
            write_work_long(area, area + 0x400);
            continue;
        }
        write_work_byte(pointer + 2, value);
        write_work_byte(pointer + 3, 1);
        if (!same)
            write_work_byte(join_flags, value);
        write_work_long(area, pointer + 2);
        if (!same)
            join_from_stream(player, value);
    }
}
