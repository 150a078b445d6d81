// What the session, the lockstep and the peer table share inside the
// network layer: the wire format's writer and reader, the messages and the
// session's inner steps. Tests reach them to hand datagrams in directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "extended/netplay/netplay.h"

constexpr size_t netplay_datagram_size = 1400;
constexpr size_t netplay_header_size = 15;
constexpr uint8_t netplay_protocol = 2;
// How long a tick reads one socket at most (a flood waits in the kernel
// rather than holding up the frame).
constexpr int64_t netplay_read_budget_ns = 1000000;
// The clock of that bound, in nanoseconds: the steady clock, or a test's.
extern int64_t (*netplay_read_clock)();
constexpr uint32_t netplay_silent_ticks = 20;
constexpr uint32_t netplay_gone_ticks = 180;
constexpr uint32_t netplay_no_answer_ticks = 300;
constexpr uint32_t netplay_max_query_answers = 16;
constexpr uint32_t netplay_max_frames_a_message = 16;
constexpr uint32_t netplay_frame_window = 32;

enum netplay_message : uint8_t {
    msg_room_announce = 1,
    msg_join_request = 2,
    msg_member_list = 3,
    msg_leave_notice = 4,
    msg_join_refused = 5,
    msg_game_start = 6,
    msg_guest_inputs = 7,
    msg_host_inputs = 8,
    msg_game_data = 9,
    msg_room_query = 10,
};

enum netplay_socket_index : int { socket_main = 0, socket_browse = 1, socket_host = 2 };

// A message under construction: bytes past the buffer are counted, not kept,
// and such a message is never sent.
struct wire_writer {
    uint8_t bytes[netplay_datagram_size];
    size_t length;
};
void put_u8(wire_writer& w, uint8_t value);
void put_u16(wire_writer& w, uint16_t value);
void put_u32(wire_writer& w, uint32_t value);
void put_u64(wire_writer& w, uint64_t value);

// A received datagram: reading past its end gives zeros and sets the error.
struct wire_reader {
    const uint8_t* bytes;
    size_t length;
    size_t cursor;
    bool error;
};
uint8_t get_u8(wire_reader& r);
uint16_t get_u16(wire_reader& r);
uint32_t get_u32(wire_reader& r);
uint64_t get_u64(wire_reader& r);
void get_name(wire_reader& r, char out[11]);

struct netplay_header {
    uint8_t type;
    uint32_t sender_id;
    uint32_t room_id;
};
// The header checks: tag, protocol, edition, length and a sender that is
// not the session itself. False: the datagram is ignored.
bool read_header(const netplay_session* s, wire_reader& r, netplay_header& out);

void write_header(const netplay_session* s, wire_writer& w, uint8_t type);
void write_name(wire_writer& w, const char* name);
uint32_t count_players(const netplay_session* s);
void netplay_log(const char* line);

// Sends a finished message from the socket, with the simulated loss.
bool send_message(netplay_session* s, udp_socket socket, uint64_t endpoint, const wire_writer& w);

void build_room_announce(const netplay_session* s, wire_writer& w);
void send_room_announce(netplay_session* s);
void send_join_request(netplay_session* s);
void send_member_list(netplay_session* s);
void send_leave_notice(netplay_session* s, uint64_t endpoint);
void send_join_refused(netplay_session* s, uint64_t endpoint, uint8_t reason);
void send_game_start(netplay_session* s, uint64_t endpoint);
void send_guest_inputs(netplay_session* s);
void send_host_inputs(netplay_session* s, uint32_t member);
void send_game_data(netplay_session* s, uint64_t endpoint, const uint8_t* data, uint32_t length);
void send_room_query(netplay_session* s);

// Session steps.
void netplay_dispatch(netplay_session* s, const uint8_t* bytes, size_t length, uint64_t from, int socket_index);
void reset_session(netplay_session* s, uint8_t state);
void set_status(netplay_session* s, const char* text);
void accept_join(netplay_session* s, wire_reader& r, const netplay_header& h, uint64_t from);
void remove_member(netplay_session* s, uint32_t index);
void assign_player_slots(netplay_session* s);
int find_member(const netplay_session* s, uint32_t id);
void read_member_list(netplay_session* s, wire_reader& r);
void read_game_start(netplay_session* s, wire_reader& r);
bool mode_0_game(const netplay_session* s);
bool silent_since(const netplay_session* s, uint32_t last_heard, uint32_t ticks);
uint32_t input_bytes(const netplay_session* s);
// The host's query socket: the second port, or the port + 1.
uint16_t host_query_port(const netplay_session* s);

// Lockstep.
void start_lockstep(netplay_session* s);
lockstep_slot& take_slot(lockstep_slot* ring, uint32_t frame);
bool slot_holds(const lockstep_slot& slot, uint32_t frame);
void put_member_input(netplay_session* s, uint32_t member, uint32_t frame, const uint8_t* cells);
void merge_host_inputs(netplay_session* s);
void read_guest_inputs(netplay_session* s, wire_reader& r, uint32_t member);
void read_host_inputs(netplay_session* s, wire_reader& r);
void host_lockstep_tick(netplay_session* s);
uint32_t first_resend_frame(uint32_t acknowledged, uint32_t complete);

// Peer table (mode 1).
void set_up_peer_table(netplay_session* s);
void read_game_data(netplay_session* s, wire_reader& r, uint32_t sender_id, uint64_t from);
int find_peer(const netplay_session* s, uint32_t id);
bool peer_rules(netplay_session* s, const netplay_header& h, wire_reader& r, uint64_t from);
void mark_silent_peers(netplay_session* s);
void host_peer_tick(netplay_session* s);
bool take_over_host(netplay_session* s);
void leave_peers(netplay_session* s);
