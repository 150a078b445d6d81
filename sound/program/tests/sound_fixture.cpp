/*
 * Fills sound_rom and sample_rom with made-up tables, voices and samples, and runs the sound
 * program on them while logging its chip writes. SetUp builds the data and restarts the board; a
 * test then adds its own songs and effects, calls start() once to get past the self-tests, and
 * goes on pass by pass. Each write enters the global chip_log with the current pass number, and
 * the query methods filter that log. The data, log, board and hooks are globals, so SetUp and
 * TearDown must reset them between tests.
 */
#include "sound/program/tests/sound_fixture.h"

#include <cmath>
#include <cstring>

#include "sound/sample_streams.h"
#include "sound/ym2151.h"

std::vector<chip_write_event> chip_log;

namespace {

// The pass stamped on log entries: -1 while start() runs, then 0 until the first pass.
int logging_pass;
uint8_t selected_fm_register;

void log_chip_write(uint16_t address, uint8_t value)
{
    // A select write is only remembered; the next value write is logged with it. Selecting 0x08
    // and writing 0x7B gives one entry with reg 0x08, value 0x7B.
    if (address == 0xF800) {
        selected_fm_register = value;
        return;
    }
    if (address == 0xF801) {
        chip_log.push_back({logging_pass, address, selected_fm_register, value});
        return;
    }
    chip_log.push_back({logging_pass, address, 0, value});
}

// Both ends are left out. There is one range, so a second call replaces the first.
uint16_t missing_first, missing_last;

const uint8_t* sound_bytes_but_the_missing(uint32_t z80_address)
{
    if (z80_address >= missing_first && z80_address <= missing_last)
        return nullptr;
    return &sound_rom[z80_address];
}

// Every fourth code (3, 7, 11, 15) is skipped, as in the YM2151's note numbering.
const uint8_t note_codes[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};

} // namespace

// The semitone must not be negative. Semitone 30 is octave 2, step 6, so 0x28; from 96 up the
// octave stays at 7 while the note goes on cycling, so 122 gives 0x72.
uint8_t synthetic_key_code(int semitone)
{
    int octave = semitone / 12;
    if (octave > 7)
        octave = 7;
    return uint8_t(octave << 4 | note_codes[semitone % 12]);
}

uint16_t synthetic_pcm_rate(int semitone) { return uint16_t(0x400 + 0x20 * semitone); }

double key_code_frequency(uint8_t key_code)
{
    int note = key_code & 0x0F;
    // Closes the gaps in the note codes: 14 becomes 11, and 8 becomes 6. Each semitone spans 64
    // table entries.
    int index = (note - note / 4) * 64;
    int block = key_code >> 4 & 7;
    // The table holds the steps of block 7; each lower block halves them, dropping the fraction.
    // The step is then scaled by the chip's sample rate, clock / 64, over a 20-bit phase.
    double step = double(ym2151_phase_steps[index] >> (7 - block));
    return step * (3579545.0 / 64.0) / 1048576.0;
}

void put_bytes(uint16_t address, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t b : bytes)
        sound_rom[address++] = b;
}

void put_bytes(uint16_t address, const std::vector<uint8_t>& bytes)
{
    for (uint8_t b : bytes)
        sound_rom[address++] = b;
}

// Low byte first, as the Z80 reads words: 0x1234 is stored as 34 12.
void put_word(uint16_t address, uint16_t value)
{
    sound_rom[address] = uint8_t(value);
    sound_rom[uint16_t(address + 1)] = uint8_t(value >> 8);
}

// Code 0x81 gets its header at 0x7020 and its pointer at 0x5737, because the doubled code wraps to
// 2 in eight bits. Codes 0x80 to 0x9F keep their headers below 0x7400, where the effect headers
// begin. Tracks after the twelfth are ignored.
void put_song(uint8_t code, uint8_t kind, std::initializer_list<uint16_t> tracks)
{
    uint16_t header = uint16_t(0x7000 + (code & 0x7F) * 0x20);
    put_word(uint16_t(0x5735 + uint8_t(code * 2)), header);
    sound_rom[header] = kind;
    uint16_t p = uint16_t(header + 1);
    auto t = tracks.begin();
    for (int i = 0; i < 12; ++i, p = uint16_t(p + 2))
        put_word(p, t != tracks.end() ? *t++ : end_track);
}

// Code 0x30 gets its header at 0x7700 and its pointer at 0x59AA. The class must fit in four bits,
// as decay takes the upper nibble. The data words are not padded, and after seven of them the next
// code's header begins.
void put_effect(uint8_t code, uint8_t effect_class, uint8_t decay, uint8_t priority_value,
                std::initializer_list<uint16_t> data)
{
    uint16_t header = uint16_t(0x7400 + code * 0x10);
    put_word(uint16_t(0x594A + uint8_t(code * 2)), header);
    sound_rom[header] = uint8_t(decay << 4 | effect_class);
    sound_rom[header + 1] = priority_value;
    uint16_t p = uint16_t(header + 2);
    for (uint16_t d : data) {
        put_word(p, d);
        p = uint16_t(p + 2);
    }
}

// Call this after restart_board, which removes the reader again.
void leave_out_sound_bytes(uint16_t first, uint16_t last)
{
    missing_first = first;
    missing_last = last;
    board.sound_rom_reader = sound_bytes_but_the_missing;
}

void build_synthetic_sound_data()
{
    // Clears everything, so a test's own put calls must come after this routine; whatever is not
    // written below reads as 0.
    std::memset(sound_rom, 0, sound_rom_size);
    std::memset(sample_rom, 0, sample_rom_size);

    // As 37 is odd, each run of 256 entries holds every byte value once.
    for (int i = 0; i < 0x200; ++i)
        sound_rom[random_bytes + i] = uint8_t(i * 37 + 11);

    // rom_161C; key_codes are the same bytes two entries on.
    for (int s = 0; s < 0x1697 - 0x161C; ++s)
        sound_rom[0x161C + s] = synthetic_key_code(s);
    // Straight-line tables make expected values easy to work out: entry 5 holds 15, 60 and 20.
    for (int i = 0; i < 16; ++i) {
        sound_rom[0x1697 + i] = uint8_t(3 * i);     // volume_steps
        sound_rom[0x195D + i] = uint8_t(12 * i);    // octave_steps
        sound_rom[0x482C + i] = uint8_t(4 * i);     // pcm_volume_steps
    }
    // Masks with 1, 1, 1, 1, 2, 3, 3 and 4 bits set, the carrier counts of the YM2151's eight
    // connections. Two tables get the same bytes.
    static const uint8_t carriers[8] = {0x01, 0x01, 0x01, 0x01, 0x03, 0x07, 0x07, 0x0F};
    for (int i = 0; i < 8; ++i) {
        sound_rom[0x1B5F + i] = carriers[i];
        sound_rom[0x251B + i] = carriers[i];
    }

    // track_commands_2: the FM music handlers.
    auto music = [](int code, uint16_t handler) { put_word(uint16_t(0x1C05 + (code - 0xD0) * 2), handler); };
    for (int c = 0xD0; c <= 0xD7; ++c)
        music(c, 0x167E);
    // In code order from 0xD8 to 0xEF, so position matters: 0xE0 is entry 8, 0x1761, stored at
    // 0x1C25. With the loops around it, all 48 codes from 0xD0 get a handler.
    const uint16_t music_handlers[] = {0x169F, 0x16AE, 0x16C2, 0x16E7, 0x16EF, 0x1714, 0x172C, 0x1733,
                                       0x1761, 0x178A, 0x1792, 0x17A0, 0x17A6, 0x17B2, 0x17FD, 0x19A1,
                                       0x19A1, 0x180D, 0x1840, 0x184C, 0x1856, 0x1881, 0x1897, 0x1923};
    for (int i = 0; i < 24; ++i)
        music(0xD8 + i, music_handlers[i]);
    for (int c = 0xF0; c <= 0xF7; ++c)
        music(c, 0x194F);
    const uint16_t music_tail[] = {0x1965, 0x199A, 0x19A4, 0x19D6, 0x1A08, 0x1A32, 0x1A5C, 0x1A9F};
    for (int i = 0; i < 8; ++i)
        music(0xF8 + i, music_tail[i]);

    // track_commands: the FM effect handlers, in the codes these tests use.
    auto effect = [](int code, uint16_t handler) { put_word(uint16_t(0x2417 + (code - 0xD0) * 2), handler); };
    for (int c = 0xD0; c <= 0xD7; ++c)
        effect(c, 0x1FC9);
    // These cover 0xD8 to 0xF2; the loop and the line after them fill the table up to 0xFF.
    const uint16_t effect_handlers[] = {0x1FE4, 0x1FF3, 0x200E, 0x204D, 0x2062, 0x2085, 0x2094, 0x204D,
                                        0x209F, 0x20AC, 0x20B8, 0x20E4, 0x210D, 0x213F, 0x2160, 0x218F,
                                        0x2197, 0x219F, 0x21B5, 0x225B, 0x2292, 0x22D6, 0x22E1, 0x2313,
                                        0x2345, 0x236F, 0x2399};
    for (int i = 0; i < 27; ++i)
        effect(0xD8 + i, effect_handlers[i]);
    for (int c = 0xF3; c <= 0xFE; ++c)
        effect(c, 0x2414);
    effect(0xFF, 0x23DC);

    // track_commands_3: the PCM music handlers; D9 names no listed handler
    // and so reaches the long-note handler.
    auto voice = [](int code, uint16_t handler) { put_word(uint16_t(0x4C33 + (code - 0xD0) * 2), handler); };
    for (int c = 0xD0; c <= 0xD7; ++c)
        voice(c, 0x480E);
    const uint16_t voice_handlers[] = {0x4834, 0x4841, 0x4852, 0x4873, 0x487B, 0x4895, 0x48AD, 0x48B4,
                                       0x48E5, 0x492B, 0x4940, 0x494E, 0x4954, 0x495E, 0x4AB0, 0x499C,
                                       0x4AB0, 0x4AB0, 0x4AB0, 0x49C9, 0x49D1, 0x4A00, 0x4A17, 0x4AB3};
    for (int i = 0; i < 24; ++i)
        voice(0xD8 + i, voice_handlers[i]);
    for (int c = 0xF0; c <= 0xF6; ++c)
        voice(c, 0x4AE1);
    // Starts at 0xF7, one code earlier than the FM music tail, because the shared handler above
    // ends at 0xF6.
    const uint16_t voice_tail[] = {0x4AB0, 0x4AB0, 0x4AFB, 0x4B06, 0x4B3B, 0x4B70, 0x4B9A, 0x4BC4, 0x4C07};
    for (int i = 0; i < 9; ++i)
        voice(0xF7 + i, voice_tail[i]);

    // FM voices: byte 0 then M1, C1, M2, C2 (DT1/MUL, TL, KS/AR, AMS/D1R, DT2/D2R, D1L/RR).
    put_word(0x25BB + 0, fm_voice_0);
    put_word(0x25BB + 2, fm_voice_1);
    put_word(0x6531, effect_voice_0);
    // TL 0x7F all but mutes M1, C1 and M2, leaving C2 at full level. Music voice 0 and effect
    // voice 0 share these bytes.
    const std::vector<uint8_t> voice_0 = {0xC7, 0x01, 0x7F, 0x1F, 0, 0, 0x0F, 0x01, 0x7F, 0x1F, 0, 0, 0x0F,
                                          0x01, 0x7F, 0x1F, 0, 0, 0x0F, 0x01, 0x00, 0x1F, 0, 0, 0x0F};
    put_bytes(fm_voice_0, voice_0);
    put_bytes(effect_voice_0, voice_0);
    // The operators differ in TL and D1L/RR, so their register writes can be told apart.
    put_bytes(fm_voice_1, {0xC4, 0x01, 0x20, 0x1F, 0, 0, 0x12, 0x01, 0x10, 0x1F, 0, 0, 0x23,
                           0x01, 0x30, 0x1F, 0, 0, 0x34, 0x01, 0x08, 0x1F, 0, 0, 0x45});

    // The table has no entry for semitone 0: semitone 1 is the first word, 0x0420 at 0x460F, and
    // 127 the last, 0x13E0 at 0x470B.
    for (int s = 1; s < 0x80; ++s)
        put_word(uint16_t(0x460F + 2 * (s - 1)), synthetic_pcm_rate(s));

    // Samples: level, gate, release, pan after the sample fields.
    put_word(0x4FD3 + 0, sample_record_0);
    put_word(0x4FD3 + 2, sample_record_1);
    put_word(0x4FD3 + 4, sample_record_2);
    put_bytes(sample_record_0, {0x00, 0xFF, 0x0F, 0x00, 0x00, 0x01, 0x7F, 0x00, 0x11, 0x04});
    put_bytes(sample_record_1, {0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x10, 0x02, 0x7F, 0x00, 0x11, 0x04});
    put_bytes(sample_record_2, {0x10, 0x40, 0x00, 0x00, 0x00, 0x01, 0x7F, 0x00, 0x11, 0x04});

    put_word(0x503F, drum_kit_0);
    put_word(uint16_t(drum_kit_0 + 2), drum_record_1);
    // rate, shape, flags, size, start, bank, level, gate word, release, pan
    put_bytes(drum_record_1, {0x00, 0x08, 0x00, 0x00, 0x00, 0x04, 0x00, 0x20, 0x01, 0x60, 10, 0, 0x21, 0x03});
    // Bank 1 again, but with gate 4 where drum_record_1 has 10.
    put_bytes(effect_drum_record, {0x00, 0x08, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x40, 4, 0, 0x28, 0x04});

    // An empty track, the target of every unused track word in put_song's headers.
    sound_rom[end_track] = 0xFF;

    // Sample memory: bank 1 a square wave, bank 2 a ramp.
    for (int i = 0; i < 0x10000; ++i) {
        // 32 bytes of 0xA0, then 32 of 0x60, a period of 64 bytes.
        sample_rom[0x10000 + i] = (i & 0x20) ? 0x60 : 0xA0;
        sample_rom[0x20000 + i] = uint8_t(i);
    }
}

namespace {
const sound_program_entry_table* program_before_test;
}

void sound_program_fixture::SetUp()
{
    // Saved before restart_board installs the game's program, so TearDown can put it back.
    program_before_test = next_sound_program;
    chip_log.clear();
    build_synthetic_sound_data();
    restart_board();
}

// Leaves sound_rom, sample_rom and chip_log as they are, so data a test has written survives a
// restart.
void sound_program_fixture::restart_board()
{
    reset_board();
    board.sound_rom_reader = nullptr;
    board.cpu_time = 0;
    install_game_sound_program();
    // A failure returns from here, before the observer is connected and the pass counts are reset.
    ASSERT_EQ(reset_sound_board(), nullptr);
    connect_sound_board();
    chip_write_observer = log_chip_write;
    pass = 0;
    logging_pass = 0;
}

void sound_program_fixture::TearDown()
{
    chip_write_observer = nullptr;
    next_sound_program = program_before_test;
    board.sound_catch_up_hook = nullptr;
    board.z80_irq_hook = nullptr;
}

// The start-up writes are logged as pass -1 and then discarded; a test that needs them must set
// its own chip_write_observer.
void sound_program_fixture::start()
{
    logging_pass = -1;
    run_z80_to_time(2 * z80_runtime.z80_time + 1);
    logging_pass = 0;
    chip_log.clear();
}

void sound_program_fixture::run_passes(int n)
{
    for (int i = 0; i < n; ++i) {
        // Counted before running, so the first pass after start() is 1 and its writes carry that
        // number.
        ++pass;
        logging_pass = pass;
        // The target is one more than twice the Z80's own time, just ahead of where it stands; the
        // tests count one such call as one pass.
        run_z80_to_time(2 * z80_runtime.z80_time + 1);
    }
}

// The code must be in the latch before the interrupt is raised. Nothing runs here, so a second
// send before the next pass replaces the first code.
void sound_program_fixture::send(uint8_t code)
{
    board.sound_latches[0] = code;
    raise_sound_irq();
}

void sound_program_fixture::command(uint8_t code)
{
    send(code);
    run_passes(1);
}

// Returns copies in the order written, which stay valid after clear_log.
std::vector<chip_write_event> sound_program_fixture::fm_writes(uint8_t reg) const
{
    std::vector<chip_write_event> found;
    for (const chip_write_event& e : chip_log)
        if (e.address == 0xF801 && e.reg == reg)
            found.push_back(e);
    return found;
}

std::vector<chip_write_event> sound_program_fixture::pcm_writes(uint16_t address) const
{
    std::vector<chip_write_event> found;
    for (const chip_write_event& e : chip_log)
        if (e.address == address)
            found.push_back(e);
    return found;
}

std::vector<int> sound_program_fixture::key_ons(int ch) const
{
    std::vector<int> found;
    // 0x78 sets all four operator bits, so channel 3 matches 0x7B only; a key-on of fewer
    // operators is not counted.
    for (const chip_write_event& e : fm_writes(0x08))
        if (e.value == (0x78 | ch))
            found.push_back(e.pass);
    return found;
}

std::vector<int> sound_program_fixture::key_offs(int ch) const
{
    std::vector<int> found;
    // No operator bits set means the whole channel is keyed off. Two such writes in one pass give
    // that pass twice.
    for (const chip_write_event& e : fm_writes(0x08))
        if (e.value == ch)
            found.push_back(e.pass);
    return found;
}

// The pass count goes on, so later entries keep their numbering.
void sound_program_fixture::clear_log() { chip_log.clear(); }
