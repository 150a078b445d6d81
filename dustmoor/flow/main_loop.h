// The main loop, its job queue and the clearing routines of the game flow.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/calculation_device.h"

void queue_job(uint16_t word);
void queue_job_list(uint32_t address);
void queue_scene_job(uint8_t parameter);
void queue_text_area_job(uint8_t parameter);

[[noreturn]] void run_main_loop();

// The layer-clearing job: bit 0 the fixed layer (with its side columns),
// bit 1 layer A, bit 2 layer B; then pending_jobs - 1.
void clear_layers_job(uint8_t parameter); // job 0
// The restart jobs' routines (0x05B024 and 0x05B026).
[[noreturn]] void trap_restart_with_memory_tests(uint8_t parameter); // job 31
[[noreturn]] void trap_restart_main_loop(uint8_t parameter);         // job 32
// The end of job 30: its result byte, interrupts and pending_jobs.
void finish_eeprom_recheck(uint8_t error_word, bool bad);

// Tile RAM fills below an end address: the 4096 bytes, or n + 1 blocks of
// 256, with attribute bytes from the first long and tile bytes from the
// second (even bytes, odd bytes, repeating every 8 bytes). They leave the
// lowest address filled in the job address register.
void fill_tile_layer(uint32_t end, uint32_t attributes, uint32_t tiles);
void fill_tile_blocks(uint32_t blocks_minus_one, uint32_t end, uint32_t attributes, uint32_t tiles);
void clear_blocks_below(uint32_t blocks_minus_one, uint32_t end);
void fill_blocks_below(uint32_t blocks_minus_one, uint32_t end, const uint32_t longs[8]);
void wait_and_clear_sprite_ram();
void clear_colour_animation_slots();
void clear_scene_memory();
void clear_bytes(uint32_t count_minus_one, uint32_t address);
void clear_player_1_record();
void clear_player_2_record();
void clear_player_3_record();
void clear_player_4_record();
void clear_game_record();
void clear_player_records();
uint32_t return_minus_one();
uint32_t return_zero();
