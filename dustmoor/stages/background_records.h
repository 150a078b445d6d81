// Background records: small pieces of scenery that sit at a point of layer A
// or B, move with it and draw one metatile at a time from a script; each
// layer's spawn list starts groups of them as the layer travels.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

constexpr uint32_t background_record_count = 46;
constexpr uint32_t background_lists_068996 = 0x068996;
constexpr uint32_t background_scripts_068be4 = 0x068BE4;

void spawn_background_records_a();
void spawn_background_records_b();
// Whether the next entry of a spawn list may start (with its x and y moved
// by the overshoot g); the caller moves the list on.
struct background_spawn_entry {
    bool may_start;
    uint16_t x, y;
    uint32_t list;
};
background_spawn_entry read_background_spawn_entry(int16_t overshoot, uint32_t entry);
void start_background_records(uint8_t layer, uint16_t x, uint16_t y, uint32_t list);
void run_background_records();
// 1 while the record stays, 0 when it has left horizontally.
int is_background_record_off_screen(uint32_t record);
void step_background_record(uint32_t record);
uint16_t compute_background_cell_offset(uint32_t record);
