// Map streaming: as a layer moves, the metatile column coming into view on
// the leading side and the tile row coming into view vertically are drawn,
// with layer A's terrain attributes, spread over the frames in which the
// layer crosses a metatile. Each streamer runs from a descriptor record of
// the program data.
#pragma once

#include <cstdint>

constexpr uint32_t column_streamer_a = 0x04F352;
constexpr uint32_t column_streamer_b = 0x04F38A;
constexpr uint32_t row_streamer_a = 0x04F55E;
constexpr uint32_t row_streamer_b = 0x04F586;
constexpr uint32_t column_phases_04f2fe = 0x04F2FE;
constexpr uint32_t row_phases_04f51c = 0x04F51C;

// The routine addresses a descriptor may name.
constexpr uint32_t column_set_up_a = 0x04EA60, column_set_up_b = 0x04EAA2;
constexpr uint32_t column_destination_a = 0x04EC98, column_destination_b = 0x04ECD0;
constexpr uint32_t column_tiles_a = 0x04EDF4, column_tiles_b = 0x04EE32;
constexpr uint32_t column_attributes_a = 0x04F078;
constexpr uint32_t row_set_up_a = 0x04EB8E, row_set_up_b = 0x04EBCA;
constexpr uint32_t row_destination_a = 0x04ED2C, row_destination_b = 0x04ED6A;
constexpr uint32_t row_tiles_a = 0x04EF2C, row_tiles_b = 0x04EF66;
constexpr uint32_t row_attributes_a = 0x04F124;
constexpr uint32_t column_phase_0 = 0x04F30E, column_phase_1 = 0x04F316, column_phase_2 = 0x04F32C,
                   column_phase_3 = 0x04F346;
constexpr uint32_t row_phase_0 = 0x04F528, row_phase_1 = 0x04F538, row_phase_2 = 0x04F552;

// Streamer flags: the layer's mode nibble in bits 0-3, its direction bits in
// bits 4-5, bit 7 layer B.
uint8_t streamer_flags_a();
uint8_t streamer_flags_b();

void stream_columns(uint32_t descriptor, uint8_t flags);
void stream_rows(uint32_t descriptor, uint8_t flags);
// Both streamers of layer B with its flags.
void stream_layer_b();
void stream_layer_a();

// The re-sync of a column or row streamer for the stage map build: the
// descriptor's set-up and destination routines.
void resync_streamer(uint32_t descriptor, uint8_t flags);
