// The program's run after the launcher mode: start-up, the 68000 program on
// its task, and the shutdown. Returns the exit status.
#pragma once

int run_host(int argc, char** argv);
