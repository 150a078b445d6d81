// Tasks over ucontext: each task but the main one runs on a 16 MB stack of its
// own, mapped with a guard page below it. The switches are announced to
// AddressSanitizer so that the sanitizer build follows the stacks.
#include "runtime/src/tasks.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define DUSTMOOR_ASAN_FIBERS 1
#endif

struct task {
    ucontext_t context;
    task_entry_function entry;
    void* stack_mapping;   // guard page and stack; none for the main task
    size_t mapping_size;
    const void* stack_bottom;
    size_t stack_size;
};

namespace {

constexpr size_t task_stack_size = 16u << 20;
constexpr size_t guard_size = 4096;

task main_task_record;
bool main_task_ready = false;
task* running = nullptr;

[[noreturn]] void task_failure(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
    std::exit(3);
}

#ifdef DUSTMOOR_ASAN_FIBERS
void* switch_fake_stack = nullptr;
task* switching_from = nullptr;
#endif

// Called first on the new stack after every switch. The sanitizer learns the
// main task's stack bounds from the first switch away from it.
void finish_switch()
{
#ifdef DUSTMOOR_ASAN_FIBERS
    const void* bottom = nullptr;
    size_t size = 0;
    __sanitizer_finish_switch_fiber(switch_fake_stack, &bottom, &size);
    if (switching_from && !switching_from->stack_mapping) {
        switching_from->stack_bottom = bottom;
        switching_from->stack_size = size;
    }
#endif
}

void task_entry(unsigned int high, unsigned int low)
{
    finish_switch();
    task* self = reinterpret_cast<task*>((uintptr_t(high) << 32) | uintptr_t(low));
    self->entry();
    task_failure("A task came to its end\n");
}

} // namespace

task* get_main_task()
{
    if (!main_task_ready) {
        main_task_record = {};
        main_task_ready = true;
    }
    if (!running)
        running = &main_task_record;
    return &main_task_record;
}

task* current_task() { return running; }

task* create_task(task_entry_function entry)
{
    task* created = new (std::nothrow) task{};
    if (!created)
        task_failure("A task could not be created\n");
    size_t mapping_size = task_stack_size + guard_size;
    void* mapping = mmap(nullptr, mapping_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        task_failure("A task could not be created\n");
    if (mprotect(mapping, guard_size, PROT_NONE) != 0)
        task_failure("A task could not be created\n");
    created->entry = entry;
    created->stack_mapping = mapping;
    created->mapping_size = mapping_size;
    created->stack_bottom = static_cast<char*>(mapping) + guard_size;
    created->stack_size = task_stack_size;
    if (getcontext(&created->context) != 0)
        task_failure("A task could not be created\n");
    created->context.uc_stack.ss_sp = const_cast<void*>(created->stack_bottom);
    created->context.uc_stack.ss_size = task_stack_size;
    created->context.uc_link = nullptr;
    uintptr_t self = reinterpret_cast<uintptr_t>(created);
    makecontext(&created->context, reinterpret_cast<void (*)()>(task_entry), 2, unsigned(self >> 32),
                unsigned(self & 0xFFFFFFFFu));
    return created;
}

void switch_to_task(task* target)
{
    if (!running)
        get_main_task();
    if (target == running)
        return;
    task* from = running;
    running = target;
#ifdef DUSTMOOR_ASAN_FIBERS
    switching_from = from;
    __sanitizer_start_switch_fiber(&switch_fake_stack, target->stack_bottom, target->stack_size);
#endif
    if (swapcontext(&from->context, &target->context) != 0)
        task_failure("The main task could not be set up\n");
    finish_switch();
}

void delete_task(task* finished)
{
    if (!finished || finished == running || finished == &main_task_record)
        return;
    munmap(finished->stack_mapping, finished->mapping_size);
    delete finished;
}
