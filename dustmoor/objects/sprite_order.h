// The draw order of the 128 sprite-RAM records (byte +0x01 of each).
#pragma once

// Gives every record its slot index 0-127 as its draw order.
void number_sprite_slots();
// Asks the calculation device to renumber the draw order by the records'
// layer bytes +0x06.
void trigger_sprite_priority_sort();
