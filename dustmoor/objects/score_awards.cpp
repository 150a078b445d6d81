/*
 * Queues score jobs for the players credited in an object's contact byte, and runs a two-record
 * object that shows a bonus counter as two digits. The display goes from state 0, set-up, to state
 * 1, idle; state 2 prints the counter and starts the highlight, and state 3 counts that down and
 * returns to 1. One place index selects both the screen place and the counter, so the two tables
 * must keep the same order.
 */
#include "dustmoor/objects/score_awards.h"

#include <initializer_list>

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/objects/object_records.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// A byte an object type (signed): the low nibble is the amount index.
constexpr uint32_t score_index_table_015228 = 0x015228;
// A stream table a stream-set index.
constexpr uint32_t score_display_streams = 0x007D22;

constexpr uint16_t score_job = 0x0400;
constexpr uint8_t highlight_colour = 44, highlight_frames = 12;

// The display's own fields: its place index, the highlight countdown and its
// stream-set index.
constexpr uint32_t place_index = 0x22, highlight_countdown = 0x30, stream_set = 0x76;
constexpr uint32_t second_record = object_record_size;

// Moves the low nibble into bits 4-7 of the job word, clear of the amount index: 0x03 gives 0x30.
uint16_t credited_players(uint32_t record) { return uint16_t((object_byte(record, contact_2) & 15) << 4); }

// The long at table + 4 × a signed word index.
uint32_t long_by_index(uint32_t table, uint32_t record, uint32_t field)
{
    // The index is signed, so 0xFFFF reads the long just before the table; the mask keeps a 24-bit
    // address.
    return m68k_read_long(uint32_t(int32_t(table) + 4 * int16_t(object_word(record, field)))) & 0xFFFFFF;
}

// A place record: word x, word y, long tile address, word colour.
struct score_place {
    uint16_t x;
    uint16_t y;
    uint32_t tile_address;
    uint8_t colour;
};

score_place place_of(uint32_t record)
{
    uint32_t place = long_by_index(boss_score_places.address, record, place_index);
    return {m68k_read_word(place), m68k_read_word(place + 2), m68k_read_long(place + 4) & 0xFFFFFF,
            uint8_t(m68k_read_word(place + 8))};
}

void set_both(uint32_t record, uint32_t field, uint8_t value)
{
    set_object_byte(record, field, value);
    set_object_byte(record + second_record, field, value);
}

// The new colour override in both records, their animations told of it.
void set_highlight(uint32_t record, uint8_t colour)
{
    set_both(record, colour_override, colour);
    for (uint32_t r : {record, record + second_record})
        set_object_byte(r, stream_flags, uint8_t(object_byte(r, stream_flags) | 1));
}

void set_display_state(uint32_t record, uint8_t value) { set_object_byte(record, type_state, value); }

void count_down_highlight(uint32_t record)
{
    // Loaded with 12, the count reaches 0 on the twelfth call; entering with 0 would wrap to 255
    // and take 256 calls.
    uint8_t left = uint8_t(object_byte(record, highlight_countdown) - 1);
    set_object_byte(record, highlight_countdown, left);
    if (left != 0)
        return;
    set_highlight(record, 0);
    set_display_state(record, 1);
}

} // namespace

void award_score_for_object(uint32_t record)
{
    int32_t object_type = int8_t(object_byte(record, type));
    // The type is sign-extended, so types from 0x80 up read bytes below the table's address.
    uint8_t index = *m68k_byte_pointer(uint32_t(int32_t(score_index_table_015228) + object_type)) & 15;
    // With contact nibble 1 and amount index 5 the word is 0x0400 | 0x10 | 5 = 0x0415.
    uint16_t word = uint16_t(score_job | credited_players(record) | index);
    queue_job(word);
    uint32_t* result = cell(cell_result);
    *result = (*result & 0xFFFF0000u) | word;
}

void award_score_index_1(uint32_t record) { queue_job(uint16_t(score_job | 1 | credited_players(record))); }

void run_score_display(uint32_t state4, uint32_t record)
{
    // The cases are four times the state; state 3 and any value not listed run the countdown.
    switch (state4) {
    case 0: start_score_display(record); return;
    case 4: return;
    case 8: update_score_display(record); return;
    default: count_down_highlight(record); return;
    }
}

void start_score_display(uint32_t record)
{
    set_object_long(record, stream_table, long_by_index(score_display_streams, record, stream_set));
    score_place place = place_of(record);
    set_object_byte(record, chain_length, 2);
    set_object_word(record, x, place.x);
    set_object_word(record, y, place.y);
    set_both(record, draw_layer, 0x80);
    print_two_digit_number(place.colour, 0, place.tile_address);
    set_display_state(record, 1);
}

void update_score_display(uint32_t record)
{
    score_place place = place_of(record);
    uint32_t counter = long_by_index(bonus_hit_counters.address, record, place_index);
    print_two_digit_number(place.colour, read_work_byte(counter), place.tile_address);
    set_highlight(record, highlight_colour);
    // An update during a running highlight reloads the full count, so the highlight is extended.
    set_object_byte(record, highlight_countdown, highlight_frames);
    set_display_state(record, 3);
}
