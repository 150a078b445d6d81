// Tasks: cooperative fibers of the main thread, each with a stack of its own.
// Control moves only at switch_to_task; nothing is preemptive.
#pragma once

using task_entry_function = void (*)();

struct task;

// A new task that starts in its entry function on a 16 MB stack with a guard page.
task* create_task(task_entry_function entry);

// The task of the thread's first fiber; the first call makes it current when
// no task is current yet.
task* get_main_task();

// Switches to the task (nothing when it is the current one); returns when some
// other task switches back.
void switch_to_task(task* target);

// The task that runs now, or none before get_main_task.
task* current_task();

// Frees the stack of a task that will not run again; never the current task's.
void delete_task(task* finished);
