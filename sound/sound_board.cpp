// The sound board's seam: the board starts and runs with no sound board
// connected, so latch reads give 0x0080 and the frame yields no samples.
#include "sound/sound_board.h"

const sound_table_record sound_table_records[sound_table_count] = {
    {"rom_161C", 0x161C},
    {"key_codes", 0x161E},
    {"volume_steps", 0x1697},
    {"octave_steps", 0x195D},
    {"carrier_masks", 0x1B5F},
    {"track_commands_2", 0x1C05},
    {"track_commands", 0x2417},
    {"effect_carrier_masks", 0x251B},
    {"fm_voice_pointers", 0x25BB},
    {"pcm_pitches", 0x460F},
    {"pcm_volume_steps", 0x482C},
    {"track_commands_3", 0x4C33},
    {"pcm_sample_pointers", 0x4FD3},
    {"pcm_drum_kits", 0x503F},
    {"fm_shapes", 0x55B9},
    {"pcm_shapes_60", 0x55D9},
    {"pcm_shapes_5e", 0x55F9},
    {"pcm_shapes_62", 0x5603},
    {"song_pointers", 0x5735},
    {"effect_pointers", 0x594A},
    {"effect_fm_voice_pointers", 0x6531},
};

const char* reset_sound_board() { return nullptr; } // not built yet

void connect_sound_board() {} // not built yet

uint32_t sound_output_rate() { return 55930; }

void run_sound_frame(uint64_t) {} // not built yet

const int16_t* get_sound_output(uint32_t* count)
{
    *count = 0;
    return nullptr;
}

uint64_t sound_output_hash() { return 0; } // not built yet

uint64_t sound_ram_hash() { return 0; } // not built yet
