#include "extended/wide_picture.h"

namespace {

int auto_wide_mode;

} // namespace

// not built yet
int wide_bar_left() { return 0; }
// not built yet
int wide_bar_right() { return 0; }
// not built yet
void reset_wide_picture() { auto_wide_mode = 0; }
// not built yet
void update_wide_picture() {}

void set_auto_wide_mode(int mode) { auto_wide_mode = mode >= 0 && mode <= 3 ? mode : 0; }

// not built yet: no wide picture.
int current_wide_mode() { return 0; }

int taken_auto_wide_mode() { return auto_wide_mode; }
