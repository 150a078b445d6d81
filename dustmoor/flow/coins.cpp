// Coins and credits: the coin routine of every vertical blank drives the two
// coin counters, finds the frame's coin and service presses and turns them
// into credits, or into lives for a player already playing.
#include "dustmoor/flow/coins.h"

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

namespace {

// Runs the money side of the game from count_coins, which first advances both coin counter pulses
// and then looks for fresh presses in the coin history. Each press goes to credit_coin or
// credit_service, which add lives when the player's active bit is set and credits otherwise. A
// coin also queues a pulse in the first counter's record, which step_coin_counter plays out over
// later calls. The button press routines at the end are separate and compare this frame's raw
// inputs with those of the frame before.
constexpr uint32_t coin_counter_1 = coin_counter_records;
constexpr uint32_t coin_counter_2 = coin_counter_records + 3;

// Stops at 255 instead of wrapping, so a full counter never drops to a small number: 250 + 10
// gives 255.
uint8_t saturated_add(uint8_t a, uint8_t b)
{
    unsigned sum = unsigned(a) + b;
    return sum > 255 ? 255 : uint8_t(sum);
}

void set_flag(uint32_t address, uint32_t player)
{
    write_work_byte(address, uint8_t(read_work_byte(address) | (1u << player)));
}

bool flag_set(uint32_t address, uint32_t player) { return (read_work_byte(address) >> player) & 1; }

// The lives are the first byte of the player's stats.
uint32_t lives_of(uint32_t player) { return player_stats_of(player); }

// Both counters share one port, so each changes only its own bit in the shadow and writes the
// whole shadow out.
void drive_counter(uint32_t record, uint8_t bit)
{
    step_coin_counter(record);
    uint8_t shadow = read_work_byte(port_1c0300_shadow);
    shadow = read_work_byte(record) != 0 ? uint8_t(shadow | bit) : uint8_t(shadow & ~bit);
    write_work_byte(port_1c0300_shadow, shadow);
    bus_write_byte(0x1C0301, shadow);
}

// With 0x30 now and 0x10 the frame before, the result is 0x20: only the newly pressed button.
uint8_t new_presses_of(uint32_t player)
{
    return uint8_t(read_work_byte(raw_inputs + player) & ~read_work_byte(raw_inputs_previous + player) & 0x30);
}

} // namespace

void credit_coin(uint32_t player)
{
    // The five bytes are the coins so far, then coins needed and credits given for the first
    // price, then the same pair for the later price. The later pair applies once the player has a
    // completed purchase or a service credit, if the setting allows it.
    uint32_t record = coin_records + 5 * player;
    bool later_price = read_work_byte(price_extra_setting) != 0 && flag_set(coin_inserted_players, player);
    uint8_t coins_needed = read_work_byte(record + (later_price ? 3 : 1));
    uint8_t credits_given = read_work_byte(record + (later_price ? 4 : 2));

    // Every coin queues a pulse, even one that does not yet complete a price.
    write_work_byte(coin_counter_1 + 1, uint8_t(read_work_byte(coin_counter_1 + 1) + 1));

    // quirk: the count goes up before it is compared, so on the board a price
    // of 0 coins is met only when the byte wraps, at the 256th coin.
    uint8_t coins = uint8_t(read_work_byte(record) + 1);
    write_work_byte(record, coins);
    // At 2 coins for 1 credit, the first coin stores 1 and stops here; the second reaches 2, pays
    // out and sets the count back to 0.
    if (coins != coins_needed)
        return;

    if (flag_set(active_players_10404d, player)) {
        uint8_t lives_bought = uint8_t(read_work_byte(lives_setting) * credits_given);
        write_work_byte(lives_of(player), saturated_add(read_work_byte(lives_of(player)), lives_bought));
    } else {
        set_flag(coin_event_10404c, player);
        uint32_t credits = player_credits + 2 * player;
        write_work_byte(credits, saturated_add(read_work_byte(credits), credits_given));
    }
    write_work_byte(record, 0);
    set_flag(coin_inserted_players, player);
}

// Needs no price and queues no counter pulse. It still marks the player as having paid, so the
// next coin may fall under the later price.
void credit_service(uint32_t player)
{
    if (flag_set(active_players_10404d, player)) {
        write_work_byte(lives_of(player), saturated_add(read_work_byte(lives_of(player)), read_work_byte(lives_setting)));
    } else {
        set_flag(coin_event_10404c, player);
        uint32_t credits = player_credits + 2 * player;
        write_work_byte(credits, saturated_add(read_work_byte(credits), 1));
    }
    set_flag(coin_inserted_players, player);
}

// Record bytes: output on, pulses waiting, timer. A pulse starts with the timer at 60, and the
// output goes off 30 calls later, when the timer reads 31. The remaining count keeps a gap, so the
// next waiting pulse starts 61 calls after this one and queued coins stay separate.
void step_coin_counter(uint32_t record)
{
    uint8_t timer = read_work_byte(record + 2);
    if (timer != 0) {
        write_work_byte(record + 2, uint8_t(timer - 1));
        if (timer == 31)
            write_work_byte(record, 0);
        return;
    }
    uint8_t pending = read_work_byte(record + 1);
    if (pending != 0) {
        write_work_byte(record + 1, uint8_t(pending - 1));
        write_work_byte(record, 1);
        write_work_byte(record + 2, 60);
    }
}

void count_coins()
{
    // The counters run before the mode check, so waiting pulses still finish in mode 3, where new
    // coins are ignored.
    drive_counter(coin_counter_1, 0x01);
    drive_counter(coin_counter_2, 0x02);

    write_work_byte(coin_presses, 0);
    if (read_work_byte(game_mode) == 3)
        return;
    // A press counts when its bit is set in the first history byte and clear in the next two. Bits
    // 1, 0, 0 count; 1, 1, 0 (still held) and 1, 0, 1 (a brief gap) do not.
    uint8_t presses = uint8_t(read_work_byte(coin_history) & ~read_work_byte(coin_history + 1) &
                              ~read_work_byte(coin_history + 2));
    write_work_byte(coin_presses, presses);
    if (presses == 0)
        return;
    // One sound per frame, however many presses came together.
    push_sound_code(0x01);
    // Bits 0-3 are the coins of players 0-3 and bits 4-7 their service presses.
    for (uint32_t bit = 0; bit < 4; ++bit)
        if (presses & (1u << bit))
            credit_coin(bit);
    for (uint32_t bit = 4; bit < 8; ++bit)
        if (presses & (1u << bit))
            credit_service(bit - 4);
}

uint8_t new_button_presses_1() { return new_presses_of(0); }
uint8_t new_button_presses_2() { return new_presses_of(1); }
uint8_t new_button_presses_3() { return new_presses_of(2); }
uint8_t new_button_presses_4() { return new_presses_of(3); }

// Only the low byte of each value is replaced; the upper 24 bits stay as the caller left them.
void read_new_button_presses(uint32_t* player_1, uint32_t* player_2, uint32_t* player_3, uint32_t* player_4)
{
    *player_1 = (*player_1 & 0xFFFFFF00u) | new_presses_of(0);
    *player_2 = (*player_2 & 0xFFFFFF00u) | new_presses_of(1);
    *player_3 = (*player_3 & 0xFFFFFF00u) | new_presses_of(2);
    *player_4 = (*player_4 & 0xFFFFFF00u) | new_presses_of(3);
}

bool any_new_button_press()
{
    uint32_t presses[4] = {0, 0, 0, 0};
    read_new_button_presses(&presses[0], &presses[1], &presses[2], &presses[3]);
    return ((presses[0] | presses[1] | presses[2] | presses[3]) & 0xFF) != 0;
}
