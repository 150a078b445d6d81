// The ring of sound codes and the one code a frame that reaches the sound board.
#pragma once

#include <cstdint>

constexpr uint32_t sound_ring_start = 0x1044C0;
constexpr uint32_t sound_ring_last = 0x10453F;
constexpr uint32_t sound_ring_write = 0x104018;
constexpr uint32_t sound_ring_read = 0x10401C;

// Queued in test mode or in a game; otherwise only codes below 0x80, and only
// while the demo sound is on.
void queue_sound_code(uint8_t code);
// Always queued.
void push_sound_code(uint8_t code);
// Queued while the demo sound is on.
void queue_demo_sound_code(uint8_t code);
// Sends the next queued code to the sound latch and interrupts the sound board.
void send_sound_code();
