// Waves and stalls: the wave lists that open wave slots as the stage
// scrolls, the wave scripts that create objects, and the stall timer.
#pragma once

#include <cstdint>

// The 16 wave slots of 32 bytes from wave_slots (work RAM).
constexpr uint32_t wave_slot_size = 32, wave_slot_total = 16;

// The wave slots a frame's two list walks share (the slot pointer, and the
// slots left - 1, which has run out when bit 15 is set) and the list pointer
// of one walk, given back at the first entry not yet consumed.
struct wave_walk {
    uint32_t slot_pointer;
    uint16_t slot_counter;
    uint32_t list_pointer;
};

// Walks one wave list: list tag 0 (list A) or 64 (list B), its position
// shift, and the 16.16 scroll position whose high word is compared.
wave_walk start_waves_at_scroll(uint8_t list_tag, uint8_t shift, uint32_t position, wave_walk walk);
// Runs the 16 wave slots once.
void run_wave_scripts();
// Once an object frame: the stall objects of a stage that stands still.
void run_stall_timer();
// Creates the object of a 10-byte stall record at its base position.
void spawn_from_stall_record(uint32_t record);
