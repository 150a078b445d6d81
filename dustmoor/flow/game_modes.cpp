// The power-on mode, the game mode's phases and the screen changes they share.
#include "dustmoor/flow/game_modes.h"

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/vblank.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

namespace {

constexpr uint32_t game_mode = 0x104001;
constexpr uint32_t game_mode_step = 0x104002; // written as a word; its high byte stays 0
constexpr uint32_t mode_countdown = 0x104004;
constexpr uint32_t coin_event_10404c = 0x10404C;
constexpr uint32_t game_in_progress = 0x10418C;
constexpr uint32_t free_play_setting = 0x104380;
constexpr uint32_t stereo_setting = 0x104394;

bool a_player_holds_a_button()
{
    for (uint32_t n = 0; n < 4; ++n)
        if (read_work_byte(0x104058 + n) & 0x30)
            return true;
    return false;
}

} // namespace

void run_power_on_state()
{
    switch (read_work_byte(game_mode_step + 1)) {
    case 0:
        write_work_word(0x1040A4, 0);
        bus_write_byte(0x603E00, 0);
        bus_write_byte(0x603B00, 0);
        set_screen_flip();
        write_work_byte(game_in_progress, 0);
        push_sound_code(read_work_byte(stereo_setting) != 0 ? 0xFB : 0xFA);
        write_work_byte(pending_jobs, uint8_t(read_work_byte(pending_jobs) + 1));
        write_work_byte(0x104164, 1);
        write_work_word(game_mode_step, 1);
        queue_job(0x0001);
        break;
    case 1:
        if (read_work_byte(pending_jobs) == 0) {
            write_work_byte(mode_countdown, 1);
            write_work_word(game_mode_step, 2);
        }
        break;
    case 2: {
        uint8_t countdown = read_work_byte(mode_countdown);
        write_work_byte(mode_countdown, uint8_t(countdown - 1));
        if (countdown == 1 || read_work_byte(coin_event_10404c) != 0 ||
            (read_work_byte(free_play_setting) != 0 && a_player_holds_a_button())) {
            write_work_byte(game_mode, 1);
            write_work_word(game_mode_step, 0);
        }
        break;
    }
    default:
        break;
    }
    check_test_switch();
}

void check_test_switch()
{
    if (!(read_work_byte(0x104070) & 0x80) || read_work_byte(game_mode) == 3)
        return;
    write_work_byte(game_mode, 3);
    for (uint32_t a = 0x104002; a < 0x104010; a += 2)
        write_work_word(a, 0);
}

void reset_screen()
{
    bus_write_byte(0x5C0713, 0x04);
    bus_write_byte(0x5C0715, 0x25);
    bus_write_byte(0x5C070B, 0x26);
    uint8_t shadow = uint8_t(read_work_byte(0x1040A0) & 0x0F);
    write_work_byte(0x1040A0, shadow);
    bus_write_byte(0x1C0301, shadow);
    reset_scroll_registers();
}

void clear_layers()
{
    write_work_byte(pending_jobs, uint8_t(read_work_byte(pending_jobs) + 1));
    queue_job(0x0007);
}

void run_play_state() {}        // not built yet
void run_stage_intro() {}       // not built yet
void run_stage_setup() {}       // not built yet
void run_stage_end() {}         // not built yet
void run_all_players_out() {}   // not built yet
void collect_player_starts() {} // not built yet
void start_stage_waves() {}     // not built yet
