// Reading of the three sequencers' data: a command takes only its own
// operands, so that a piece may end on its last command; and the tempo
// commands that the FM and PCM music sequencers share, on a channel record of
// each layout; and the track commands that all the sequencers share, with the
// T-states they charge.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "sound/program/sound_program.h"
#include "sound/program/sound_program_internal.h"
#include "sound/program/tests/sound_fixture.h"
#include "tests/support/child_process.h"

namespace {

// Tests the track commands in two ways. Whole songs and effects are played with the bytes after
// their last command left out of the sound data, so a sequencer that reads beyond its own operands
// stops the program and fails the row. The tempo and shared commands are instead called directly
// on a bare record in RAM, through the field offsets of the different layouts, and judged by the
// address they return, the fields they change and, for the shared ones, the T-states they charge.
struct piece_end_case {
    const char* name;
    uint8_t code;         // the song or effect that plays the data
    uint16_t record;      // where it plays
    // Must agree with the bytes that put writes, because the gap begins at the next address:
    // fm_music_end writes eight bytes, so its last one is at track_area + 7.
    uint16_t last_byte;   // the piece's last present byte
    std::function<void()> put;
};

// Lies 0x40 bytes past the track so that the two pieces do not overlap. The address 0x8040 goes
// into a call's operands low byte first: 0x40, then 0x80.
const uint16_t subroutine = uint16_t(track_area + 0x40);
const uint8_t sub_lo = uint8_t(subroutine), sub_hi = uint8_t(subroutine >> 8);

// Song 0x80 with FM channel 0 or PCM voice 0 playing `track`.
void put_fm_song(uint16_t track) { put_song(0x80, 0, {track}); }
void put_pcm_song(uint16_t track)
{
    // PCM voice 0 takes the seventh track of the header; the six before it point at the FF of
    // end_track.
    put_song(0x80, 0, {end_track, end_track, end_track, end_track, end_track, end_track, track});
}

const piece_end_case piece_end_cases[] = {
    {"fm_music_end", 0x80, fm_record(0), track_area + 7,
     [] {
         put_bytes(track_area, {0xE0, 0x01, 0x00, 0x00, 0x00, 0xF4, 0x11, 0xFF});
         put_fm_song(track_area);
     }},
    {"fm_music_call_return", 0x80, fm_record(0), subroutine + 1,
     [] {
         put_bytes(track_area, {0xE0, 0x01, 0x00, 0x00, 0x00, 0xF4, 0xFC, sub_lo, sub_hi, 0x21, 0xFF});
         // This second FC is the byte under test. With a return address already saved it acts as a
         // return, and must not fetch the two address bytes that a call takes.
         put_bytes(subroutine, {0x11, 0xFC});
         put_fm_song(track_area);
     }},
    {"pcm_music_end", 0x80, pcm_record(0), track_area + 6,
     [] {
         put_bytes(track_area, {0xE0, 0x01, 0x00, 0x00, 0x00, 0x11, 0xFF});
         put_pcm_song(track_area);
     }},
    {"pcm_music_call_return", 0x80, pcm_record(0), subroutine + 1,
     [] {
         put_bytes(track_area, {0xE0, 0x01, 0x00, 0x00, 0x00, 0xFD, sub_lo, sub_hi, 0x21, 0xFF});
         put_bytes(subroutine, {0x11, 0xFD});
         put_pcm_song(track_area);
     }},
    {"fm_effect_end", 0x30, fm_record(7), effect_data_area + 7,
     [] {
         put_bytes(effect_data_area, {0xDC, 0x00, 0x02, 0x00, 0x00, 0x10, 0x00, 0xFF});
         put_effect(0x30, 3, 0, 4, {effect_data_area});
     }},
    {"fm_effect_jump", 0x30, fm_record(7), effect_data_area + 9,
     [] {
         // The high byte of the jump's address is the last present byte, at +9. Playing goes on at
         // end_track, whose FF ends the effect.
         put_bytes(effect_data_area, {0xDC, 0x00, 0x02, 0x00, 0x00, 0x10, 0x00, 0xED, uint8_t(end_track),
                                      uint8_t(end_track >> 8)});
         put_effect(0x30, 3, 0, 4, {effect_data_area});
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const piece_end_case& c, std::ostream* os) { *os << c.name; }

class piece_end : public sound_program_fixture, public testing::WithParamInterface<piece_end_case> {};

TEST_P(piece_end, a_piece_may_end_on_its_last_command)
{
    const piece_end_case& c = GetParam();
    c.put();
    start();
    // The three bytes after the piece are in no asset.
    leave_out_sound_bytes(uint16_t(c.last_byte + 1), uint16_t(c.last_byte + 3));
    // A read in the gap stops the whole program, so the playing runs in a child: a failing row
    // then shows in the exit status and the remaining rows still run. The record's state comes
    // back as text on stderr.
    child_result r = run_in_child([&] {
        command(c.code);
        run_passes(12);
        // z80_ram starts at Z80 address 0xF000, hence the subtraction. A finished track leaves
        // sound code 0 in its record.
        std::fprintf(stderr, "sound code %02X\n", unsigned(z80_ram[c.record + sound_code - 0xF000]));
    });
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.error_text, "sound code 00\n") << "the piece played to its end";
}

INSTANTIATE_TEST_SUITE_P(rows, piece_end, testing::ValuesIn(piece_end_cases),
                         [](const testing::TestParamInfo<piece_end_case>& info) { return std::string(info.param.name); });

using tempo_commands = sound_program_fixture;

constexpr uint16_t record = 0xF300;
// Filled by position, so the order must stay that of the members of tempo_fields: unit, step,
// halved step, stretch period, stretch counter.
constexpr tempo_fields layouts[2] = {
    {fm_music::unit, fm_music::step, fm_music::halved_step, fm_music::stretch_period, fm_music::stretch_counter},
    {pcm::unit, pcm::step, pcm::halved_step, pcm::stretch_period, pcm::stretch_counter},
};

TEST_F(tempo_commands, the_step_goes_between_one_unit_and_three)
{
    for (const tempo_fields& f : layouts) {
        set_field8(record, f.unit, 5);
        set_field8(record, f.step, 5);
        // The command has no operands, so the next address is just one further on.
        EXPECT_EQ(toggle_step(record, 0x8000, f), 0x8001);
        EXPECT_EQ(field8(record, f.step), 15);
        toggle_step(record, 0x8000, f);
        EXPECT_EQ(field8(record, f.step), 5);
        set_field8(record, f.step, 7); // any other step goes back to the unit
        toggle_step(record, 0x8000, f);
        EXPECT_EQ(field8(record, f.step), 5);
    }
}

TEST_F(tempo_commands, halving_stretches_an_odd_step_and_the_second_toggle_restores_it)
{
    struct case_row {
        uint8_t step, halved, period, counter;
    };
    // 15 is odd: it halves to 7 and sets the stretch to period 15, counter 14. 12 halves evenly to
    // 6 and leaves both stretch fields at 0.
    const case_row rows[] = {{15, 7, 15, 14}, {12, 6, 0, 0}};
    for (const tempo_fields& f : layouts)
        for (const case_row& row : rows) {
            set_field8(record, f.step, row.step);
            set_field8(record, f.halved_step, 0);
            set_field8(record, f.stretch_period, 0);
            set_field8(record, f.stretch_counter, 0);
            EXPECT_EQ(toggle_halving(record, 0x9000, f), 0x9001);
            EXPECT_EQ(field8(record, f.step), row.halved);
            EXPECT_EQ(field8(record, f.halved_step), row.step);
            EXPECT_EQ(field8(record, f.stretch_period), row.period);
            EXPECT_EQ(field8(record, f.stretch_counter), row.counter);
            toggle_halving(record, 0x9000, f);
            EXPECT_EQ(field8(record, f.step), row.step);
            EXPECT_EQ(field8(record, f.halved_step), 0);
            EXPECT_EQ(field8(record, f.stretch_period), 0);
            EXPECT_EQ(field8(record, f.stretch_counter), 0);
        }
}

using shared_commands = sound_program_fixture;

constexpr uint16_t data = 0x8000; // the command's code byte; its operands follow

// Runs one shared command on `data` and checks the T-states it charged.
template <typename F> uint16_t charged(uint32_t t_states, F run)
{
    // Takes the difference of the Z80 clock around the call, so the count must match exactly; the
    // command's return value is passed on for the caller to check.
    uint64_t before = z80_runtime.z80_time;
    uint16_t next = run();
    EXPECT_EQ(z80_runtime.z80_time - before, t_states);
    return next;
}

TEST_F(shared_commands, transposition_takes_octaves_from_the_callers_steps_and_goes_to_the_record_or_the_song)
{
    // Operand 0x25 gives 20 + 5 = 25 here, where steps of twelve would give 29.
    const uint8_t steps[4] = {0, 10, 20, 30}; // not twelve, to see the table used
    struct case_row {
        uint8_t operand;
        bool global;
        uint8_t value;
    };
    const case_row rows[] = {
        {0x25, false, 25},            // two octaves and five semitones
        {0x93, false, uint8_t(-13)},  // bit 7 negates
        {0x77, true, 37},             // bit 6 transposes the whole song
        {0x00, false, 0},
    };
    const uint16_t fields[] = {fm_music::transposition, pcm::transposition};
    for (uint16_t field : fields)
        for (const case_row& row : rows) {
            // 0x55 and 0x66 are results of no row, so whichever destination the command should
            // leave alone must still hold its marker afterwards.
            set_field8(record, field, 0x55);
            set8(global_transposition, 0x66);
            put_bytes(data, {0xEC, row.operand});
            EXPECT_EQ(charged(44, [&] { return transposition_command(record, data, field, steps); }), data + 2);
            EXPECT_EQ(field8(record, field), row.global ? 0x55 : row.value) << int(row.operand);
            EXPECT_EQ(ram8(global_transposition), row.global ? row.value : 0x66) << int(row.operand);
        }
}

TEST_F(shared_commands, detune_global_attenuation_and_jump_read_sign_and_magnitude_and_addresses)
{
    const uint16_t detune_fields[] = {fm_music::detune, fm_effect::detune, pcm::detune};
    for (uint16_t field : detune_fields) {
        put_bytes(data, {0xED, 0x85});
        EXPECT_EQ(charged(31, [&] { return detune_command(record, data, field); }), data + 2);
        // 0x85 is a sign bit and magnitude 5: -5, widened to 16 bits as 0xFFFB.
        EXPECT_EQ(field16(record, field), 0xFFFB);
        put_bytes(data, {0xED, 0x05});
        detune_command(record, data, field);
        EXPECT_EQ(field16(record, field), 0x0005);
    }

    put_bytes(data, {0xEF, 0x83, 0x04});
    EXPECT_EQ(charged(44, [] { return global_attenuation_command(data); }), data + 3);
    EXPECT_EQ(ram16(global_attenuation), 0xFFFD);
    EXPECT_EQ(ram16(pcm_global_attenuation), 0x0004);

    // The commands called here read their operands and not the code byte, which matters only to
    // the sequencer that picks the command.
    put_bytes(data, {0xF9, 0x34, 0x92});
    EXPECT_EQ(charged(30, [] { return jump_command(data); }), 0x9234);
}

TEST_F(shared_commands, finishing_a_track_frees_the_record_and_charges_nothing)
{
    set_field8(record, sound_code, 0x81);
    set_field8(record, priority, 0x40);
    set_field8(record, 2, 0x77);
    charged(0, [] {
        // finish_track returns nothing, while charged needs an address to pass on, so a dummy 0
        // follows.
        finish_track(record);
        return uint16_t(0);
    });
    EXPECT_EQ(field8(record, sound_code), 0);
    EXPECT_EQ(field8(record, priority), 0);
    EXPECT_EQ(field8(record, 2), 0x77) << "nothing past the two bytes";
}

} // namespace
