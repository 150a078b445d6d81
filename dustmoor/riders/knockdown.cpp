#include "dustmoor/riders/knockdown.h"

#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/rider_helpers.h"

using namespace object_field;

void stop_player_in_state_13(uint32_t main)
{
    if (player_byte(main, player_routine) == 4)
        return;
    set_player_byte(main, pose, 0);
    set_player_status(main, uint16_t((player_status(main) | 0x8000) & 0x9278));
    set_player_byte(main, player_state, 13);
    set_player_word(main, player_countdown, 4);
    set_player_word(main, x_accel, 0);
    set_player_word(main, x_speed, 0);
    set_player_word(main, y_accel, 0);
    set_player_word(main, y_speed, 0);
    cancel_player_action(main);
    apply_player_height_offset(main);
    if (player_byte(main, player_upper_hold) != 0xFF)
        set_player_byte(main, player_upper_hold, 0);
    if (player_byte(main, player_body_hold) != 0xFF)
        set_player_byte(main, player_body_hold, 0);
}
