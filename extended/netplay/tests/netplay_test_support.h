// Sessions, datagrams and a send log for the one-process network tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "extended/netplay/netplay_internal.h"

using byte_list = std::vector<uint8_t>;

// Every datagram the layer sent while the log was on (nothing reaches the
// network then).
struct sent_datagram {
    int socket;
    uint64_t endpoint;
    byte_list bytes;
};
extern std::vector<sent_datagram> sent_log;
void start_send_log();
void stop_send_log();
// The logged datagrams of one message type (and, when given, to one endpoint).
std::vector<sent_datagram> sent_of_type(uint8_t type, uint64_t endpoint = 0);

netplay_config test_config();

// Little-endian pieces of a datagram.
void add_u8(byte_list& b, uint32_t v);
void add_u16(byte_list& b, uint32_t v);
void add_u32(byte_list& b, uint32_t v);
void add_u64(byte_list& b, uint64_t v);
void add_name(byte_list& b, const char* name);
byte_list header_bytes(uint8_t type, uint32_t sender, uint32_t room);

void dispatch(netplay_session* s, const byte_list& b, uint64_t from, int socket_index = socket_main);
void tick_times(netplay_session* s, uint32_t ticks);

// A fake peer's endpoint on loopback (no socket behind it).
uint64_t fake_endpoint(uint32_t n);

// A host session in a room, with `players` members after it (1 player each,
// ids 0x100 + i, endpoints fake_endpoint(i)), all joined through datagrams.
netplay_session* host_with_members(uint32_t members, const netplay_config& config = test_config());
byte_list join_request_bytes(uint32_t sender, uint32_t room, uint32_t players, const char* name = "GUEST");
// A member session joined to a fake host (id 0x50, fake_endpoint(50)) whose
// list holds the host and the member, in a room.
constexpr uint32_t fake_host_id = 0x50;
uint64_t fake_host_endpoint();
netplay_session* member_in_room(const netplay_config& config = test_config());
// A member_list of the fake host: entries of (id, players), the host first.
byte_list member_list_bytes(netplay_session* s, std::initializer_list<std::pair<uint32_t, uint32_t>> entries);
byte_list game_start_bytes(uint8_t game, std::initializer_list<std::pair<uint32_t, uint32_t>> entries,
                           uint32_t settings_length = 8);
// A member playing game 1 of the fake host (host slot 0, member slot 1).
netplay_session* member_playing(const netplay_config& config = test_config());
// A host playing game 1 with one member (id 0x101).
netplay_session* host_playing(uint32_t members = 1, const netplay_config& config = test_config());
// A member's inputs to the host `to` (room id: the host's).
byte_list guest_inputs_bytes(const netplay_session* to, uint8_t game, uint32_t frames_received, uint32_t first, uint32_t count,
                             uint32_t cell_bytes, uint8_t value, bool hash_present = false,
                             uint32_t hash_frame = 0, uint64_t hash = 0, uint32_t sender = 0x101);
byte_list host_inputs_bytes(uint8_t game, uint32_t first, uint32_t count, uint8_t value, uint8_t out_of_step = 0,
                            uint8_t waiting = 255);
