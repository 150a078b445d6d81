// The sound board's face towards the host: reset and connection, the frame
// step that runs the board up to the 68000's time, the chips' sample streams,
// the mixing into signed 16-bit stereo, the hashes and the sound tables.
#include "sound/sound_board.h"

#include "assets/assets_loader.h"
#include "sound/program/sound_program.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/src/board.h"
#include "sound/sample_streams.h"
#include "sound/vp7330.h"
#include "sound/ym2151.h"
#include "sound/z80_runtime.h"

static_assert(std::endian::native == std::endian::little, "the sound hash folds floats in little-endian order");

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

const uint8_t* sound_table_pointers[sound_table_count];

sample_stream fm_stream;
sample_stream pcm_stream;
sound_board_state_record sound_board_state;

namespace {

constexpr uint32_t output_rate = 55930; // 3579545 / 64
constexpr float sample_scale = 1.0f / 32768.0f;

struct output_record {
    int16_t* values;
    uint32_t count;
    uint32_t capacity;
};
output_record output = {nullptr, 0, 0};

// The copy made by the last table resolution, released at the next one: the
// bytes the reader gives from the lowest table's address to 0xEFFF (0 where
// it gives none) and four zero bytes. Every table's copy is its part of it,
// from its own address on.
uint8_t* table_copy;
uint32_t table_copy_start;

[[noreturn]] void out_of_sample_memory()
{
    std::fputs("The sound board ran out of memory for its samples\n", stderr);
    std::fflush(stderr);
    std::exit(3);
}

void empty_stream(sample_stream& stream, uint64_t first_sample)
{
    stream.pending_count = 0;
    stream.taken_count = 0;
    stream.taken_total = first_sample;
    stream.produced_total = first_sample;
    stream.next_due_time = time_when_due(first_sample);
}

inline void append_sample(sample_stream& stream, const int16_t value[2])
{
    if (stream.capacity < stream.pending_count + 2) {
        uint64_t capacity = stream.pending_count / 2 + stream.pending_count + 1026;
        void* grown = std::realloc(stream.pending, capacity * sizeof(float));
        if (!grown)
            out_of_sample_memory();
        stream.pending = static_cast<float*>(grown);
        stream.capacity = capacity;
    }
    stream.pending[stream.pending_count] = float(value[0]) * sample_scale;
    stream.pending[stream.pending_count + 1] = float(value[1]) * sample_scale;
    stream.pending_count += 2;
    stream.produced_total++;
}

void release_table_copy()
{
    std::free(table_copy);
    table_copy = nullptr;
}

// The shared copy, made at the first table that needs one.
const uint8_t* shared_table_copy(sound_rom_reader_function reader)
{
    if (table_copy)
        return table_copy;
    uint32_t start = 0xF000;
    for (const sound_table_record& table : sound_table_records)
        start = table.address < start ? table.address : start;
    table_copy = static_cast<uint8_t*>(std::calloc(0xF004 - start, 1));
    if (!table_copy)
        return nullptr;
    table_copy_start = start;
    for (uint32_t z = start; z < 0xF000; ++z)
        if (const uint8_t* byte = reader(z))
            table_copy[z - start] = *byte;
    return table_copy;
}

const char* resolve_sound_table(int index)
{
    uint32_t address = sound_table_records[index].address;
    if (address > 0xEFFF)
        return "a sound table is outside the program";
    sound_rom_reader_function reader = board.sound_rom_reader;
    if (!reader) {
        sound_table_pointers[index] = &sound_rom[address];
        return nullptr;
    }
    uint32_t start = address;
    for (uint32_t looked = 0; looked < 256 && start < 0xF000 && !reader(start); ++looked)
        ++start;
    if (start > 0xEFFF)
        return "a sound table is in no asset";
    // The table's bytes begin at its start, at the latest its 257th address.
    if (!reader(start))
        return "a sound table is in no asset";
    const uint8_t* copy = shared_table_copy(reader);
    if (!copy)
        return "no memory for the sound program's tables";
    sound_table_pointers[index] = copy + (address - table_copy_start);
    return nullptr;
}

} // namespace

void catch_up_fm_stream(uint64_t t)
{
    if (t < fm_stream.next_due_time)
        return;
    uint64_t target = samples_due(t);
    int16_t value[2];
    while (fm_stream.produced_total < target) {
        ym2151_sample(value);
        append_sample(fm_stream, value);
    }
    fm_stream.next_due_time = time_when_due(fm_stream.produced_total);
}

void catch_up_pcm_stream(uint64_t t)
{
    if (t < pcm_stream.next_due_time)
        return;
    uint64_t target = samples_due(t);
    int16_t value[2];
    while (pcm_stream.produced_total < target) {
        vp7330_sample(value);
        append_sample(pcm_stream, value);
    }
    pcm_stream.next_due_time = time_when_due(pcm_stream.produced_total);
}

void take_stream_samples(sample_stream& stream, uint64_t target)
{
    // A target behind the samples already taken takes nothing.
    uint64_t n = target > stream.taken_total ? target - stream.taken_total : 0;
    if (n > stream.pending_count / 2)
        n = stream.pending_count / 2;
    uint64_t floats = 2 * n;
    if (stream.taken_capacity < (floats ? floats : 1)) {
        uint64_t capacity = floats ? floats : 1;
        void* grown = std::realloc(stream.taken, capacity * sizeof(float));
        if (!grown)
            out_of_sample_memory();
        stream.taken = static_cast<float*>(grown);
        stream.taken_capacity = capacity;
    }
    if (floats) {
        std::memcpy(stream.taken, stream.pending, floats * sizeof(float));
        std::memmove(stream.pending, stream.pending + floats, (stream.pending_count - floats) * sizeof(float));
    }
    stream.pending_count -= floats;
    stream.taken_count = floats;
    stream.taken_total += n;
}

int16_t mix_sample(float pcm, float fm)
{
    float v = (pcm * 0.7f + fm) * 32768.0f;
    if (v >= 32767.0f)
        return 32767;
    if (v <= -32768.0f)
        return -32768;
    return int16_t(v); // truncation towards zero
}

void catch_up_sound_board() { run_z80_to_time(board.cpu_time); }

void raise_sound_irq() { z80_runtime.irq_line = 1; }

const char* reset_sound_board()
{
    std::memset(z80_ram, 0, sizeof z80_ram);
    sound_board_state = {};

    chip_events.fm_timer_expiry[0] = z80_time_off;
    chip_events.fm_timer_expiry[1] = z80_time_off;
    chip_events.fm_busy_end = 0;
    chip_events.event_time = z80_time_off;

    // The streams count samples from time 0, so a board reset later than that
    // starts them at the samples already due instead of owing them all.
    uint64_t start = z80_time_for_cpu_time(board.cpu_time);
    empty_stream(fm_stream, samples_due(start));
    empty_stream(pcm_stream, samples_due(start));
    output.count = 0;

    // Unless a program was chosen, the board runs the game's sound program on
    // the assets' sound data, or, when the assets hold none, the stand-in that
    // only answers the main board and is silent.
    const sound_program_entry_table* program = next_sound_program;
    bool silent = false;
    if (!program) {
        silent = get_region_spans(region_sound, nullptr) == 0;
        program = silent ? &silent_sound_program : &game_sound_program;
    }
    sound_program = *program;
    reset_z80_runtime(start);
    ym2151_set_callbacks(schedule_fm_timer, set_fm_busy_end, fm_is_busy, nullptr);
    ym2151_reset();
    vp7330_reset(sample_rom, sample_rom_size);

    static bool silence_reported = false;
    if (silent && !silence_reported) {
        silence_reported = true;
        std::fputs("Sound board: the assets hold no sound data, so it plays silence\n", stderr);
    }

    release_table_copy();
    for (int i = 0; i < sound_table_count; ++i)
        if (const char* message = resolve_sound_table(i))
            return message;
    return nullptr;
}

void connect_sound_board()
{
    sound_board_state.connected = true;
    board.sound_catch_up_hook = catch_up_sound_board;
    board.z80_irq_hook = raise_sound_irq;
}

uint32_t sound_output_rate() { return output_rate; }

void run_sound_frame(uint64_t cpu_time)
{
    uint64_t t = z80_time_for_cpu_time(cpu_time);
    run_z80_to_time(cpu_time);
    catch_up_fm_stream(t);
    catch_up_pcm_stream(t);

    uint64_t target = samples_due(t);
    take_stream_samples(fm_stream, target);
    take_stream_samples(pcm_stream, target);

    uint64_t n = (fm_stream.taken_count < pcm_stream.taken_count ? fm_stream.taken_count : pcm_stream.taken_count) / 2;
    if (output.capacity < 2 * n) {
        uint64_t capacity = 2 * n + 1024;
        void* grown = std::realloc(output.values, capacity * sizeof(int16_t));
        if (!grown)
            out_of_sample_memory();
        output.values = static_cast<int16_t*>(grown);
        output.capacity = uint32_t(capacity);
    }
    const float* fm = fm_stream.taken;
    const float* pcm = pcm_stream.taken;
    for (uint64_t i = 0; i < 2 * n; ++i)
        output.values[i] = mix_sample(pcm[i], fm[i]);
    output.count = uint32_t(2 * n);
}

const int16_t* get_sound_output(uint32_t* count)
{
    *count = output.count;
    return output.values;
}

// The output hash covers the floats the two streams gave up this frame, FM's
// first; it is taken from them only when asked for.
fnv1a_chain sound_output_chain()
{
    return {fnv1a_basis,
            {reinterpret_cast<const uint8_t*>(fm_stream.taken), reinterpret_cast<const uint8_t*>(pcm_stream.taken)},
            {fm_stream.taken_count * sizeof(float), pcm_stream.taken_count * sizeof(float)},
            nullptr,
            0};
}

fnv1a_chain sound_ram_chain()
{
    return {fnv1a_basis, {z80_ram, sound_board_state.sound_to_main}, {0x780, 2}, nullptr, 0};
}

uint64_t sound_output_hash()
{
    fnv1a_chain chain = sound_output_chain();
    fnv1a_add_chains(&chain, 1);
    return chain.hash;
}

uint64_t sound_ram_hash()
{
    fnv1a_chain chain = sound_ram_chain();
    fnv1a_add_chains(&chain, 1);
    return chain.hash;
}
