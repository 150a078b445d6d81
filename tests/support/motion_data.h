// Test support for the motion engines, the behaviour tables and their
// handlers: their program data (probe records and handler tables), a scripted
// terrain, scripted random numbers, and the object records that the terrain
// probe finds (solid objects, carriers and platforms, from
// object_data_contacts.h).
//
// The terrain: probe_terrain_16, the map probe under probe_object_terrain,
// is replaced through --wrap (_Z16probe_terrain_16jssh) by a table from the
// probe offsets (dx, dy) to an answer; a point the table lacks answers the
// default (no contact unless a test changes it). The solid objects are found
// for real before the map is asked. Random numbers: draw_random_number is
// replaced through --wrap (_Z18draw_random_numberPj) by the scripted numbers
// in turn (0 once they run out); the register each call passes is noted.
// Both note their calls in the shared call log ("probe_terrain_16" with
// offsets_argument(dx, dy), "draw_random_number" with the register).
//
// Objects on an engine or a behaviour entry run frame by frame through the
// type-frame fixture (tests/support/type_frames.h): start_type_frames, then
// run_type_frames; its part-stream stand-in marks animation ends. A test
// program that runs frames wraps ${type_frame_wrapped} too.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "dustmoor/motion/motion_probe.h"
#include "tests/support/call_log.h"
#include "tests/support/object_data_contacts.h"
#include "tests/support/type_frames.h"

// ---- Program data ----

// A motion engine's command and its two probe tables (one word, then three).
struct motion_engine_data {
    uint32_t command;
    uint32_t probe_x;
    uint32_t probe_offsets;
    uint8_t last_mode;
};
constexpr motion_engine_data engine_0459aa{0x0459AA, 0x0459D6, 0x0459D8, 43};
constexpr motion_engine_data engine_0490e6{0x0490E6, 0x04912E, 0x049130, 38};
constexpr motion_engine_data engine_04af92{0x04AF92, 0x04AFBE, 0x04AFC0, 37};
constexpr motion_engine_data engine_04b894{0x04B894, 0x04B8C0, 0x04B8C2, 38};

// The engine's probe record in its two tables.
void put_engine_probe(synthetic_program& program, const motion_engine_data& engine, motion_probe_record probe);

// A behaviour entry: its object-program command (0 for the type state of
// table 0x01C4D8), its probe record, its handler table and the table's room.
struct behaviour_entry_data {
    uint32_t command;
    uint32_t probe_record;
    uint32_t table;
    uint32_t room;
    bool by_angle;    // leftward by bit 7 of +0x26, else by the facing byte +0x2B
    bool counts_stay; // counts the stay countdown down before the dispatch
};
constexpr behaviour_entry_data behaviour_01bdd8{0x01BDBE, 0x01BDD0, 0x01BDD8, 9, false, false};
constexpr behaviour_entry_data behaviour_01c4d8{0, 0x01C4D0, 0x01C4D8, 9, true, false};
constexpr behaviour_entry_data behaviour_01cb3c{0x01CAF8, 0x01CB34, 0x01CB3C, 39, false, true};
constexpr behaviour_entry_data behaviour_01e9fa{0x01E9C6, 0x01E9F2, 0x01E9FA, 39, false, true};
constexpr behaviour_entry_data behaviour_0205e0{0x0205C6, 0x0205D8, 0x0205E0, 5, true, false};
constexpr behaviour_entry_data behaviour_entries[5] = {behaviour_01bdd8, behaviour_01c4d8, behaviour_01cb3c,
                                                       behaviour_01e9fa, behaviour_0205e0};

// The 8-byte probe record at its address.
void put_behaviour_probe(synthetic_program& program, uint32_t address, motion_probe_record probe);
// Handler addresses from entry 0 (mode 0) of a table on.
void put_handler_table(synthetic_program& program, uint32_t table, std::initializer_list<uint32_t> handlers);
// The handler address for one mode.
void put_handler_entry(synthetic_program& program, uint32_t table, uint8_t mode, uint32_t handler);

// Runs a behaviour entry for the record, as its command or its type state.
void run_behaviour_entry(const behaviour_entry_data& entry, uint32_t record);

// ---- Objects run frame by frame (tests/support/type_frames.h) ----

// The type of the objects below: its type routine is an address no routine
// serves, so only the object program moves them.
constexpr int8_t motion_object_type = 0x3E;
constexpr uint32_t motion_type_routine = 0x0B0F80;

// An object program of one step (program index `index`) that runs the
// engine's or the behaviour entry's command every frame.
void put_motion_program(synthetic_program& program, uint16_t index, uint32_t command);
// A live head of `chain` records at (x, y) on that program, in a mode and
// state, with the direction +0x26.
void put_motion_object(uint32_t record, uint16_t index, uint8_t mode, uint8_t state = 0, uint8_t angle = 0x40,
                       uint8_t chain = 3, int16_t x = 200, int16_t y = 100);

// ---- Terrain ----

// What the map probe answers at a point.
struct scripted_ground {
    bool contact;
    uint16_t result_word;          // code in the low byte, marks 0x200 and 0x400 above
    int8_t height;                 // the height step
    std::optional<int16_t> point_x; // else the probe's own: x + dx - 96
};
constexpr uint16_t mark_level_above = 0x200;
constexpr uint16_t mark_level_below = 0x400;
inline scripted_ground ground(uint8_t code, int8_t height = 0, uint16_t marks = 0)
{
    return {true, uint16_t(marks | code), height, std::nullopt};
}
inline scripted_ground no_ground() { return {false, 0, 0, std::nullopt}; }

struct motion_terrain_record {
    // Answers by point; a list gives answer k in the k-th frame after it was
    // scripted (frames counted by vblank_count), the last one from then on.
    std::map<std::pair<int16_t, int16_t>, std::vector<scripted_ground>> points;
    std::map<std::pair<int16_t, int16_t>, uint16_t> scripted_at; // vblank_count when scripted
    scripted_ground elsewhere = no_ground();
    std::vector<uint16_t> randoms;
    size_t next_random = 0;
    std::vector<uint32_t> random_registers; // the register each draw passed
};
extern motion_terrain_record motion_terrain;

// Forgets the terrain, the numbers and the call log.
void forget_motion_terrain();
// The same answer in every frame.
void script_ground(int16_t dx, int16_t dy, scripted_ground answer);
// One answer a frame, from the next frame on; the last stays.
void script_ground_by_frame(int16_t dx, int16_t dy, std::vector<scripted_ground> answers);
// The answer of every point not scripted.
void script_ground_elsewhere(scripted_ground answer);
// The points probed, in order.
std::vector<std::pair<int16_t, int16_t>> probed_points();

void script_randoms(std::initializer_list<uint16_t> numbers);
