// The board's Z80 sound program as native code: its main loop, interrupt
// handler and sound commands, the FM and PCM music sequencers, the FM effect
// sequencer and the PCM one-shots that play drums and effects.
//
// Every routine is one host function standing for one Z80 routine. Each
// straight run of Z80 instructions charges its T-states through z80_cycles
// before it acts, and all RAM, chip and latch accesses go through the Z80
// memory map. Data tables are read through the pointers that
// reset_sound_board resolves; other program bytes through the memory map.
#pragma once

#include <cstdint>

#include "sound/z80_runtime.h"

// ---- The program's entry points ----

extern const sound_program_entry_table game_sound_program;
// Makes the next reset_sound_board run this program.
void install_game_sound_program();

// Sees every chip write of the program (YM2151 select and data ports, VP7330
// registers) after it reached the chip; none by default.
using sound_chip_write_observer = void (*)(uint16_t address, uint8_t value);
// One global pointer, so setting it replaces the observer that was there. To watch from two
// places, save the old value and call it from the new function. The observer gets only the address
// and the byte; a YM2151 data-port write doesn't name its register, so remember the last select
// write to make sense of it.
extern sound_chip_write_observer chip_write_observer;

// ---- Records and sound variables in Z80 RAM ----

constexpr uint16_t fm_record_base = 0xF000;  // FM channel ch at + 0x80 x ch
// The eight FM records of 0x80 bytes fill 0xF000 to 0xF3FF, so the PCM records begin right behind
// them. Moving either base or changing record_size makes the two areas overlap or part.
constexpr uint16_t pcm_record_base = 0xF400; // PCM voice v at + 0x80 x v
// Equal to pcm_record(4), the slot after voices 0 to 3. It uses the pcm field layout and ends at
// 0xF67F, just below global_transposition, so a longer record here would run into the sound
// variables.
constexpr uint16_t voice3_channel_record = 0xF600;
// The highest field offsets are 0x51 in fm_music, 0x5D in fm_effect and 0x69 in pcm, so all three
// layouts fit. A new field must stay below 0x80 or it lands in the next record.
constexpr uint16_t record_size = 0x80;
// ch isn't range checked: fm_record(3) is 0xF180, but fm_record(8) is 0xF400, which is PCM voice
// 0. Keep ch within 0 to 7. The sum is done in int and cast back to a 16-bit Z80 address.
constexpr uint16_t fm_record(int ch) { return uint16_t(fm_record_base + record_size * ch); }
constexpr uint16_t pcm_record(int v) { return uint16_t(pcm_record_base + record_size * v); }
// Blocks of eight bytes, so voice 0 is at 0xFA08 and voice 3 at 0xFA20. The result is a full
// address like those of the record helpers, not an offset into a record.
constexpr uint16_t pcm_voice_registers(int v) { return uint16_t(0xFA08 + 8 * v); }

// Bytes every record shares.
constexpr uint16_t priority = 0x00;
constexpr uint16_t sound_code = 0x01;
// The same byte as channel_flags and voice_flags in the namespaces below. Test bit 0 through this
// name before choosing a layout, because most offsets after the shared bytes change meaning with
// the mode.
constexpr uint16_t record_flags = 0x02; // channel_flags / voice_flags; bit 0 effect mode
// Shares offset 0x03 with stretch_period in fm_music and pcm. A write under one name destroys the
// value kept under the other, so the owner of the record decides which meaning holds.
constexpr uint16_t priority_decay = 0x03;
// In an FM effect record, offsets 0x04 and 0x05 are event_length and event_counter instead, so
// don't use this name there for a single counter.
constexpr uint16_t note_counter = 0x04;
constexpr uint16_t track_pointer = 0x06;

// Sound variables.
constexpr uint16_t global_transposition = 0xF680;
constexpr uint16_t tempo_period = 0xF681;
constexpr uint16_t tempo_counter = 0xF682;
// The FM and PCM sequencers share this address, so only one of the two numbers can be held at a
// time. Set it again on passing from FM channels to PCM voices, or the later code works with a
// stale number.
constexpr uint16_t fm_channel_number = 0xF683; // also pcm_voice_number
constexpr uint16_t pcm_voice_number = 0xF683;
constexpr uint16_t pcm_voice_mask = 0xF684;
constexpr uint16_t sound_command = 0xF685;
constexpr uint16_t pcm_key_bits = 0xF687;
constexpr uint16_t pcm_mode_bits = 0xF688;
constexpr uint16_t pcm_pan_copy_01 = 0xF689;
constexpr uint16_t pcm_pan_copy_23 = 0xF68A;
constexpr uint16_t random_pointer = 0xF68B;
constexpr uint16_t holdoff_20 = 0xF68D;
constexpr uint16_t stereo_output = 0xF68E;
constexpr uint16_t global_attenuation = 0xF68F;
constexpr uint16_t pcm_global_attenuation = 0xF691;
// The next named variable is two bytes on, at 0xF696. Check the width of the accesses before
// taking 0xF695 for a free byte.
constexpr uint16_t fade_countdown = 0xF694;
constexpr uint16_t fade_level = 0xF696;
constexpr uint16_t pcm_fade_level = 0xF697;
constexpr uint16_t tick_skipped = 0xF699;
constexpr uint16_t fade_fast = 0xF69A;

// FM music channel fields.
namespace fm_music {
// These are offsets, to be added to a record address: note_pitch of channel 2 is at 0xF100 + 0x1B
// = 0xF11B. Used alone they would address low program memory rather than the record.
constexpr uint16_t channel_flags = 0x02;
constexpr uint16_t stretch_period = 0x03;
// Four bytes, 0x08 to 0x0B. Compared with voice_levels, M1 and C2 trade places while C1 and M2
// keep theirs, so one operator index can't serve both arrays. A mix-up shows only on the two outer
// entries.
constexpr uint16_t release_bytes = 0x08; // M1, C1, M2, C2
constexpr uint16_t shape_loop_start = 0x0C;
constexpr uint16_t shape_loop_count = 0x0D;
constexpr uint16_t lfo_level = 0x0E;
constexpr uint16_t lfo_step_counter = 0x0F;
constexpr uint16_t shape_speed_counter = 0x10;
constexpr uint16_t shape_index = 0x11;
constexpr uint16_t shape_delay = 0x12;
constexpr uint16_t shape_delay_counter = 0x13;
constexpr uint16_t lfo_delay = 0x14;
constexpr uint16_t lfo_delay_counter = 0x15;
constexpr uint16_t octave = 0x16;
constexpr uint16_t transposition = 0x17;
constexpr uint16_t sweep_transposition = 0x18;
constexpr uint16_t detune = 0x19;
constexpr uint16_t note_pitch = 0x1B;
constexpr uint16_t shape_number = 0x1D;
constexpr uint16_t glide_rate = 0x1E;
constexpr uint16_t glide_pitch = 0x1F;
constexpr uint16_t shape_offset = 0x21;
constexpr uint16_t sounding_pitch = 0x23;
constexpr uint16_t attenuation = 0x25;
constexpr uint16_t step_attenuation = 0x26;
constexpr uint16_t sweep_attenuation = 0x27;
constexpr uint16_t connection = 0x28;
// Four bytes, 0x29 to 0x2C, with C2 first. Index 0 is C2 here but M1 in release_bytes.
constexpr uint16_t voice_levels = 0x29; // C2, C1, M2, M1
constexpr uint16_t step_scale = 0x2D;
constexpr uint16_t sweep_count = 0x2E;
constexpr uint16_t loop_a_start = 0x2F;
constexpr uint16_t loop_b_start = 0x31;
// Each call kind has room for one return address, not a stack. A second call of kind A before the
// first returns would overwrite this slot; nesting needs the other kind.
constexpr uint16_t call_a_return = 0x33;
constexpr uint16_t call_b_return = 0x35;
constexpr uint16_t section_count = 0x37;
constexpr uint16_t unit = 0x38;
constexpr uint16_t halved_step = 0x39;
constexpr uint16_t lfo_step_period = 0x3A;
constexpr uint16_t stretch_counter = 0x3B;
constexpr uint16_t gate = 0x3C;
constexpr uint16_t step = 0x3D;
constexpr uint16_t sweep_pitch_step = 0x3E;
constexpr uint16_t sweep_attenuation_step = 0x3F;
constexpr uint16_t sweep_attenuation_period = 0x40;
constexpr uint16_t sweep_attenuation_counter = 0x41;
constexpr uint16_t sweep_loop_address = 0x42;
constexpr uint16_t loop_a_count = 0x44;
constexpr uint16_t loop_b_count = 0x45;
constexpr uint16_t section_start = 0x46;
constexpr uint16_t section_resume = 0x48;
constexpr uint16_t gate_counter = 0x4A;
constexpr uint16_t shape_scale = 0x4C;
constexpr uint16_t shape_pointer = 0x4D;
constexpr uint16_t shape_speed = 0x4F;
constexpr uint16_t short_note_length = 0x50;
constexpr uint16_t glide_active = 0x51;
} // namespace fm_music

// FM effect channel fields.
namespace fm_effect {
// The effect layout differs from fm_music although both describe FM records: 0x25 is attenuation
// there and glide_rate here. The offsets share one integer type, so the compiler won't catch the
// wrong namespace. Offsets 0x11 to 0x15 agree in both, which can hide such a mistake for a while.
constexpr uint16_t channel_flags = 0x02;
constexpr uint16_t event_length = 0x04;
constexpr uint16_t event_counter = 0x05;
constexpr uint16_t base_pitch = 0x08;
constexpr uint16_t shape_loop_start = 0x0A;
constexpr uint16_t shape_loop_count = 0x0B;
constexpr uint16_t lfo_level = 0x0C;
constexpr uint16_t jitter_counter = 0x0D;
constexpr uint16_t slide_counter = 0x0E;
constexpr uint16_t shape_speed_counter = 0x0F;
constexpr uint16_t lfo_step_counter = 0x10;
constexpr uint16_t shape_index = 0x11;
constexpr uint16_t shape_delay = 0x12;
constexpr uint16_t shape_delay_counter = 0x13;
constexpr uint16_t lfo_delay = 0x14;
constexpr uint16_t lfo_delay_counter = 0x15;
constexpr uint16_t detune = 0x16;
constexpr uint16_t sweep_pitch = 0x18;
constexpr uint16_t note_pitch = 0x1A;
constexpr uint16_t slide_period = 0x1C;
constexpr uint16_t slide_offset = 0x1D;
constexpr uint16_t shape_number = 0x1F;
constexpr uint16_t shape_offset = 0x20;
constexpr uint16_t jitter_period = 0x22;
constexpr uint16_t jitter_offset = 0x23;
constexpr uint16_t glide_rate = 0x25;
constexpr uint16_t glide_pitch = 0x26;
constexpr uint16_t chip_pitch = 0x28;
constexpr uint16_t fade_step = 0x2A;
constexpr uint16_t fade_offset = 0x2B;
constexpr uint16_t attenuation = 0x2C;
constexpr uint16_t sweep_attenuation = 0x2D;
constexpr uint16_t step_attenuation = 0x2E;
constexpr uint16_t connection = 0x2F;
// Four bytes, 0x30 to 0x33, in the same operator order as fm_music::voice_levels but seven bytes
// further on.
constexpr uint16_t voice_levels = 0x30; // C2, C1, M2, M1
constexpr uint16_t step_scale = 0x34;
constexpr uint16_t loop_a_start = 0x35;
constexpr uint16_t loop_b_start = 0x37;
constexpr uint16_t call_a_return = 0x39;
constexpr uint16_t call_b_return = 0x3B;
constexpr uint16_t section_count = 0x3D;
constexpr uint16_t sweep_count = 0x3E;
constexpr uint16_t fade_counter = 0x3F;
constexpr uint16_t release_bytes = 0x40; // M1, C1, M2, C2
constexpr uint16_t shape_speed = 0x44;
constexpr uint16_t shape_pointer = 0x45;
constexpr uint16_t shape_scale = 0x47;
constexpr uint16_t jitter_mask = 0x48;
constexpr uint16_t jitter_bits = 0x4A;
constexpr uint16_t slide_step = 0x4C;
constexpr uint16_t fade_period = 0x4E;
constexpr uint16_t lfo_step_period = 0x4F;
constexpr uint16_t sweep_attenuation_counter = 0x50;
constexpr uint16_t sweep_attenuation_period = 0x51;
// Two bytes of room here, against one in fm_music, where the attenuation step follows directly.
// Code moved between the layouts has to change its access width as well as its offset.
constexpr uint16_t sweep_pitch_step = 0x52;
constexpr uint16_t sweep_attenuation_step = 0x54;
constexpr uint16_t sweep_loop_address = 0x55;
constexpr uint16_t loop_a_count = 0x57;
constexpr uint16_t loop_b_count = 0x58;
constexpr uint16_t section_start = 0x59;
constexpr uint16_t section_resume = 0x5B;
constexpr uint16_t glide_active = 0x5D;
} // namespace fm_effect

// PCM voice fields (music voices, one-shots and the voice-3 channel).
namespace pcm {
constexpr uint16_t voice_flags = 0x02;
constexpr uint16_t stretch_period = 0x03;
constexpr uint16_t level_loop_start = 0x08;
constexpr uint16_t level_loop_count = 0x09;
constexpr uint16_t pitch_loop_start = 0x0A;
constexpr uint16_t pitch_loop_count = 0x0B;
constexpr uint16_t pan_loop_start = 0x0C;
constexpr uint16_t pan_loop_count = 0x0D;
constexpr uint16_t level_shape_counter = 0x0E;
constexpr uint16_t pitch_shape_counter = 0x0F;
constexpr uint16_t pan_shape_counter = 0x10;
constexpr uint16_t release_counter = 0x12;
constexpr uint16_t level_shape_index = 0x13;
constexpr uint16_t pitch_shape_index = 0x14;
constexpr uint16_t pan_shape_index = 0x15;
constexpr uint16_t pitch_shape_delay = 0x16;
constexpr uint16_t pitch_shape_delay_counter = 0x17;
constexpr uint16_t octave = 0x18;
constexpr uint16_t transposition = 0x19;
constexpr uint16_t sweep_transposition = 0x1A;
constexpr uint16_t detune = 0x1B;
constexpr uint16_t note_rate = 0x1D;
constexpr uint16_t glide_rate = 0x1F;
// Takes the place that glide_pitch has in the FM layouts: a single-byte glide_rate comes first,
// then this value with two bytes of room. The names are close, so take care not to swap them.
constexpr uint16_t glide_rate_value = 0x20;
constexpr uint16_t pitch_shape_number = 0x22;
constexpr uint16_t pitch_shape_offset = 0x23;
constexpr uint16_t sounding_rate = 0x25;
constexpr uint16_t level = 0x27;
constexpr uint16_t attenuation = 0x28;
constexpr uint16_t step_attenuation = 0x29;
constexpr uint16_t sweep_attenuation = 0x2A;
constexpr uint16_t extra_attenuation = 0x2C;
constexpr uint16_t release_attenuation = 0x2D;
constexpr uint16_t pan = 0x2E;
constexpr uint16_t sample_flags = 0x2F;
constexpr uint16_t sample_size = 0x30;
constexpr uint16_t sample_start = 0x32;
constexpr uint16_t sample_bank = 0x34;
// The tail has a size and a start but no bank or flags of its own, unlike the main sample fields
// before it.
constexpr uint16_t tail_size = 0x35;
constexpr uint16_t tail_start = 0x37;
constexpr uint16_t loop_a_start = 0x39;
constexpr uint16_t loop_b_start = 0x3B;
// The order is the reverse of the Z80's own 16-bit loads and stores: 0x1234 is kept as 0x12 at
// 0x3D and 0x34 at 0x3E. A normal word read would give 0x3412, so handle the two bytes separately.
constexpr uint16_t call_a_return = 0x3D; // high byte first
constexpr uint16_t call_b_return = 0x3F;
constexpr uint16_t section_count = 0x41;
constexpr uint16_t sweep_count = 0x42;
constexpr uint16_t step_scale = 0x43;
constexpr uint16_t unit = 0x44;
constexpr uint16_t halved_step = 0x45;
constexpr uint16_t stretch_counter = 0x46;
constexpr uint16_t pitch_shape_speed = 0x49;
constexpr uint16_t pitch_shape_scale = 0x4A;
constexpr uint16_t loop_a_count = 0x4B;
constexpr uint16_t loop_b_count = 0x4C;
constexpr uint16_t section_start = 0x4D;
constexpr uint16_t section_resume = 0x4F;
constexpr uint16_t sweep_pitch_step = 0x51;
constexpr uint16_t sweep_attenuation_step = 0x52;
constexpr uint16_t sweep_loop_address = 0x54;
constexpr uint16_t sweep_attenuation_counter = 0x56;
constexpr uint16_t sweep_attenuation_period = 0x57;
constexpr uint16_t gate = 0x58;
constexpr uint16_t gate_counter = 0x59;
constexpr uint16_t level_shape_speed = 0x5B;
constexpr uint16_t release_period = 0x5C;
constexpr uint16_t release_step = 0x5D;
// The offsets of the three shape pointers, 0x5E, 0x60 and 0x62, match the suffixes of the
// table_pcm_shapes entries, which ties level, pitch and pan to their tables.
constexpr uint16_t level_shape_pointer = 0x5E;
constexpr uint16_t pitch_shape_pointer = 0x60;
constexpr uint16_t pan_shape_pointer = 0x62;
constexpr uint16_t step = 0x64;
constexpr uint16_t pan_shape_speed = 0x65;
constexpr uint16_t short_note_length = 0x66;
constexpr uint16_t saved_level = 0x67;
constexpr uint16_t glide_active = 0x68;
constexpr uint16_t track_pan = 0x69;
} // namespace pcm

// The sound tables, by their place in sound_table_records.
enum sound_table_index {
    // The values count up from 0 to 20 and must keep step with sound_table_records. Inserting or
    // reordering a name here alone shifts the later ones onto the wrong tables.
    table_rom_161C = 0,
    table_key_codes,
    table_volume_steps,
    table_octave_steps,
    table_carrier_masks,
    // The suffix isn't the position: this entry is 5, table_track_commands is 6 and
    // table_track_commands_3 is 11.
    table_track_commands_2,
    table_track_commands,
    table_effect_carrier_masks,
    table_fm_voice_pointers,
    table_pcm_pitches,
    table_pcm_volume_steps,
    table_track_commands_3,
    table_pcm_sample_pointers,
    table_pcm_drum_kits,
    table_fm_shapes,
    table_pcm_shapes_60,
    table_pcm_shapes_5e,
    table_pcm_shapes_62,
    table_song_pointers,
    table_effect_pointers,
    table_effect_fm_voice_pointers,
};

// ---- Routines shared by the parts of the program ----

// Main loop, interrupt handler and sound commands.
void sound_reset_routine();
void init_sound_program();
// Does a single pass and returns, so the caller has to repeat it to keep the program running.
void sound_main_loop_pass();
void sound_irq_handler();
void run_sound_command(uint8_t code);
void silence_all_sounds();
void end_music_fade();

// YM2151 register writes, each with its own busy waits and T-states.
void ym_write_register(uint8_t reg, uint8_t value);
// Not interchangeable with the other writers even where the register and value would be the same:
// swapping them changes the T-states charged, and with them the moment the chip sees the write.
void ym_write_register_early(uint8_t reg, uint8_t value);
// Takes no value argument, so the byte comes from state set beforehand. Keep the code that
// prepares it directly ahead of the call.
void ym_write_from_a(uint8_t reg);
void ym_write_high_register(uint16_t pair, uint8_t value);
void ym_write_memory(uint8_t reg, uint16_t address);
void ym_write_pan(uint8_t reg, uint16_t address);
// pointer is a host variable holding a Z80 address, not a host pointer to the data. Passing its
// address lets the routine hand the moved position back to the caller.
void ym_write_next(uint8_t reg, uint16_t* pointer);
void ym_write_next_pair(uint8_t* reg, uint16_t* pointer);
void ym_write_next_release(uint8_t reg, uint16_t* pointer);
void ym_write_release(uint8_t reg, uint16_t pair);
void ym_write_release_from(uint8_t reg, uint16_t* pointer);
void ym_write_release_next_register(uint16_t* pair, uint8_t value);
void ym_write_level(uint8_t reg, uint16_t* pointer, uint16_t* pair);
void ym_write_level_added(uint8_t reg, uint16_t* pointer, uint8_t attenuation_value);
void ym_mute_if_masked(uint8_t reg, uint16_t* pair);

// FM music.
void run_fm_channel(int ch, uint16_t record);
// Takes no record, unlike load_fm_effect_voice, so the channel has to come from shared state that
// is already set when this is called.
uint16_t load_fm_voice(uint16_t address);
uint16_t glide_fm_pitch(uint16_t record, uint16_t target);
// The only pitch shape step that returns a result; the effect and PCM ones return nothing, so they
// can't be swapped in where the caller tests it.
bool step_fm_pitch_shape(uint16_t record);
void set_fm_attenuation(uint16_t record);

// PCM music.
void run_pcm_voice(int v, uint16_t record, uint16_t registers);
uint16_t select_pcm_sample(uint16_t record, uint16_t address);
// target is passed by value and stays unchanged for the caller, which has to take the rate from
// the return value.
uint16_t glide_pcm_rate(uint16_t record, uint16_t target);
void step_pcm_pitch_shape(uint16_t record);
void step_pcm_level_shape(uint16_t record);
void step_pcm_pan_shape(uint16_t record);
// Gets only a value, so the voice it applies to must already be set in shared state.
void write_pcm_pan(uint8_t value);

// FM effects.
void run_fm_effect_channel(uint16_t record);
uint16_t load_fm_effect_voice(uint16_t record, uint16_t address);
void set_fm_effect_attenuation(uint16_t record);
void step_fm_effect_pitch_shape(uint16_t record);
uint16_t glide_fm_effect_pitch(uint16_t record, uint16_t target);
void jitter_fm_effect_pitch(uint16_t record);

// PCM one-shots.
void run_pcm_effect_voice(uint16_t record, uint16_t registers);
// Takes no arguments because its record is fixed at voice3_channel_record. That record is separate
// from pcm_record(3), so the two can hold their state side by side.
void run_voice3_channel();
// record and registers are passed separately because one can't always be worked out from the
// other: the voice-3 channel's record sits at index 4, while pcm_voice_registers(4) would lie past
// voice 3's block.
void start_pcm_one_shot(uint16_t drum, uint16_t record, uint16_t registers);
// Expects a record that start_pcm_one_shot has set up, and the same registers address, or it would
// carry on a sound with another voice's state.
void continue_pcm_one_shot(uint16_t record, uint16_t registers);
uint8_t set_pcm_drum_volume(uint16_t record, uint8_t level_value);
