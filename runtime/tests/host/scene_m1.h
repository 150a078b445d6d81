// A variant of the campaign pack for engine 0x0459AA's further modes: stage
// 0, where the game starts, has no boss; in its place its last waves bring
// enemies on that engine, each started in a mode of its own (shooters that
// stand and fire volleys, jumpers, landed and slow walkers, knocked-down and
// dying ones) or walking, over a stretch of the map with slopes, a raised
// floor of its own kind, steps and marked levels, while the riders stand at
// the map's end and shoot. Every other stage is the campaign's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

// What the object program does before the engine: the walk's set-up
// (leftward, pose 1 and the speed), or a start in a given mode.
constexpr uint8_t scene_m1_walk = 0xFF;
struct scene_m1_enemy {
    uint8_t mode;     // or scene_m1_walk
    int16_t x_offset; // pixels from the picture's right edge (a multiple of 4)
    int8_t dy;        // pixels from the wave's height (48)
    uint16_t speed;   // 1/256 pixel a frame
};
struct scene_m1_wave {
    uint16_t position; // map position (pixels of layer A's odometer)
    uint8_t delay;     // frames from the wave's opening to its first enemy
    uint8_t slot_group;
    scene_m1_enemy enemies[4];
    uint8_t count;
};
// Four enemies a wave; the camera holds at the wave that took the boss's
// place, so every wave lies near it, and the later waves wait for the
// earlier ones' enemies to have left their slot groups.
constexpr scene_m1_wave scene_m1_waves[] = {
    // Stand-and-shoot, the volley shooters of modes 28 and 43 (the latter
    // finds no slow ground above it and falls, lands and walks), and the
    // shooter of mode 21, which walks off after one volley.
    {384, 10, 2, {{10, -48, -36, 0x0100}, {28, -96, -36, 0x0100}, {43, -144, -36, 0x0100}, {21, -192, -36, 0x0100}}, 4},
    // The timed jump up, the jump up without the wait, the climb to the
    // level above and the jump down.
    {392, 10, 0, {{16, -48, -36, 0x0100}, {19, -96, -36, 0x0100}, {23, -144, -36, 0x0100}, {9, -192, -36, 0x0100}}, 4},
    // Landed on ground of result 4, the slow walk (no slow ground: a
    // fall), the two knock-downs.
    {400, 10, 2, {{15, -48, -36, 0x0100}, {17, -96, -36, 0x0100}, {34, -144, -36, 0x0100}, {35, -192, -36, 0x0100}}, 4},
    // The knock-back, the death on the upper layer and the walk of mode 2.
    {408, 120, 0, {{36, -48, -36, 0x0100}, {42, -96, -36, 0x0100}, {2, -144, -36, 0x0100}}, 3},
    // The fixed-aim shooter of mode 30 and a slope walk (on level ground it
    // hands over to the walk); the step-up jump of mode 22 and a walker; the
    // shooter of mode 20 and the other slope walk. (The camera moves on
    // while these later waves wait, so they come in further left.)
    {416, 120, 2, {{30, -48, -36, 0x0100}, {3, -96, -36, 0x0100}}, 2},
    {424, 120, 0, {{22, -48, -36, 0x0100}, {scene_m1_walk, -96, -36, 0x0100}}, 2},
    {432, 250, 2, {{20, -48, -36, 0x0100}, {4, -60, -36, 0x0100}}, 2},
};
constexpr size_t scene_m1_wave_count = sizeof(scene_m1_waves) / sizeof(scene_m1_waves[0]);
// The enemies' programs: one an enemy, in the table's order, from this one on.
constexpr uint16_t scene_m1_first_program = 160;
constexpr uint8_t scene_m1_type = 0x61;

// The attack records engine 0x0459AA's shooters arm, where the campaign has
// put none: bursts along the aim, their tables from `tables` on, 0x80 bytes
// a record. Returns the address after the last tables.
uint32_t put_scene_attack_records(synthetic_program& program, uint32_t tables);
// The shooters' rectangles (0x04720E, 0x04721E) made to hold the whole
// picture, the attack records' tables from `tables` on, which must end by
// `tables_end` (else the failure names `part`), and every difficulty rank's
// volley and throw delays.
void put_scene_shooting(synthetic_program& program, uint32_t tables, uint32_t tables_end, const char* part);

synthetic_program scene_m1_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_m1_pack(const char* path);
// The kept run: the campaign script's first frames.
constexpr size_t scene_m1_run_frames = 1800;
std::string scene_m1_script();
