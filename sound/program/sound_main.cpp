// The sound program's frame: the reset routine with its self-tests, the
// initialisation, the main loop's pass (one pass per overflow of the YM2151's
// timer B), the interrupt handler through which the 68000's sound codes
// arrive, the command interpreter with its song and effect starts, the two
// silencing routines and the YM2151 register-write routines.
//
// The T-states in z80_cycles calls are those of the Z80 blocks they stand for.
#include <cstdio>
#include <cstdlib>

#include "runtime/src/board.h"
#include "sound/program/sound_program.h"
#include "sound/program/sound_program_internal.h"

sound_chip_write_observer chip_write_observer;

// The entries are matched by position, so they must stand in the order in which
// sound_program_entry_table declares its members.
const sound_program_entry_table game_sound_program = {
    sound_reset_routine,
    init_sound_program,
    sound_main_loop_pass,
    sound_irq_handler,
};

// Only names the table to be used next; no sound code runs here.
void install_game_sound_program() { next_sound_program = &game_sound_program; }

// Does not return: it prints the frame, the fault and the address, then ends the whole process
// with exit code 3. Callers need no recovery path behind it.
void sound_data_fault(const char* what, uint16_t address)
{
    std::fprintf(stderr, "The sound program stopped in frame %llu: %s at %04X\n",
                 static_cast<unsigned long long>(board.frame_count), what, unsigned(address));
    std::fflush(stderr);
    std::exit(3);
}

// ---- YM2151 register writes ----

namespace {

// W: poll the status until the busy bit is clear.
void wait_fm_ready()
{
    // The 22 T-states are charged before each read, so even a ready chip costs one poll.
    do
        z80_cycles(22);
    while (z80_read_byte(0xF801) & 0x80);
}

// Port 0xF800 selects a register and 0xF801 takes its value; a read of 0xF801 gives the status. A
// value goes to whichever register was selected last, so nothing may select another one between
// the two writes.
void select_fm_register(uint8_t reg) { chip_write(0xF800, reg); }
void write_fm_value(uint8_t value) { chip_write(0xF801, value); }

} // namespace

// The chip is polled before the register select and again before the value, since it may be busy
// at either point. The variants below keep this pattern and differ in their timing and in where
// the register and value come from.
void ym_write_register(uint8_t reg, uint8_t value)
{
    wait_fm_ready();
    z80_cycles(7);
    select_fm_register(reg);
    wait_fm_ready();
    z80_cycles(17);
    write_fm_value(value);
}

// If the first poll finds the chip ready, fixed delays follow the select and the value write. If
// it finds it busy, the routine falls back to the timing of ym_write_register. init_sound_program
// uses this form to set up the timer.
void ym_write_register_early(uint8_t reg, uint8_t value)
{
    z80_cycles(22);
    if (z80_read_byte(0xF801) & 0x80) {
        wait_fm_ready();
        z80_cycles(7);
        select_fm_register(reg);
        wait_fm_ready();
        z80_cycles(17);
        write_fm_value(value);
        return;
    }
    z80_cycles(24);
    select_fm_register(reg);
    z80_cycles(318);
    wait_fm_ready();
    z80_cycles(24);
    write_fm_value(value);
    z80_cycles(318);
    z80_cycles(10);
}

// The value comes in register A, and A holds the register number on return, so a caller that needs
// the value again has to keep its own copy.
void ym_write_from_a(uint8_t reg)
{
    wait_fm_ready();
    z80_cycles(11);
    select_fm_register(reg);
    wait_fm_ready();
    z80_cycles(17);
    write_fm_value(z80_registers.a);
    z80_registers.a = reg;
}

// The register number is the high byte of pair; the low byte is ignored.
void ym_write_high_register(uint16_t pair, uint8_t value)
{
    z80_cycles(6);
    wait_fm_ready();
    z80_cycles(19);
    select_fm_register(uint8_t(pair >> 8));
    wait_fm_ready();
    z80_cycles(23);
    write_fm_value(value);
}

// The byte is fetched only after the second wait, just before it is written.
void ym_write_memory(uint8_t reg, uint16_t address)
{
    wait_fm_ready();
    z80_cycles(18);
    select_fm_register(reg);
    wait_fm_ready();
    z80_cycles(21);
    write_fm_value(z80_read_byte(address));
}

// In mono the top two bits, which switch the left and right outputs, are both set, so the channel
// sounds on both sides whatever its data says. The lower six bits pass unchanged.
void ym_write_pan(uint8_t reg, uint16_t address)
{
    wait_fm_ready();
    z80_cycles(57);
    select_fm_register(reg);
    uint8_t value = z80_read_byte(address);
    bool mono = ram8(stereo_output) == 0;
    z80_add_cycles(mono ? 15 : 5);
    if (mono)
        value |= 0xC0;
    z80_cycles(14);
    wait_fm_ready();
    z80_cycles(21);
    write_fm_value(value);
}

// The pointer moves first and is read afterwards, so on entry it must stand one byte before the
// value. On return it stands on the byte just written.
void ym_write_next(uint8_t reg, uint16_t* pointer)
{
    z80_cycles(6);
    *pointer = uint16_t(*pointer + 1);
    wait_fm_ready();
    z80_cycles(18);
    select_fm_register(reg);
    wait_fm_ready();
    z80_cycles(21);
    write_fm_value(z80_read_byte(*pointer));
}

// Walks a list in which values and register numbers alternate. With *reg = 0x20 and the pointer at
// 0x4000, the byte at 0x4001 goes to register 0x20 and the byte at 0x4002 becomes the next *reg.
// Repeated calls therefore need no other state.
void ym_write_next_pair(uint8_t* reg, uint16_t* pointer)
{
    z80_cycles(6);
    *pointer = uint16_t(*pointer + 1);
    wait_fm_ready();
    z80_cycles(24);
    select_fm_register(*reg);
    wait_fm_ready();
    z80_cycles(24);
    write_fm_value(z80_read_byte(*pointer));
    *pointer = uint16_t(*pointer + 1);
    *reg = z80_read_byte(*pointer);
}

// Setting the low four bits selects the fastest release rate, so the note dies away quickly at
// key-off; the high four bits of the data are kept.
void ym_write_next_release(uint8_t reg, uint16_t* pointer)
{
    z80_cycles(6);
    *pointer = uint16_t(*pointer + 1);
    wait_fm_ready();
    z80_cycles(25);
    select_fm_register(reg);
    wait_fm_ready();
    z80_cycles(21);
    write_fm_value(uint8_t(z80_read_byte(*pointer) | 0x0F));
}

// Only the low byte of pair reaches the chip, with the release rate forced to its maximum.
void ym_write_release(uint8_t reg, uint16_t pair)
{
    z80_cycles(23);
    wait_fm_ready();
    z80_cycles(7);
    select_fm_register(reg);
    wait_fm_ready();
    z80_cycles(17);
    write_fm_value(uint8_t(pair | 0x0F));
}

// Moves the pointer first, like ym_write_next, and puts BC, DE and HL back as they were on entry.
void ym_write_release_from(uint8_t reg, uint16_t* pointer)
{
    uint16_t bc = z80_registers.bc, de = z80_registers.de, hl = z80_registers.hl;
    z80_cycles(10);
    *pointer = uint16_t(*pointer + 1);
    wait_fm_ready();
    z80_cycles(33);
    select_fm_register(reg);
    wait_fm_ready();
    z80_cycles(25);
    write_fm_value(uint8_t(z80_read_byte(*pointer) | 0x0F));
    z80_registers.bc = bc;
    z80_registers.de = de;
    z80_registers.hl = hl;
}

// Adding 0x100 raises the register number in the high byte by one before the write and leaves the
// low byte alone, so pair must start one register below the first to be written.
void ym_write_release_next_register(uint16_t* pair, uint8_t value)
{
    *pair = uint16_t(*pair + 0x100);
    z80_cycles(12);
    wait_fm_ready();
    z80_cycles(18);
    select_fm_register(uint8_t(*pair >> 8));
    wait_fm_ready();
    z80_cycles(17);
    write_fm_value(uint8_t(value | 0x0F));
}

// pair: the carrier mask above the attenuation; bit 8 is the mask's bit for
// this operator.
void ym_write_level(uint8_t reg, uint16_t* pointer, uint16_t* pair)
{
    z80_cycles(6);
    *pointer = uint16_t(*pointer + 1);
    wait_fm_ready();
    z80_cycles(42);
    select_fm_register(reg);
    uint8_t value = z80_read_byte(*pointer);
    uint8_t mask = uint8_t(*pair >> 8);
    // Only carriers are attenuated, because a modulator's level shapes the tone instead of the
    // loudness. Bit 7 of the sum means that it has passed 127, the quietest level: 0x20 + 0x68 =
    // 0x88 is written as 127. The mask moves down one bit per call, so calls must follow the order
    // of its operators.
    if (mask & 1) {
        z80_add_cycles(22);
        value = uint8_t(value + (*pair & 0xFF));
        if (value & 0x80) {
            z80_add_cycles(7);
            value = 127;
        }
    }
    *pair = uint16_t((mask >> 1) << 8 | (*pair & 0xFF));
    wait_fm_ready();
    z80_cycles(17);
    write_fm_value(value);
}

// Applies the attenuation without a carrier mask, for an operator already known to need it, and
// limits the sum to 127 in the same way.
void ym_write_level_added(uint8_t reg, uint16_t* pointer, uint8_t attenuation_value)
{
    z80_cycles(6);
    *pointer = uint16_t(*pointer + 1);
    wait_fm_ready();
    z80_cycles(46);
    select_fm_register(reg);
    uint8_t value = uint8_t(attenuation_value + z80_read_byte(*pointer));
    if (value & 0x80) {
        z80_add_cycles(7);
        value = 127;
    }
    wait_fm_ready();
    z80_cycles(17);
    write_fm_value(value);
}

// A level of 127 is silence. The mask is shifted whether or not the operator is muted, so that the
// next call finds its own bit; when the bit is clear, the register stays selected but gets no
// value.
void ym_mute_if_masked(uint8_t reg, uint16_t* pair)
{
    wait_fm_ready();
    z80_cycles(26);
    select_fm_register(reg);
    uint8_t mask = uint8_t(*pair >> 8);
    *pair = uint16_t((mask >> 1) << 8 | (*pair & 0xFF));
    if (mask & 1) {
        wait_fm_ready();
        z80_cycles(20);
        write_fm_value(127);
    } else {
        z80_cycles(6);
    }
}

// ---- Reset, initialisation and the main loop ----

void sound_reset_routine()
{
    z80_cycles(52);
    z80_disable_interrupts();
    z80_write_byte(0xFA02, 0);
    z80_write_byte(0xFA03, 0);
    z80_cycles(81);
    z80_read_byte(0xFA00);
    // Bits 0 and 1 stand for failures and are cleared as each check passes: the program check
    // takes 0x83 to 0x81 and the RAM test takes it to 0x80. A RAM failure thus leaves 0x81.
    z80_registers.a = 0x83;
    z80_write_byte(0xFA02, 0);

    // The program check: its time alone, and it always passes.
    for (uint32_t i = 0; i < 0xF000; ++i) {
        // The 5 T-states are the cost of a taken backward jump, which the first round does not
        // have. Other loops here charge it in the same way.
        if (i)
            z80_add_cycles(5);
        z80_cycles(46);
    }
    z80_cycles(21);
    z80_cycles(21);
    z80_cycles(16);
    z80_registers.a &= 0xFD;
    z80_cycles(7);

    // RAM test, four patterns over the 2 KB.
    static const uint8_t patterns[4] = {0x00, 0x55, 0xAA, 0xFF};
    z80_cycles(10);
    bool passed = true;
    for (int p = 0; p < 4 && passed; ++p) {
        // Each byte is written and read back at once, and the first mismatch ends both loops. The
        // test destroys the RAM's contents, which is harmless only because init_sound_program
        // clears them afterwards.
        for (uint32_t address = 0xF000; address < 0xF800; ++address) {
            z80_cycles(28);
            z80_write_byte(uint16_t(address), patterns[p]);
            if (z80_read_byte(uint16_t(address)) != patterns[p]) {
                passed = false;
                break;
            }
            z80_cycles(27);
        }
        if (passed)
            z80_cycles(25);
    }
    if (passed) {
        z80_cycles(16);
        z80_registers.a &= 0xFE;
    }
    z80_cycles(38);
    z80_write_byte(0xFA02, uint8_t(z80_registers.a & 0x83));
    init_sound_program();
}

void init_sound_program()
{
    z80_cycles(121);
    z80_write_byte(0xF000, 0);
    // Source and target overlap by all but one byte. Copying upwards carries the zero at 0xF000
    // from each byte to the next, which clears the whole 2 KB.
    z80_block_copy(0xF000, 0xF001, 2047, z80_copy_up);

    // Timer B: flag reset and its interrupt on, a period of 14 x 16 x 64 chip
    // clocks (249.7 passes a second), loaded.
    ym_write_register_early(0x14, 0x28);
    z80_cycles(31);
    ym_write_register_early(0x12, 0xF2);
    z80_cycles(31);
    // Bit 1, the timer's load bit, is added only now that register 0x12 holds the period.
    ym_write_register_early(0x14, 0x2A);

    z80_cycles(17);
    // The records have just been zeroed, so no effect is kept and every voice and channel is
    // silenced.
    silence_all_sounds();
    z80_cycles(17);

    // Every PCM voice stopped with all its parameters zero.
    for (uint16_t address = 0xFA08; address <= 0xFA2E; ++address) {
        if (address != 0xFA08)
            z80_add_cycles(5);
        z80_cycles(36);
        chip_write(address, 0);
    }

    z80_cycles(7);
    z80_cycles(12);
    // Nothing but time passes here, before the output is switched on.
    for (int i = 0; i < 254; ++i) {
        z80_cycles(5);
        z80_cycles(12);
    }
    z80_cycles(30);
    chip_write(0xFA2F, 6); // output on, memory read-back off
}

// One pass in a fixed order: the command window, the wait for the timer, the fade, tempo and
// hold-off counters, then the FM channels, the PCM voices and the voice-3 channel. The counters
// come first so that the channels see this pass's values.
void sound_main_loop_pass()
{
    // The interrupt window: a raised 68000 interrupt is taken at the start of
    // the 64-T-state block, so at most one command runs a pass.
    z80_cycles(24);
    z80_cycles(5);
    z80_cycles(8);
    z80_enable_interrupts();
    z80_cycles(64);
    z80_disable_interrupts();

    // A mono or stereo code standing in the latch switches at every pass.
    uint8_t latch = z80_read_byte(0xFA00);
    if (latch == 0xFA) {
        z80_cycles(17);
        z80_cycles(14);
        z80_cycles(5);
        set8(stereo_output, 0);
    } else if (latch == 0xFB) {
        z80_cycles(5);
        z80_cycles(14);
        z80_cycles(13);
        // ym_write_pan only tests for zero, so the value needs only to be nonzero.
        set8(stereo_output, 0xFB);
    } else {
        z80_cycles(5);
        z80_cycles(14);
        z80_cycles(5);
    }

    // Wait for timer B's overflow, then reset its flag.
    z80_cycles(30);
    // The register is selected before the wait so that the flag can be reset with a single write
    // afterwards. No other YM2151 register may be selected in between.
    select_fm_register(0x14);
    z80_poll_fm_timer_flag(0x02, 22);
    z80_cycles(34);
    // Resets timer B's flag while keeping its interrupt and load bits set; without the reset the
    // next pass would not wait.
    write_fm_value(0x2A);

    // Fade.
    z80_cycles(24);
    // A countdown of 0 means no fade. The fast fade takes its first step after 26 passes and the
    // next 46 at 16 passes each, 762 in all or about 3 seconds; the slow one takes 44 + 46 x 32 =
    // 1516 passes, about 6 seconds.
    uint8_t countdown = ram8(fade_countdown);
    if (countdown == 0) {
        z80_add_cycles(5);
    } else {
        countdown = uint8_t(countdown - 1);
        set8(fade_countdown, countdown);
        z80_cycles(24);
        if (countdown != 0) {
            z80_add_cycles(5);
        } else {
            if (ram8(fade_fast)) {
                z80_cycles(5);
                z80_cycles(20);
                set8(fade_countdown, 16);
            } else {
                z80_cycles(32);
                set8(fade_countdown, 32);
            }
            z80_cycles(74);
            set8(fade_level, uint8_t(ram8(fade_level) + 1));
            set8(pcm_fade_level, uint8_t(ram8(pcm_fade_level) + 1));
            // Step 47 ends the music. end_music_fade also clears the countdown reloaded above, so
            // the fade does not run on.
            if (ram8(pcm_fade_level) >= 47) {
                z80_cycles(17);
                end_music_fade();
            } else {
                z80_add_cycles(5);
            }
        }
    }

    // Tempo: one tick in tempo_period stands still.
    z80_cycles(24);
    // A period of 0 switches this off. start_song sets 22, so tick_skipped is 0xFF in one pass out
    // of 22 and 0 in the other 21.
    if (ram8(tempo_period) == 0) {
        z80_add_cycles(5);
    } else {
        z80_cycles(54);
        set8(tick_skipped, 0);
        uint8_t counter = uint8_t(ram8(tempo_counter) - 1);
        set8(tempo_counter, counter);
        if (counter == 0) {
            z80_cycles(46);
            set8(tempo_counter, ram8(tempo_period));
            set8(tick_skipped, 0xFF);
        } else {
            z80_add_cycles(5);
        }
    }

    // Sound 20 blocks the next one for 57 passes.
    z80_cycles(24);
    if (ram8(holdoff_20) == 0) {
        z80_add_cycles(5);
    } else {
        z80_cycles(31);
        // start_pcm_effect sets the counter to 1 in the command window of the same pass, so the
        // first increment comes at once and the 57th brings it to 58.
        uint8_t holdoff = uint8_t(ram8(holdoff_20) + 1);
        set8(holdoff_20, holdoff);
        if (holdoff == 58) {
            z80_cycles(17);
            set8(holdoff_20, 0);
        }
    }

    z80_cycles(45);
    for (int ch = 0; ch < 8; ++ch) {
        if (ch)
            z80_cycles(48);
        run_fm_channel(ch, fm_record(ch));
    }

    for (int v = 0; v < 4; ++v) {
        z80_cycles(81);
        set8(fm_channel_number, uint8_t(v));
        // The mask has the voice's bit in each half of the byte, as in the shared key and mode
        // bytes: voice 2 gives 0x44.
        set8(pcm_voice_mask, uint8_t(0x11 << v));
        run_pcm_voice(v, pcm_record(v), pcm_voice_registers(v));
    }
    // The voice-3 channel plays on voice 3's registers with voice 2's number,
    // so its pan goes to voice 2's field.
    z80_cycles(81);
    set8(pcm_voice_number, 2);
    // This is 0x11 << 3, voice 3's mask. The channel runs after voice 3 has had its pass, so where
    // both write a register the channel's value is the one that stays.
    set8(pcm_voice_mask, 0x88);
    run_voice3_channel();

    z80_cycles(77);
    // From 0x0B3B the pointer goes back to 0x093C, so it circles through 0x200 addresses, one step
    // per pass.
    uint16_t pointer = uint16_t(ram16(random_pointer) + 1);
    set16(random_pointer, pointer);
    if (pointer == 0x0B3C) {
        z80_cycles(36);
        set16(random_pointer, 0x093C);
    }
}

// The code is stored as well as passed on, because the effect starts read sound_command to label
// their records. Interrupts stay off on return; the main loop opens them again in its next window.
void sound_irq_handler()
{
    z80_cycles(42);
    z80_disable_interrupts();
    z80_cycles(50);
    z80_registers.bc = 0xF801;
    z80_registers.de = 0xF800;
    z80_registers.hl = 0;
    uint8_t code = z80_read_byte(0xFA00);
    set8(sound_command, code);
    run_sound_command(code);
}

// ---- Sound commands ----

namespace {

// Ends a fade and the tempo skipping at once and resets the attenuations. end_music_fade passes
// true and leaves fade_fast as it was; the two full silencing routines pass false.
void clear_fade_and_tempo_variables(bool keep_fade_fast)
{
    set16(global_attenuation, 0);
    set16(pcm_global_attenuation, 0);
    set8(tempo_period, 0);
    set8(tempo_counter, 0);
    set8(tick_skipped, 0);
    if (!keep_fade_fast)
        set8(fade_fast, 0);
    set8(fade_countdown, 0);
    set8(fade_level, 0);
    set8(pcm_fade_level, 0);
    set8(global_transposition, 0);
    set8(pcm_voice_mask, 0);
}

// Marks a record as idle. Its flags are not touched, so they may still describe the last sound.
void clear_owner(uint16_t record)
{
    set_field8(record, priority, 0);
    set_field8(record, sound_code, 0);
}

// Effect starts set bit 0 of record_flags and song starts clear it. The sound code has to be
// tested too, since clear_owner leaves the flag standing.
bool holds_effect(uint16_t record)
{
    return field8(record, sound_code) != 0 && (field8(record, record_flags) & 1);
}

// Registers 0xE0 + n for n in [first, last]: release byte n & 3 of FM
// record n / 4 with the fastest release rate.
void write_release_registers(int first, int last)
{
    for (int n = first; n <= last; ++n) {
        if (n != first)
            z80_cycles(30);
        uint16_t record = fm_record(n / 4);
        ym_write_release(uint8_t(0xE0 + n), field8(record, uint16_t(fm_music::release_bytes + (n & 3))));
    }
}

// First every channel is keyed off, by writing its number with no operator bits, then the release
// rates are raised so that the notes die quickly, and last the channels' sensitivity to the LFO is
// cleared.
void silence_fm_chip()
{
    for (int c = 0; c < 8; ++c) {
        if (c)
            z80_cycles(21);
        ym_write_register(0x08, uint8_t(c));
    }
    z80_cycles(37);
    write_release_registers(0, 31);
    z80_cycles(31);
    for (int c = 0; c < 8; ++c) {
        if (c)
            z80_cycles(21);
        ym_write_register(uint8_t(0x38 + c), 0);
    }
    z80_cycles(10);
}

// Unlike silence_all_sounds, this spares no effect: all key bits go to zero and all 13 records are
// freed.
void stop_everything()
{
    chip_write(0xFA28, 0);
    set8(pcm_key_bits, 0);
    clear_fade_and_tempo_variables(false);
    for (int r = 0; r < 13; ++r)
        clear_owner(uint16_t(fm_record_base + record_size * r));
    silence_fm_chip();
}

// Adds up 16 banks of 65536 bytes read through 0xFA2E and compares the 16-bit sum with the
// expected one. 0xFA03 reads 0 during the test, then 0x80 for a match or 0x84 for a mismatch. It
// ends by restarting the main loop.
void sample_memory_test()
{
    z80_cycles(118);
    z80_write_byte(0xFA03, 0);
    z80_registers.a = 0x84;
    chip_write(0xFA2F, 1); // output off, memory read-back on
    chip_write(0xFA0C, 0);
    chip_write(0xFA0D, 0);
    chip_write(0xFA0E, 0);
    uint16_t sum = 0;
    bool abandoned = false;
    for (int bank = 0; bank < 16 && !abandoned; ++bank) {
        if (bank) {
            z80_cycles(20);
            // Only the bank is set anew. The lower 16 address bits were zeroed once and are back
            // at zero after 65536 reads.
            chip_write(0xFA0E, uint8_t(bank));
        }
        for (int round = 0; round < 256; ++round) {
            z80_cycles(30);
            // A code of 0xFF in the latch abandons the test. It is looked for once every 256
            // bytes, and 0xFA03 then stays 0 with no result reported.
            if (z80_read_byte(0xFA00) == 0xFF) {
                abandoned = true;
                break;
            }
            for (int i = 0; i < 256; ++i) {
                if (i)
                    z80_add_cycles(5);
                z80_cycles(36);
                sum = uint16_t(sum + z80_read_byte(0xFA2E));
            }
            z80_cycles(11);
        }
    }
    if (!abandoned) {
        z80_cycles(38);
        chip_write(0xFA2F, 2);
        z80_cycles(18);
        if (sum == 0xB99A) {
            z80_cycles(16);
            z80_registers.a &= 0xFB;
        }
        z80_cycles(21);
        z80_write_byte(0xFA03, z80_registers.a);
    }
    restart_sound_main_loop();
}

// Takes the record without comparing priorities, so a song replaces whatever played on the
// channel. The chip channel is keyed off and released quickly before the record is set up for the
// new track.
void start_fm_song_channel(int c, uint16_t record, uint8_t code, uint16_t* next)
{
    z80_cycles(39);
    ym_write_register(uint8_t(0x38 + c), 0);
    z80_cycles(40);
    ym_write_register(0x08, uint8_t(c));
    z80_cycles(185);
    set_field8(record, sound_code, code);
    // Flags of 0 mark the record as music, so holds_effect is false for it.
    set_field8(record, record_flags, 0);
    set_field8(record, 0x03, 0);
    set_field16(record, note_counter, 1);
    // Stored one byte early, because track data is read by moving the pointer first, as
    // ym_write_next does. The table address then moves on to the next channel's pointer.
    set_field16(record, track_pointer, uint16_t(ram16(*next) - 1));
    *next = uint16_t(*next + 2);
    static const uint8_t release_registers[4] = {0xE0, 0xF0, 0xE8, 0xF8};
    for (int i = 0; i < 4; ++i) {
        if (i)
            z80_cycles(24);
        // The bytes are those already in the record from its previous sound. One channel's four
        // registers lie 8 apart, one for each operator.
        ym_write_release(uint8_t(release_registers[i] + c), field8(record, uint16_t(fm_music::release_bytes + i)));
    }
    z80_cycles(410);
    // Fields outside these ranges keep what the previous sound left in them. The step scale is set
    // to 1 after the clearing.
    clear_fields(record, 0x17, 0x1A);
    clear_fields(record, 0x1D, 0x22);
    clear_fields(record, 0x25, 0x27);
    clear_fields(record, 0x2E, 0x3A);
    set_field8(record, fm_music::step_scale, 1);
}

// Sets up the record only and writes nothing to the PCM chip. track_pan is cleared, so drum notes
// use the pan of their drum records until the track sets its own.
void start_pcm_song_channel(uint16_t record, uint8_t code, uint16_t* next)
{
    z80_cycles(601);
    set_field8(record, sound_code, code);
    set_field8(record, record_flags, 0);
    set_field8(record, 0x03, 0);
    set_field16(record, note_counter, 1);
    set_field16(record, track_pointer, uint16_t(ram16(*next) - 1));
    *next = uint16_t(*next + 2);
    clear_fields(record, 0x19, 0x1C);
    clear_fields(record, 0x1F, 0x20);
    clear_fields(record, 0x22, 0x24);
    clear_fields(record, 0x28, 0x2C);
    clear_fields(record, 0x39, 0x42);
    clear_fields(record, 0x44, 0x45);
    set_field8(record, pcm::track_pan, 0);
    set_field8(record, 0x21, uint8_t(record >> 8));
    set_field8(record, pcm::step_scale, 1);
}

// Doubling in a byte drops bit 7 of the code, so song 0x81 reads the table at offset 2. The header
// holds a kind byte and then one track address per channel, FM channels first. Starting a song
// also cancels a running fade.
void start_song(uint8_t code)
{
    z80_cycles(299);
    uint16_t header = table_word(table_song_pointers, uint8_t(code * 2));
    set16(global_attenuation, 0);
    set16(pcm_global_attenuation, 0);
    set8(tick_skipped, 0);
    set8(fade_fast, 0);
    set8(fade_countdown, 0);
    set8(fade_level, 0);
    set8(pcm_fade_level, 0);
    set8(pcm_voice_mask, 0);
    set8(global_transposition, 0);
    set8(tempo_period, 22);
    set8(tempo_counter, 22);

    uint8_t kind = z80_read_byte(header);
    int fm_channels, pcm_voices;
    // The kind says how many channels the song takes. Those beyond the counts are left alone: kind
    // 0 leaves FM 6 and 7 and PCM voices 2 and 3 to whatever plays there. An unknown kind starts
    // no channel, though the shared variables above have already been reset.
    switch (kind) {
    case 0: fm_channels = 6; pcm_voices = 2; break;
    case 1: fm_channels = 7; pcm_voices = 3; z80_cycles(17); break;
    case 2: fm_channels = 8; pcm_voices = 3; z80_cycles(17); z80_cycles(17); break;
    case 3: fm_channels = 8; pcm_voices = 4; z80_cycles(17); z80_cycles(17); z80_cycles(17); break;
    default:
        z80_cycles(17);
        z80_cycles(17);
        z80_cycles(17);
        z80_cycles(17);
        z80_cycles(10);
        return;
    }
    uint16_t next = uint16_t(header + 1);
    for (int c = 0; c < fm_channels; ++c) {
        z80_cycles(34);
        start_fm_song_channel(c, fm_record(c), code, &next);
    }
    for (int v = 0; v < pcm_voices; ++v) {
        bool last = v == pcm_voices - 1;
        if (kind == 0)
            z80_cycles(last ? 41 : 48);
        else
            z80_cycles(last ? 27 : 34);
        start_pcm_song_channel(pcm_record(v), code, &next);
    }
}

// Passed by reference through all the starts of one effect. Each start that takes an address moves
// next on by two, so the order of the calls decides which data goes to which channel.
struct effect_start {
    uint8_t p;     // the effect's priority
    uint8_t decay; // priority_decay
    uint16_t next; // the header's next data address
};

// p >= the record's priority.
bool may_take(const effect_start& e, uint16_t record) { return e.p >= field8(record, priority); }

// The caller has already decided that the channel may be taken; no priority is compared here. The
// sound code comes from sound_command, not from a parameter.
void start_fm_effect(int c, effect_start& e)
{
    uint16_t record = fm_record(c);
    z80_cycles(58);
    ym_write_register(uint8_t(0x38 + c), 0);
    z80_cycles(686);
    set_field8(record, priority, e.p);
    set_field8(record, sound_code, ram8(sound_command));
    set_field8(record, record_flags, 1);
    set_field8(record, priority_decay, e.decay);
    set_field8(record, fm_effect::event_counter, 1);
    set_field16(record, track_pointer, uint16_t(ram16(e.next) - 1));
    e.next = uint16_t(e.next + 2);
    clear_fields(record, 0x16, 0x19);
    clear_fields(record, 0x1C, 0x27);
    clear_fields(record, 0x2A, 0x2E);
    clear_fields(record, 0x35, 0x3F);
    set_field8(record, fm_effect::step_scale, 1);
    if (ram8(sound_command) == 60) {
        // Effect 60 also starts effect 100.
        z80_cycles(54);
        // The code has to change before the nested call, because the starts label their records
        // from it. It also stops the recursion, since 100 is not 60. The variable still holds 100
        // after the return.
        set8(sound_command, 100);
        run_sound_command(100);
    } else {
        z80_cycles(6);
    }
}

void start_pcm_effect(uint16_t record, effect_start& e)
{
    z80_cycles(65);
    set_field8(record, priority, e.p);
    uint8_t command = ram8(sound_command);
    // These effects are not restarted on a record that is already playing them. Their priority has
    // been set back to its full value above, but the record is otherwise unchanged and no data
    // address is used up.
    if ((command == 6 || command == 16 || command == 31 || command == 63 || command == 82) &&
        field8(record, sound_code) == command)
        return;
    if (command == 20) {
        // While the hold-off runs, effect 20 only renews the record's priority.
        if (ram8(holdoff_20) != 0)
            return;
        set8(holdoff_20, 1);
    }
    z80_cycles(129);
    set_field8(record, sound_code, command);
    set_field8(record, record_flags, 1);
    set_field8(record, priority_decay, e.decay);
    // Not lowered by one as for FM: this is the address of a drum record, which
    // run_pcm_effect_voice passes on as it is.
    set_field16(record, track_pointer, ram16(e.next));
    e.next = uint16_t(e.next + 2);
    set_field8(record, pcm::track_pan, 0);
}

constexpr int fm6 = 6, fm7 = 7;
const uint16_t voice2 = pcm_record(2), voice3 = pcm_record(3);

// The FM record of classes 4 to 6: FM 6 when p >= it, else FM 7 when p >= it; -1 for none.
int qualifying_fm(const effect_start& e)
{
    if (may_take(e, fm_record(fm6)))
        return fm6;
    if (may_take(e, fm_record(fm7)))
        return fm7;
    return -1;
}

// The PCM record of classes 5 and 9: voice 3 when p >= it, else the voice-3 channel; 0 for none.
uint16_t qualifying_pcm(const effect_start& e)
{
    if (may_take(e, voice3))
        return voice3;
    if (may_take(e, voice3_channel_record))
        return voice3_channel_record;
    // Zero can stand for none because the records lie in RAM from 0xF000 up.
    return 0;
}

// The header's first byte holds the priority decay in its high half and the class in its low half:
// 0x23 is a decay of 2 and class 3. The priority follows, then the data addresses. The class
// decides which records are tried and whether priorities count.
void start_effect(uint8_t code)
{
    z80_cycles(175);
    uint16_t header = table_word(table_effect_pointers, uint8_t(code * 2));
    uint8_t first = z80_read_byte(header);
    effect_start e = {z80_read_byte(uint16_t(header + 1)), uint8_t(first >> 4), uint16_t(header + 2)};
    switch (first & 0x0F) {
    case 0:
        if (may_take(e, voice3))
            start_pcm_effect(voice3, e);
        break;
    case 1: {
        // The effect returns to the voice already playing it; otherwise it takes an idle one,
        // voice 3 first. With both busy it tries the one of lower priority, voice 3 on a tie: with
        // 5 on voice 2 and 8 on voice 3, a priority of 6 takes voice 2. Effect 57 always goes to
        // voice 2, where silence_all_sounds looks for it.
        uint16_t target = 0;
        if (code == 57 || field8(voice2, sound_code) == code)
            target = voice2;
        else if (field8(voice3, sound_code) == code || field8(voice3, sound_code) == 0)
            target = voice3;
        else if (field8(voice2, sound_code) == 0)
            target = voice2;
        else if (field8(voice2, priority) < field8(voice3, priority))
            target = may_take(e, voice2) ? voice2 : 0;
        else
            target = may_take(e, voice3) ? voice3 : 0;
        if (target)
            start_pcm_effect(target, e);
        break;
    }
    case 2:
        // Both records must be free to take or neither is started, so the effect is never heard in
        // part. The channel gets the first data address and voice 3 the second.
        if (may_take(e, voice3) && may_take(e, voice3_channel_record)) {
            start_pcm_effect(voice3_channel_record, e);
            start_pcm_effect(voice3, e);
        }
        break;
    case 3: {
        uint16_t r6 = fm_record(fm6), r7 = fm_record(fm7);
        // The same choice as class 1, made between the two FM effect channels: FM 7 is preferred
        // when both are idle or have equal priority.
        int target = -1;
        if (field8(r6, sound_code) == code)
            target = fm6;
        else if (field8(r7, sound_code) == code || field8(r7, sound_code) == 0)
            target = fm7;
        else if (field8(r6, sound_code) == 0)
            target = fm6;
        else if (field8(r6, priority) < field8(r7, priority))
            target = may_take(e, r6) ? fm6 : -1;
        else
            target = may_take(e, r7) ? fm7 : -1;
        if (target >= 0)
            start_fm_effect(target, e);
        break;
    }
    case 4: {
        int fm = qualifying_fm(e);
        // Both conditions are settled before the first start, so the effect plays with its FM and
        // PCM parts or not at all.
        if (may_take(e, voice3) && fm >= 0) {
            start_fm_effect(fm, e);
            start_pcm_effect(voice3, e);
        }
        break;
    }
    case 5: {
        // Like class 4, but the PCM part may fall back on the voice-3 channel when voice 3 holds
        // something more important.
        uint16_t pcm_target = qualifying_pcm(e);
        int fm = qualifying_fm(e);
        if (pcm_target && fm >= 0) {
            start_fm_effect(fm, e);
            start_pcm_effect(pcm_target, e);
        }
        break;
    }
    case 6: {
        int fm = qualifying_fm(e);
        // Needs both PCM records and one FM channel. The header's addresses are in the order of
        // the starts: FM, voice-3 channel, voice 3.
        if (may_take(e, voice3) && may_take(e, voice3_channel_record) && fm >= 0) {
            start_fm_effect(fm, e);
            start_pcm_effect(voice3_channel_record, e);
            start_pcm_effect(voice3, e);
        }
        break;
    }
    case 7: {
        // The two channels are judged separately, so one may start without the other. If FM 6 is
        // refused, FM 7 gets the first data address.
        bool take6 = may_take(e, fm_record(fm6));
        if (take6)
            start_fm_effect(fm6, e);
        if (may_take(e, fm_record(fm7)))
            start_fm_effect(fm7, e);
        break;
    }
    case 8:
        // Takes both FM channels and voice 3 together or leaves all three alone.
        if (may_take(e, voice3) && may_take(e, fm_record(fm7)) && may_take(e, fm_record(fm6))) {
            start_fm_effect(fm6, e);
            start_fm_effect(fm7, e);
            start_pcm_effect(voice3, e);
        }
        break;
    case 9: {
        // The PCM record is chosen first, with the fallback of class 5, but it is started last
        // because its data address comes third.
        uint16_t pcm_target = qualifying_pcm(e);
        if (pcm_target && may_take(e, fm_record(fm7)) && may_take(e, fm_record(fm6))) {
            start_fm_effect(fm6, e);
            start_fm_effect(fm7, e);
            start_pcm_effect(pcm_target, e);
        }
        break;
    }
    case 10:
        if (may_take(e, voice3) && may_take(e, voice3_channel_record) && may_take(e, fm_record(fm7)) &&
            may_take(e, fm_record(fm6))) {
            start_fm_effect(fm6, e);
            start_fm_effect(fm7, e);
            start_pcm_effect(voice3_channel_record, e);
            start_pcm_effect(voice3, e);
        }
        break;
    case 11:
        // Classes 11 to 15 compare no priorities and replace whatever is playing, music included.
        for (int v = 0; v < 4; ++v)
            start_pcm_effect(pcm_record(v), e);
        break;
    case 12:
        for (int c = 0; c < 8; ++c)
            start_fm_effect(c, e);
        break;
    case 13:
    case 14:
        // The header lists the eight FM addresses before the four PCM ones, and the loops have to
        // keep that order.
        for (int c = 0; c < 8; ++c)
            start_fm_effect(c, e);
        for (int v = 0; v < 4; ++v)
            start_pcm_effect(pcm_record(v), e);
        break;
    default: // 15
        start_pcm_effect(voice2, e);
        break;
    }
}

} // namespace

// 0 silences, 1 to 0x71 are effects and 0x80 to 0x98 songs; 0xF9 to 0xFE are control codes, and
// other codes do nothing. The tests run in a fixed order and each adds its T-states, so moving one
// changes the timing of the codes after it.
void run_sound_command(uint8_t code)
{
    z80_cycles(33);
    z80_registers.a = code;
    if (code == 0) {
        silence_all_sounds();
        return;
    }
    z80_cycles(10);
    if (code < 0x80) {
        z80_cycles(12);
        if (code > 0x71) {
            z80_cycles(6);
            return;
        }
        start_effect(code);
        return;
    }
    z80_cycles(14);
    if (code == 0xFA) {
        z80_cycles(27);
        set8(stereo_output, 0);
        return;
    }
    z80_cycles(5);
    z80_cycles(14);
    if (code == 0xFB) {
        z80_cycles(23);
        set8(stereo_output, 0xFB);
        return;
    }
    z80_cycles(5);
    z80_cycles(17);
    if (code == 0xFC) {
        sample_memory_test();
        return;
    }
    z80_cycles(17);
    if (code == 0xFD) {
        z80_cycles(50);
        // This only arms the countdown; the main loop takes the steps and ends the music. The
        // control code returns long before the fade is over.
        set8(fade_countdown, 26);
        set8(fade_fast, 1);
        return;
    }
    z80_cycles(17);
    if (code == 0xFE) {
        z80_cycles(47);
        set8(fade_countdown, 44);
        set8(fade_fast, 0);
        return;
    }
    z80_cycles(17);
    if (code == 0xF9) {
        z80_cycles(506);
        stop_everything();
        return;
    }
    z80_cycles(12);
    // Codes below 0x80 have been dealt with above, so only 0x80 to 0x98 get past this test.
    if (code > 0x98) {
        z80_cycles(6);
        return;
    }
    start_song(code);
}

// Stops music and effects with two exceptions, effect 1 on voice 3 and sound 57 on voice 2. Their
// key bits, 8 and 4, are worked out first, because clearing the records wipes the sound codes they
// depend on.
void silence_all_sounds()
{
    z80_cycles(31);
    uint8_t keep = 0;
    if (field8(voice3, sound_code) == 1 && (field8(voice3, record_flags) & 1))
        keep = 8;
    z80_cycles(24);
    if (field8(voice2, sound_code) == 57)
        keep |= 4;
    z80_cycles(453);
    chip_write(0xFA28, keep);

    clear_fade_and_tempo_variables(false);
    // Records 0xF000-0xF500. Voice 2 keeps playing sound 57 on the chip,
    // though its record is cleared with the others.
    for (int r = 0; r < 11; ++r)
        clear_owner(uint16_t(fm_record_base + record_size * r));
    // The stored copy must match what the chip was given, or the next key write would cut off the
    // kept voices.
    set8(pcm_key_bits, keep);

    z80_cycles(24);
    // Voice 3 is judged apart from the other records: whatever effect it holds keeps its record,
    // while its key bit stays only for effect 1.
    if (!holds_effect(voice3)) {
        z80_cycles(16);
        clear_owner(voice3);
    }
    z80_cycles(64);
    clear_owner(voice3_channel_record);
    silence_fm_chip();
}

// Ends the faded music but lets effects on PCM voices 2 and 3 play on. As in silence_all_sounds,
// the key bits to keep are found before records are cleared.
void end_music_fade()
{
    z80_cycles(31);
    uint8_t keep = holds_effect(voice3) ? 8 : 0;
    z80_cycles(24);
    if (holds_effect(voice2))
        keep |= 4;
    z80_cycles(393);
    chip_write(0xFA28, keep);

    clear_fade_and_tempo_variables(true);
    set_field8(fm_record(0), record_flags, 0);
    // FM 0 to 5 and PCM voices 0 and 1 are freed without a test; the records after them may hold
    // effects and are looked at one by one.
    for (int c = 0; c < 6; ++c)
        clear_owner(fm_record(c));
    clear_owner(pcm_record(0));
    clear_owner(pcm_record(1));
    clear_owner(voice3_channel_record);
    if (!holds_effect(voice2))
        clear_owner(voice2);
    if (!holds_effect(voice3))
        clear_owner(voice3);
    set8(pcm_key_bits, keep);

    // Sound 37 on FM 6 keeps both effect channels; on FM 7 it keeps FM 7.
    bool silence6 = false, silence7 = false;
    if (field8(fm_record(fm6), sound_code) != 37) {
        silence6 = true;
        silence7 = field8(fm_record(fm7), sound_code) != 37;
    }
    if (silence6)
        clear_owner(fm_record(fm6));
    if (silence7)
        clear_owner(fm_record(fm7));

    // FM 7 is silenced only if FM 6 is, so one upper limit covers every case: 5 when FM 6 plays
    // sound 37, 6 when only FM 7 does, 7 when neither does. The loops below then use the same
    // steps as silence_fm_chip, up to that channel.
    int last = silence7 ? 7 : silence6 ? 6 : 5;
    for (int c = 0; c <= last; ++c) {
        if (c)
            z80_cycles(21);
        ym_write_register(0x08, uint8_t(c));
    }
    z80_cycles(37);
    write_release_registers(0, 4 * (last + 1) - 1);
    z80_cycles(31);
    for (int c = 0; c <= last; ++c) {
        if (c)
            z80_cycles(21);
        ym_write_register(uint8_t(0x38 + c), 0);
    }
    z80_cycles(10);
}
