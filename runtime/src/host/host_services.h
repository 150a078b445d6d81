// Services every part of the host shell uses: the data folder and the exit
// on a failure that ends the program.
#pragma once

// The folder of the program's files: BRIMVAULT_DATA with '/' added unless it
// ends in '/' or '\', else the program's own folder (ending in a separator);
// a new text that the caller frees with free, or none.
char* get_data_folder();

// Writes the text to standard error, shows it in an error message box titled
// with the window title (where a box can open), and exits with status 1.
[[noreturn]] void fatal_error(const char* text);

// Whether a message box can open here: not with the dummy video driver and
// not without a display, where a box would fail or block a headless run.
bool message_box_possible();
