// The 68000 program's start on its own task, its frames, its interrupts and
// its restarts, and the write watch.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "assets/assets_loader.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "runtime/src/tasks.h"
#include "sound/sound_board.h"

namespace {

// Nesting needs a handler that lowers the mask in SR while a request is pending, since a delivery
// raises the mask to its own level.
constexpr unsigned max_interrupt_frames = 16;
constexpr uint32_t save_area_values = 64;
constexpr uint32_t job_queue_read = 0x104014;
constexpr uint32_t job_table = 0x00158E; // code_table_00158e: one routine address per job
constexpr uint32_t job_count = 33;
constexpr uint32_t restart_stub_memory_tests = 0x05B024; // job 31: TRAP #2
constexpr uint32_t restart_stub_main_loop = 0x05B026;    // job 32: TRAP #3
constexpr uint32_t test_switch_wait = 0x00170E;
constexpr uint32_t watchdog_limit = 200000;

// What one open delivery keeps: the SR it interrupted, and whether the handler has cleared the
// supervisor bit since, after which return_from_interrupt refuses the frame.
struct interrupt_frame {
    uint16_t saved_sr;
    bool left_supervisor;
};

struct runtime_record {
    interrupt_frame frames[max_interrupt_frames];
    unsigned depth;
    // Set in program_fiber_entry, whose stack frame stays alive because that function never
    // returns; a jump here is valid only while the program's own task runs.
    std::jmp_buf restart_point;
    uint32_t restart_vector;
    bool stack_noted;
    bool stack_change_reported;
    uint32_t noted_a7;
    bool tables_loaded;
    bool sound_on;
    uint32_t watched_address;
    uint64_t watch_first_frame;
    task* program_task;
};

runtime_record runtime;

// Makes the next main_loop_frame_hook take its A7 as the new reference and allows one more report.
void arm_stack_check()
{
    runtime.stack_noted = false;
    runtime.stack_change_reported = false;
}

void mark_sound_presence()
{
    const assets_span* spans = nullptr;
    // With no spans the map and the reader stay as they were.
    uint32_t count = get_region_spans(region_sound, &spans);
    if (count == 0)
        return;
    for (uint8_t& flag : sound_presence_map)
        flag = 0;
    // The end is summed in 64 bits so that a span near the top of the 32-bit range cannot wrap;
    // bytes from 0x10000 on have no place in the map.
    for (uint32_t i = 0; i < count; ++i)
        for (uint64_t z = spans[i].start; z < uint64_t(spans[i].start) + spans[i].length && z < 0x10000; ++z)
            sound_presence_map[z] = 1;
    board.sound_rom_reader = sound_rom_byte;
}

void set_up_write_watch()
{
    const char* watched = std::getenv("DUSTMOOR_WATCH");
    if (!watched)
        return;
    // The address is read as hexadecimal and cut to 24 bits, the first frame as decimal; without a
    // first frame the watch starts at frame 0.
    runtime.watched_address = uint32_t(std::strtoul(watched, nullptr, 16)) & 0xFFFFFF;
    const char* first = std::getenv("DUSTMOOR_WATCH_FRAME");
    runtime.watch_first_frame = first ? std::strtoull(first, nullptr, 10) : 0;
    board.write_observer_hook = watch_write;
}

} // namespace

unsigned interrupt_depth() { return runtime.depth; }

bool sound_board_on() { return runtime.sound_on; }

const char* start_game_program(bool service, bool sound_on)
{
    // The reset comes before the steps that fill in board fields, so that it cannot undo them.
    reset_board();
    mark_sound_presence();
    if (service)
        board.input_ports[5] = 0;
    runtime.sound_on = sound_on;
    if (sound_on) {
        if (const char* message = reset_sound_board())
            return message;
        connect_sound_board();
    }
    return start_program_runtime();
}

const char* start_program_runtime()
{
    if (!runtime.tables_loaded) {
        if (count_program_spans() == 0)
            return "no assets are loaded";
        if (const char* message = load_program_tables())
            return message;
        // Set only after a successful load, so a failed start tries the tables again and a later
        // start skips them.
        runtime.tables_loaded = true;
    }
    if (!prepare_rom_test_fixups())
        std::fputs("The boot's ROM test will find the program's chips bad: the data of an area that has no code is "
                   "not the ROM set's (runtime/src/game_program)\n",
                   stderr);
    board.watchdog_baseline = board.watchdog_accesses;
    // Supervisor mode with mask 7: deliver_interrupts passes nothing until the program lowers the
    // mask.
    register_file.sr = 0x2700;
    board.rom_read_hook = program_rom_byte;
    board.rom_miss_hook = report_code_read_as_data;
    board.watchdog_hook = frame_watchdog;
    // Drops the frames of an earlier run that was abandoned inside an interrupt.
    runtime.depth = 0;
    arm_stack_check();
    set_up_write_watch();
    return nullptr;
}

void start_program_fiber()
{
    // The caller must be registered as the main task before the switch, or there would be nothing
    // to switch back to.
    get_main_task();
    // The task of an earlier start never runs again.
    delete_task(runtime.program_task);
    runtime.program_task = create_task(program_fiber_entry);
    switch_to_task(runtime.program_task);
}

void switch_to_main_fiber() { switch_to_task(get_main_task()); }

void program_fiber_entry()
{
    native_routine routine;
    // A direct call gives 0 and takes the fixed entry 0x001000; a longjmp arrives with 1 and goes
    // through the vector, where 0x22 reads the long at 0x88. Both paths assign routine after
    // setjmp, so no stale local is used.
    if (setjmp(runtime.restart_point) == 0) {
        register_file.a7 = m68k_read_long(0x000000);
        routine = find_vector_target(0x001000);
    } else {
        register_file.a7 = m68k_read_long(0x000000);
        arm_stack_check();
        routine = find_vector_target(m68k_read_long(4 * runtime.restart_vector));
    }
    routine();
    stop_68000("the program came to its end; its stack in RAM is at", register_file.a7, "");
}

void main_loop_frame_hook()
{
    // The low bit is dropped so that the job word is read from an even address.
    uint32_t pointer = read_work_long(job_queue_read) & ~1u;
    uint16_t job_word = m68k_read_word(pointer);

    // The first pass after a start or restart only notes A7; later passes compare with it, and a
    // difference is reported once.
    if (!runtime.stack_noted) {
        runtime.stack_noted = true;
        runtime.noted_a7 = register_file.a7;
    } else if (register_file.a7 != runtime.noted_a7 && !runtime.stack_change_reported) {
        runtime.stack_change_reported = true;
        std::fprintf(stderr, "the stack in RAM is at %06X in the main loop, and was at %06X (frame %llu)\n",
                     register_file.a7 & 0xFFFFFF, runtime.noted_a7 & 0xFFFFFF,
                     static_cast<unsigned long long>(board.frame_count));
    }

    // A set top bit means no job waits, so the frame ends here.
    if (job_word & 0x8000) {
        end_frame();
        return;
    }
    // Job word 0x1F00 gives job 31, whose entry is read at 0x158E + 124 = 0x160A. Bit 14 is
    // ignored, so 0x5F00 gives 31 too.
    uint32_t job = (job_word >> 8) & 0x3F;
    if (job >= job_count)
        return; // the main loop ignores jobs 33-63
    uint32_t entry = m68k_read_long(job_table + 4 * job);
    // The table's entry decides, not the job number. For other entries the hook just returns.
    if (entry == restart_stub_memory_tests)
        restart_program_through_vector(0x22);
    if (entry == restart_stub_main_loop)
        restart_program_through_vector(0x23);
}

void restart_program_through_vector(uint32_t vector)
{
    // A jump out of a handler would skip the end of deliver_interrupts, leaving depth raised and
    // the saved cells unrestored.
    if (runtime.depth > 0)
        stop_68000("the program starts again inside an interrupt, at",
                   vector == 0x22 ? restart_stub_memory_tests : restart_stub_main_loop, "");
    runtime.restart_vector = vector;
    // The jump runs no destructors, so the routines it abandons must hold no objects that need
    // them.
    std::longjmp(runtime.restart_point, 1);
}

void idle_point_hook(uint32_t pc)
{
    if ((pc & 0xFFFFFF) == test_switch_wait && board.input_ports[5] == 0)
        end_frame();
}

void end_frame()
{
    // Both video times count from the frame's start, so they are set before raise_vblank advances
    // frame_count.
    uint64_t base = board.frame_count * frame_cycles;
    board.cpu_time = base + early_video_cycle;
    if (board.video_callback_early)
        board.video_callback_early();
    board.cpu_time = base + late_video_cycle;
    if (board.video_callback_late)
        board.video_callback_late();
    // This only marks the interrupt as pending; the handler runs when deliver_interrupts is next
    // called. The frame callback below already sees the new count.
    raise_vblank();
    board.watchdog_baseline = board.watchdog_accesses;
    if (board.frame_callback)
        board.frame_callback();
}

void raise_vblank()
{
    ++board.frame_count;
    if (board.vt7310_latches.interrupt_control & 0x04)
        board.irq_pending = true;
}

int pending_interrupt_level() { return board.irq_pending ? 4 : 0; }

void frame_watchdog()
{
    // The 32-bit difference stays right when the access counter wraps.
    if (uint32_t(board.watchdog_accesses - board.watchdog_baseline) > watchdog_limit)
        stop_68000("no frame comes (the program waits for one where dustmoor/frame does not say, or is on an error "
                   "page); the pointer to its next job is",
                   read_work_long(job_queue_read), "");
}

void deliver_interrupts()
{
    for (;;) {
        int level = pending_interrupt_level();
        // A level must exceed the mask: level 4 passes mask 3 but not mask 4.
        if (level <= ((register_file.sr >> 8) & 7))
            return;
        // Level 4 reads its handler's address at 0x60 + 16 = 0x70.
        uint32_t vector = m68k_read_long(0x60 + 4 * uint32_t(level));
        native_routine handler = find_vector_target(vector);
        if (runtime.depth >= max_interrupt_frames)
            stop_68000("more interrupts nest than the runtime keeps, at", vector, "");
        runtime.frames[runtime.depth++] = {register_file.sr, false};
        // Clears trace and the old mask, then sets supervisor and the new level: 0x2000 becomes
        // 0x2400 at level 4.
        register_file.sr = uint16_t((register_file.sr & ~0x8700) | 0x2000 | (level << 8));

        // Each delivery keeps its own save area, so nested interrupts restore
        // their own caller's cells.
        static_assert(register_table_size <= save_area_values,
                      "the program carries more values in its registers than the runtime keeps");
        uint32_t saved[save_area_values];
        for (int i = 0; i < register_table_size; ++i)
            saved[i] = *register_cell_table[i];
        // The handler must call return_from_interrupt to get the old SR back; the code after it
        // restores A7 and the cells and closes the frame, but not SR. The loop then looks again,
        // so a request still pending is delivered anew.
        handler();
        for (int i = 0; i < register_table_size; ++i)
            *register_cell_table[i] = saved[i];
        --runtime.depth;
    }
}

void return_from_interrupt()
{
    if (runtime.depth == 0 || runtime.frames[runtime.depth - 1].left_supervisor)
        stop_68000("an RTE finds no interrupt's frame; the stack in RAM is at", register_file.a7, "");
    // The frame stays open here; deliver_interrupts closes it once the handler has returned.
    register_file.sr = runtime.frames[runtime.depth - 1].saved_sr;
}

void set_status_register(uint16_t value)
{
    // Keeps trace, supervisor and the interrupt mask and drops the condition codes: 0x2704 becomes
    // 0x2700. Lowering the mask delivers nothing by itself.
    register_file.sr = value & 0xA700;
    // The mark stays even if the supervisor bit is set again later in the same handler.
    if (runtime.depth > 0 && !(value & 0x2000))
        runtime.frames[runtime.depth - 1].left_supervisor = true;
}

uint16_t get_status_register() { return register_file.sr; }

void watch_write(uint32_t address, uint16_t data, uint16_t mask)
{
    uint32_t watched = runtime.watched_address;
    if ((address & 0xFFFFFE) != (watched & 0xFFFFFE) || board.frame_count < runtime.watch_first_frame)
        return;
    // The word matched above, but a byte write may touch only its other half; the mask must cover
    // the watched byte.
    uint16_t lane = byte_lane(watched);
    if (!(mask & lane))
        return;
    std::fprintf(stderr, "write %04X (mask %04X) at %06X (frame %llu)\n", data, mask, address & 0xFFFFFF,
                 static_cast<unsigned long long>(board.frame_count));
    std::fflush(stderr);
    // The first hit ends the process with status 4 unless DUSTMOOR_WATCH_ALL is set, whatever its
    // value.
    if (!std::getenv("DUSTMOOR_WATCH_ALL"))
        std::exit(4);
}
