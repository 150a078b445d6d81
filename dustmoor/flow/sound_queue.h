// The ring of sound codes and the one code a frame that reaches the sound board.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

// Queued in test mode or in a game; otherwise only codes below 0x80, and only
// while the demo sound is on.
void queue_sound_code(uint8_t code);
// Always queued.
void push_sound_code(uint8_t code);
// Queued while the demo sound is on.
void queue_demo_sound_code(uint8_t code);
// Sends the next queued code to the sound latch and interrupts the sound board.
void send_sound_code();
