// The launcher mode --prepare: builds the assets pack from the set --game
// names, reporting its progress on standard output, without opening a window.
#pragma once

bool has_prepare_option(int argc, char** argv);

// Returns the exit status: 0 built (or already built), 2 no usable set, 3 no --game.
int run_prepare(int argc, char** argv);
