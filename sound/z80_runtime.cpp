// The Z80 runtime: clock, events, interrupt, memory map and restart.
#include "sound/z80_runtime.h"


#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "runtime/src/board.h"
#include "sound/sample_streams.h"
#include "sound/vp7330.h"
#include "sound/ym2151.h"

// Runs the translated Z80 sound program on a clock of 8 MHz cycles, a stretch at a time.
// run_z80_to_time makes main-loop passes until the clock reaches its target; the blocks in those
// passes enter z80_cycles, which serves timer expiries and the interrupt before charging the
// block. YM2151 accesses first bring the sample stream up to chip_time(), so a register change
// lands at the right sample. The YM2151 model sets timers through schedule_fm_timer, and
// run_chip_events later hands the expiries back to it.
z80_runtime_record z80_runtime;
// The expiries start as off because 0 would count as already due at the first z80_cycles.
chip_event_record chip_events = {{z80_time_off, z80_time_off}, 0, z80_time_off};
z80_register_record z80_registers;
uint8_t z80_ram[z80_ram_size];

sound_program_entry_table sound_program = silent_sound_program;
const sound_program_entry_table* next_sound_program = nullptr;

namespace {

// The Z80 time that the current run_z80_to_time goes to; kept outside the
// function so that it survives the jump back from restart_sound_main_loop.
uint64_t run_target;

[[noreturn]] void report_missing_program_byte(uint16_t address)
{
    std::fprintf(stderr, "The sound program read data at %04X in frame %llu, where it has none\n",
                 unsigned(address), static_cast<unsigned long long>(board.frame_count));
    std::fflush(stderr);
    std::exit(3);
}

// Without a reader the bytes come from sound_rom. With one, a null answer ends the process, so a
// read outside the supplied data never passes as a value.
uint8_t program_byte(uint16_t address)
{
    if (!board.sound_rom_reader)
        return sound_rom[address];
    const uint8_t* p = board.sound_rom_reader(address);
    if (!p)
        report_missing_program_byte(address);
    return *p;
}

} // namespace

// The products below fit in 64 bits for the first 150 hours of board time;
// past that they are taken in 128 bits.
uint64_t z80_cycles_for_chip_clocks(uint64_t clocks)
{
    // Adding the divisor less one rounds up: 64 clocks give 143.03 cycles and so 144, and a timer
    // is never served early.
    if (clocks < (uint64_t(1) << 40))
        return (clocks * 8000000u + 3579544u) / 3579545u;
    return uint64_t((static_cast<unsigned __int128>(clocks) * 8000000u + 3579544u) / 3579545u);
}

// Sample 0 is due from time 1 on and sample 1 from time 145: at 144 the quotient is still 0 and
// the result 1, at 145 it is 1 and the result 2.
uint64_t samples_due(uint64_t z80_time)
{
    if (z80_time == 0)
        return 0;
    uint64_t t = z80_time - 1;
    if (t < (uint64_t(1) << 42))
        return t * 3579545u / 512000000u + 1;
    return uint64_t(static_cast<unsigned __int128>(t) * 3579545u / 512000000u) + 1;
}

// The inverse of samples_due: 0 gives 1, and 1 gives 144 + 1 = 145, the first time at which two
// samples are due.
uint64_t time_when_due(uint64_t samples)
{
    // samples_due(t) > k exactly when (t - 1) x 3579545 >= k x 512000000.
    if (samples < (uint64_t(1) << 34))
        return (samples * 512000000u + 3579544u) / 3579545u + 1;
    return uint64_t((static_cast<unsigned __int128>(samples) * 512000000u + 3579544u) / 3579545u) + 1;
}

uint64_t chip_time()
{
    return chip_events.event_time != z80_time_off ? chip_events.event_time : z80_runtime.block_time;
}

void run_chip_events(uint64_t t)
{
    for (;;) {
        uint64_t a = chip_events.fm_timer_expiry[0];
        uint64_t b = chip_events.fm_timer_expiry[1];
        // The earlier expiry goes first, and timer A wins a tie.
        int timer = b < a ? 1 : 0;
        uint64_t when = timer ? b : a;
        if (when == z80_time_off || when > t)
            return;
        // Cleared before the model is told, so that a new expiry it sets through schedule_fm_timer
        // during the call is kept. If that one is also due by t, the next turn serves it.
        chip_events.fm_timer_expiry[timer] = z80_time_off;
        catch_up_fm_stream(when);
        // While this is set, chip_time() gives the expiry's own time, so a timer started again
        // here counts from its expiry and not from the later block.
        chip_events.event_time = when;
        ym2151_timer_expired(timer);
        chip_events.event_time = z80_time_off;
    }
}

void z80_cycles(uint32_t n)
{
    // The handler's own blocks move the clock, so expiries and the interrupt are looked at again
    // after it returns.
    for (;;) {
        uint64_t t = z80_runtime.z80_time;
        if (t >= chip_events.fm_timer_expiry[0] || t >= chip_events.fm_timer_expiry[1])
            run_chip_events(t);
        if (!(z80_runtime.iff1 && z80_runtime.irq_line))
            break;
        z80_runtime.z80_time += 13;
        // Taking the interrupt disables further ones until the program enables them, and drops the
        // request so that it is served once.
        z80_runtime.iff1 = z80_runtime.iff2 = 0;
        z80_runtime.irq_line = 0;
        sound_program.irq_handler();
    }
    // Set after the loop, since a handler's blocks overwrite it. Chip accesses of this block then
    // carry its start, before n is added.
    z80_runtime.block_time = z80_runtime.z80_time;
    z80_runtime.z80_time += n;
}

// Serves no events and leaves block_time alone; an expiry passed here waits for the next
// z80_cycles.
void z80_add_cycles(uint32_t n) { z80_runtime.z80_time += n; }

void z80_poll_fm_timer_flag(uint8_t flag, uint32_t n)
{
    z80_cycles(n);
    while (!(z80_read_byte(0xF801) & flag)) {
        // A timer flag changes only when a timer expires, which the turn that
        // starts at or after its expiry serves; with no interrupt to take,
        // the turns before it would read the same status, so they are
        // counted at once. The stream's samples come out the same when it is
        // caught up in one step.
        uint64_t t = z80_runtime.z80_time;
        uint64_t due = std::min(chip_events.fm_timer_expiry[0], chip_events.fm_timer_expiry[1]);
        // Rounds up to a whole number of turns, so n must not be 0. With t 100, due 145 and n 20
        // the clock goes to 160, the first turn start at or after the expiry.
        if (!(z80_runtime.iff1 && z80_runtime.irq_line) && due != z80_time_off && due > t)
            z80_runtime.z80_time = t + (due - t + n - 1) / n * n;
        z80_cycles(n);
    }
}

void z80_disable_interrupts() { z80_runtime.iff1 = z80_runtime.iff2 = 0; }

void z80_enable_interrupts() { z80_runtime.iff1 = z80_runtime.iff2 = 1; }

uint8_t z80_read_byte(uint16_t address)
{
    if (address < 0xF000)
        return program_byte(address);
    if (address < 0xF800)
        return z80_ram[address - 0xF000];
    if (address == 0xF800 || address == 0xF801) {
        catch_up_fm_stream_to(chip_time());
        return ym2151_read_status(address & 1);
    }
    if (address == 0xFA00 || address == 0xFA01)
        return board.sound_latches[address & 1];
    // Must stand before the range test below, which would read this register without advancing the
    // PCM stream.
    if (address == 0xFA29) {
        catch_up_pcm_stream_to(chip_time());
        return vp7330_read(0x29);
    }
    if (address >= 0xFA02 && address <= 0xFA2F)
        return vp7330_read(address & 0x3F);
    return 0;
}

void z80_write_byte(uint16_t address, uint8_t value)
{
    if (address >= 0xF000 && address < 0xF800) {
        z80_ram[address - 0xF000] = value;
    } else if (address == 0xF800 || address == 0xF801) {
        catch_up_fm_stream_to(chip_time());
        ym2151_write(address & 1, value);
    } else if (address == 0xFA02 || address == 0xFA03) {
        sound_board_state.sound_to_main[address - 0xFA02] = value;
        if (sound_board_state.connected)
            board.sound_latches[2 + (address - 0xFA02)] = value;
    } else if (address >= 0xFA00 && address <= 0xFA2F) {
        catch_up_pcm_stream_to(chip_time());
        vp7330_write(address & 0x3F, value);
    }
}

uint16_t z80_read_word(uint16_t address)
{
    // Low byte first, as the order counts when the address is a chip register; 0xFFFF wraps to 0
    // for the high byte.
    uint8_t low = z80_read_byte(address);
    uint8_t high = z80_read_byte(uint16_t(address + 1));
    return uint16_t(high << 8 | low);
}

void z80_write_word(uint16_t address, uint16_t value)
{
    z80_write_byte(address, uint8_t(value));
    z80_write_byte(uint16_t(address + 1), uint8_t(value >> 8));
}

void z80_block_copy(uint16_t source, uint16_t destination, uint16_t count, z80_copy_direction direction)
{
    uint32_t n = count ? count : 0x10000u;
    // Adding 0xFFFF in 16 bits steps down by one.
    uint16_t step = direction == z80_copy_up ? 1 : 0xFFFF;
    // Must go byte by byte: with source 0xF000, destination 0xF001 and count 3 upwards, the first
    // byte is repeated through 0xF003.
    for (uint32_t i = 0; i < n; ++i) {
        z80_write_byte(destination, z80_read_byte(source));
        source = uint16_t(source + step);
        destination = uint16_t(destination + step);
    }
    // Charges 21 cycles for every turn but the last, so a count of 3 adds 42; the last turn is not
    // charged here.
    z80_runtime.z80_time += uint64_t(n - 1) * 21;
}

void restart_sound_main_loop()
{
    sound_program.initialise();
    // The jump runs no destructors, so the routines it drops must hold no objects that need them.
    // Outside the passes, as during the reset routine, the call simply returns.
    if (z80_runtime.running)
        std::longjmp(z80_runtime.restart_point, 1);
}

// Leaves the timer expiries, the RAM and the shared registers as they are.
void reset_z80_runtime(uint64_t start)
{
    z80_runtime.z80_time = start;
    z80_runtime.block_time = start;
    z80_runtime.iff1 = z80_runtime.iff2 = 0;
    z80_runtime.irq_line = 0;
    z80_runtime.reset_done = 0;
    z80_runtime.running = 0;
}

void run_z80_to_time(uint64_t t68)
{
    run_target = z80_time_for_cpu_time(t68);
    // A restart comes back here with a nonzero value, skips the reset routine and goes on with the
    // passes towards the same target.
    if (setjmp(z80_runtime.restart_point) == 0) {
        if (!z80_runtime.reset_done) {
            z80_runtime.reset_done = 1;
            sound_program.reset_routine();
        }
    }
    z80_runtime.running = 1;
    // A pass may run beyond the target; the clock is absolute, so the next call runs that much
    // less.
    while (z80_runtime.z80_time < run_target)
        sound_program.main_loop_pass();
    z80_runtime.running = 0;
}

uint64_t z80_now() { return z80_runtime.block_time; }

void schedule_fm_timer(void*, int timer, int64_t clocks)
{
    if (timer != 0 && timer != 1)
        return;
    if (clocks < 0)
        chip_events.fm_timer_expiry[timer] = z80_time_off;
    else
        chip_events.fm_timer_expiry[timer] = chip_time() + z80_cycles_for_chip_clocks(uint64_t(clocks));
}

void set_fm_busy_end(void*, int64_t clocks)
{
    // A negative count is taken as 0, which ends the busy time at once because fm_is_busy compares
    // strictly.
    chip_events.fm_busy_end = chip_time() + z80_cycles_for_chip_clocks(uint64_t(clocks < 0 ? 0 : clocks));
}

bool fm_is_busy(void*) { return chip_time() < chip_events.fm_busy_end; }
