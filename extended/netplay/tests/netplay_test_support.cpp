/*
 * Builds datagrams by hand and feeds them straight into the receiving code of one session, with
 * fake peers whose endpoints have no socket behind them. The byte helpers write little-endian
 * pieces, the message builders stack them behind a common 15-byte header, and dispatch hands the
 * result over as if a socket had read it. The session makers chain these steps: create, host or
 * join, then start the game. Sends leave through the global netplay_send_hook, which
 * start_send_log points at sent_log; stop_send_log has to follow, since the hook outlives a test.
 */
#include "extended/netplay/tests/netplay_test_support.h"

#include <cstring>

#include "extended/netplay/tests/netplay_sandbox.h"

std::vector<sent_datagram> sent_log;

// Returns true so the sender sees a datagram that went out; the bytes are copied because the
// caller's buffer need not outlive the call.
static bool log_send(int socket, uint64_t endpoint, const uint8_t* bytes, std::size_t length)
{
    sent_log.push_back({socket, endpoint, byte_list(bytes, bytes + length)});
    return true;
}

void start_send_log()
{
    sent_log.clear();
    netplay_send_hook = log_send;
}

// Puts the sandbox guard back rather than a null hook. sent_log keeps its entries, so tests can
// read it after this call.
void stop_send_log()
{
    netplay_send_hook = sandbox_send;
}

// Byte 6 is the type, after the four-byte tag, the protocol and the edition; the size check comes
// first so that a shorter datagram is not read past its end. Endpoint 0 matches any receiver.
std::vector<sent_datagram> sent_of_type(uint8_t type, uint64_t endpoint)
{
    std::vector<sent_datagram> found;
    for (const sent_datagram& d : sent_log) {
        if (d.bytes.size() > 6 && d.bytes[6] == type && (endpoint == 0 || d.endpoint == endpoint)) {
            found.push_back(d);
        }
    }
    return found;
}

netplay_config test_config()
{
    netplay_config c = netplay_shipped_config;
    c.port = sandbox_port();
    c.second_port = uint16_t(c.port + 1);
    return c;
}

void add_u8(byte_list& b, uint32_t v) { b.push_back(uint8_t(v)); }
// add_u8 keeps only the low 8 bits, so no masking is needed: 0x1234 goes out as 0x34, 0x12.
void add_u16(byte_list& b, uint32_t v)
{
    add_u8(b, v);
    add_u8(b, v >> 8);
}
void add_u32(byte_list& b, uint32_t v)
{
    add_u16(b, v);
    add_u16(b, v >> 16);
}
void add_u64(byte_list& b, uint64_t v)
{
    add_u32(b, uint32_t(v));
    add_u32(b, uint32_t(v >> 32));
}
// A fixed field of 10 bytes: shorter names are filled up with zeros, and a name of 10 or more has
// no terminator.
void add_name(byte_list& b, const char* name)
{
    std::size_t n = std::strlen(name);
    for (std::size_t i = 0; i < 10; ++i) {
        add_u8(b, i < n ? uint8_t(name[i]) : 0);
    }
}

byte_list header_bytes(uint8_t type, uint32_t sender, uint32_t room)
{
    byte_list b = {'Q', 'D', 'M', 'R', 2, 1, type};
    add_u32(b, sender);
    add_u32(b, room);
    return b;
}

void dispatch(netplay_session* s, const byte_list& b, uint64_t from, int socket_index)
{
    netplay_dispatch(s, b.data(), b.size(), from, socket_index);
}

void tick_times(netplay_session* s, uint32_t ticks)
{
    for (uint32_t i = 0; i < ticks; ++i) {
        netplay_tick(s);
    }
}

uint64_t fake_endpoint(uint32_t n)
{
    return make_endpoint(0x7F000002 + n, uint16_t(40000 + n));
}

byte_list join_request_bytes(uint32_t sender, uint32_t room, uint32_t players, const char* name)
{
    byte_list b = header_bytes(msg_join_request, sender, room);
    add_name(b, name);
    add_u8(b, players);
    add_u8(b, 0);
    return b;
}

netplay_session* host_with_members(uint32_t members, const netplay_config& config)
{
    netplay_session* s = netplay_create(config, "HOST", 1);
    if (s == nullptr) {
        return nullptr;
    }
    netplay_host(s);
    for (uint32_t i = 1; i <= members; ++i) {
        std::string name = "GUEST" + std::to_string(i);
        dispatch(s, join_request_bytes(0x100 + i, s->own_id, 1, name.c_str()), fake_endpoint(i));
    }
    return s;
}

uint64_t fake_host_endpoint()
{
    return fake_endpoint(50);
}

// Id 0 in an entry stands for the session's own id. An entry takes 23 bytes; the first, the
// host's, has address and port 0, and the later ones get fake_endpoint(n).
byte_list member_list_bytes(netplay_session* s, std::initializer_list<std::pair<uint32_t, uint32_t>> entries)
{
    byte_list b = header_bytes(msg_member_list, fake_host_id, fake_host_id);
    add_u16(b, 1);
    add_u8(b, uint32_t(entries.size()));
    uint32_t n = 0;
    for (auto [id, players] : entries) {
        add_u32(b, id == 0 ? s->own_id : id);
        add_name(b, n == 0 ? "FAKEHOST" : "M");
        add_u8(b, players);
        add_u8(b, 0);
        add_u32(b, n == 0 ? 0 : endpoint_address(fake_endpoint(n)));
        add_u16(b, n == 0 ? 0 : endpoint_port(fake_endpoint(n)));
        add_u8(b, 0);
        n++;
    }
    return b;
}

netplay_session* member_in_room(const netplay_config& config)
{
    netplay_session* s = netplay_create(config, "MEMBER", 1);
    if (s == nullptr) {
        return nullptr;
    }
    room_entry room{};
    room.room_id = fake_host_id;
    room.host_endpoint = fake_host_endpoint();
    netplay_join(s, &room);
    // The list completes the join: it names the own id and comes from the endpoint that was given
    // to netplay_join.
    dispatch(s, member_list_bytes(s, {{fake_host_id, 1}, {0, 1}}), fake_host_endpoint());
    return s;
}

byte_list game_start_bytes(uint8_t game, std::initializer_list<std::pair<uint32_t, uint32_t>> entries,
                           uint32_t settings_length)
{
    byte_list b = header_bytes(msg_game_start, fake_host_id, fake_host_id);
    add_u8(b, game);
    add_u8(b, uint32_t(entries.size()));
    for (auto [id, players] : entries) {
        add_u32(b, id);
        add_u8(b, players);
    }
    add_u16(b, settings_length);
    for (uint32_t i = 0; i < settings_length; ++i) {
        add_u8(b, i);
    }
    return b;
}

netplay_session* member_playing(const netplay_config& config)
{
    netplay_session* s = member_in_room(config);
    if (s != nullptr) {
        dispatch(s, game_start_bytes(1, {{fake_host_id, 1}, {s->own_id, 1}}), fake_host_endpoint());
    }
    return s;
}

netplay_session* host_playing(uint32_t members, const netplay_config& config)
{
    netplay_session* s = host_with_members(members, config);
    if (s != nullptr) {
        uint8_t settings[8] = {};
        netplay_start_game(s, settings, sizeof settings);
    }
    return s;
}

// The hash frame and hash are written even when hash_present is false, so the length depends only
// on count and cell_bytes.
byte_list guest_inputs_bytes(const netplay_session* to, uint8_t game, uint32_t frames_received, uint32_t first, uint32_t count,
                             uint32_t cell_bytes, uint8_t value, bool hash_present, uint32_t hash_frame,
                             uint64_t hash, uint32_t sender)
{
    byte_list b = header_bytes(msg_guest_inputs, sender, to->own_id);
    add_u8(b, game);
    add_u32(b, frames_received);
    add_u32(b, first);
    add_u8(b, count);
    for (uint32_t i = 0; i < count * cell_bytes; ++i) {
        add_u8(b, value);
    }
    add_u8(b, hash_present ? 1 : 0);
    add_u32(b, hash_frame);
    add_u64(b, hash);
    return b;
}

byte_list host_inputs_bytes(uint8_t game, uint32_t first, uint32_t count, uint8_t value, uint8_t out_of_step,
                            uint8_t waiting)
{
    byte_list b = header_bytes(msg_host_inputs, fake_host_id, fake_host_id);
    add_u8(b, game);
    add_u8(b, out_of_step);
    add_u8(b, waiting);
    add_u32(b, first);
    add_u8(b, count);
    // Four player slots of two bytes for each frame: 16 frames make 128 bytes.
    for (uint32_t i = 0; i < count * 4 * 2; ++i) {
        add_u8(b, value);
    }
    return b;
}
