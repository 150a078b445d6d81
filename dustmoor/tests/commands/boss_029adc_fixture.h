// The last boss's tests (command 0x029ADC) on the mode commands' fixture: the
// command called once a frame on an eight-record boss, with the draw
// scripted, a map of attribute cells for the terrain probes (the raised floor
// is bit 11 of a cell's word), and the stage services, the object scripts
// and the riders' pose routines as stand-ins that log their calls.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "dustmoor/commands/boss_029adc.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/tests/commands/command_fixture.h"
#include "runtime/src/bus.h"
#include "tests/support/call_log.h"

// A rectangle of the map (screen x from x0 to x1, y from y0 to y1, both
// inclusive) whose probes find the result word `surface` (code in the low
// byte, attribute bits 8-11) and rise by `height`.
struct map_cell {
    int16_t x0, x1, y0, y1;
    uint16_t surface;
    int8_t height;
};

struct boss_029adc_stand_ins {
    std::vector<map_cell> cells;
    // The numbers the draws give, in order (0 once they run out), and the
    // high byte of the result cell that each draw saw (the seed that enters).
    std::deque<uint16_t> draws;
    std::vector<uint8_t> draw_seeds;
};
extern boss_029adc_stand_ins stand_ins;

constexpr uint32_t companion = 0x181B00;
constexpr uint32_t scene_object = 0x181C00;
constexpr uint16_t raised_bit = 0x800;
constexpr uint32_t volley_countdowns = 0x01540C;
constexpr uint32_t spawn_x_table = 0x0586B4;

struct boss_029adc_test : command_test {
    void SetUp() override
    {
        command_test::SetUp();
        command = object_mode_handler_029adc;
        stand_ins = {};
        call_log.calls.clear();
        call_log.action = nullptr;
    }
    // No rider in play; the countdown pairs by rank (after a volley 40 + rank, between shots
    // 10 + rank) and the riders' spawn x by kind (100, 140, 180, 220).
    void start_029adc()
    {
        for (uint32_t rank = 0; rank < 16; ++rank)
            put_bytes(program, volley_countdowns + 2 * rank, {uint8_t(40 + rank), uint8_t(10 + rank)});
        for (uint32_t kind = 0; kind < 4; ++kind)
            put_word(program, spawn_x_table + 2 * kind, uint16_t(100 + 40 * kind));
        start();
        for (uint32_t head : player_heads) {
            put_record_byte(head, 0x02, 0);
            put_record_byte(head, 0x60, 0);
            place(head, 2000, 2000);
        }
        call_log.calls.clear();
    }
    // The boss of eight records at (x, y) in the mode and state, the
    // companion of two records named by script_pointer_10615c.
    void put_029adc(int16_t x, int16_t y, uint8_t mode_number, uint8_t state_number)
    {
        put_head(boss, 0x80, 8, 0, 0);
        place(boss, x, y);
        put_record_byte(boss, 0x2A, mode_number);
        put_record_byte(boss, 0x73, state_number);
        put_head(companion, 0x80, 2, 0, 0);
        write_work_long(script_pointer_10615c, companion);
        write_work_long(script_pointer_106158, boss);
    }
    // A map cell; floor at y `top` (probes at or below it find it) over the
    // x range.
    void floor_cell(int16_t x0, int16_t x1, int16_t top, uint16_t surface, int8_t height = 0, int16_t depth = 40)
    {
        stand_ins.cells.push_back({x0, x1, int16_t(top - depth), top, surface, height});
    }
    void draws(std::initializer_list<uint16_t> values) { stand_ins.draws.insert(stand_ins.draws.end(), values); }
    uint8_t byte(uint32_t offset) { return record_byte(boss, offset); }
    void set(uint32_t offset, uint8_t value) { put_record_byte(boss, offset, value); }
    bool hittable() { return (byte(0x60) & 0x40) != 0; }
    // The named calls of the log, in order.
    std::vector<logged_call> calls_named(const char* name)
    {
        std::vector<logged_call> named;
        for (const logged_call& call : call_log.calls)
            if (call.name == name)
                named.push_back(call);
        return named;
    }
};
