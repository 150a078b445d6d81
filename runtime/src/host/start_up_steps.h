// The steps of start-up that come before the window: the options, the log
// and the game-controller mappings.
#pragma once

#include <cstddef>

// Reads the command line into host_options. --help prints the usage on
// standard output and ends the program with status 0. An unknown option
// (named before the usage) or a value option without its value ends the
// program with the usage text; a hash file that cannot be opened ends it
// with status 1 and no message box.
void read_host_options(int argc, char** argv);

extern const char usage_text[];

// Started without a console (standard error has no open descriptor): the log
// goes to a file in the data folder, with the two older logs kept. Runs
// before any file is opened, which would otherwise take descriptor 2.
void set_up_log();

// Whether SDL should take this mapping line on this platform: a line naming
// a platform is kept only when it names this one.
bool mapping_line_for_platform(const char* line, const char* platform);

// The built-in mappings, the environment's SDL_GAMECONTROLLERCONFIG and the
// platform's lines of gamecontrollerdb.txt, set as SDL's mapping hint.
void gather_gamepad_mappings();
