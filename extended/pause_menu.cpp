#include "extended/pause_menu.h"

// not built yet
void run_pause_menu() {}
