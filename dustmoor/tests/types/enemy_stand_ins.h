// Stand-ins (--wrap) of the enemy type tests: the behaviour table entry that
// a dying shooter runs and the four behaviour steps of the thrown pieces,
// each noted in the call log (tests/support/call_log.h) by its name with the
// record and its argument (the state argument; the ground x of the blink
// away; 0 for the others).
#pragma once

#include "tests/support/call_log.h"
