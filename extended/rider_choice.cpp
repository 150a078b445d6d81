#include "extended/rider_choice.h"

#include "extended/front_end.h"

// not built yet
void start_rider_choice(int) {}
// not built yet
void enter_rider_choice(int) {}
// not built yet
void run_rider_choice_frame(int32_t) {}
// not built yet
void handle_rider_choice_input(const uint8_t[4], uint8_t) {}
// not built yet
bool start_join_in(int) { return false; }
// not built yet
void run_join_in_choice(int, uint8_t, bool) {}
// not built yet
void draw_rider_choice(const frame_canvas_view&) {}
// not built yet
void draw_join_in_choice(const frame_canvas_view&) {}

int player_of_slot(int slot)
{
    for (int player = 0; player < 4; ++player)
        if (front_end.player_slot[player] == slot)
            return player;
    return -1;
}
