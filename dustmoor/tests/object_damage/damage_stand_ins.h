// Stand-ins for what the damage, score, projectile and aiming routines reach
// outside themselves, linked in through --wrap: each notes its call (name,
// record, argument). The solid-object and map probes answer what the test
// sets (nothing by default); the number printer only notes. And the
// fixture of the damage tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/call_log.h"
#include "tests/support/object_data_contacts.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/queue_readers.h"

struct damage_call {
    std::string name;
    uint32_t record;
    // The probes' dx << 16 | dy, the script's address, the direction.
    uint32_t argument;
    // The probes' flag byte.
    uint32_t flags = 0;
    bool operator==(const damage_call&) const = default;
};

struct damage_stand_in_record {
    std::vector<damage_call> calls;
    // What find_solid_object_at_point finds (none by default).
    box_object_hit solid = {};
    // The map's answer: contact and the result code in the low byte of the
    // surface word.
    bool map_contact = false;
    uint8_t map_code = 0;
    // The printer's calls: colour, value, tile address.
    struct print { uint8_t colour; uint16_t value; uint32_t tile; bool operator==(const print&) const = default; };
    std::vector<print> prints;
};
extern damage_stand_in_record damage_stand_ins;

void forget_damage_calls();
std::vector<damage_call> damage_calls_named(const std::string& name);
std::vector<std::string> damage_call_names();

struct damage_test : ::testing::Test {
    synthetic_program program = projectile_damage_data();
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        write_work_long(job_queue_write, job_queue_start);
        write_work_long(job_queue_read, job_queue_start);
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_long(sound_ring_read, sound_ring_start);
        write_work_byte(game_in_progress, 1); // a game: every sound code is queued
        forget_damage_calls();
    }
    void TearDown() override { forget_damage_calls(); }
};
