// The extended edition's network layer: a device's session on the local
// network (browsing, hosting and joining rooms) and the lockstep exchange of
// every frame's inputs with state-hash checks, over UDP. Everything runs on
// the caller's thread: netplay_tick, once a frame, does all the waiting work.
#pragma once

#include <cstddef>
#include <cstdint>

#include "extended/netplay/netplay_socket.h"

struct netplay_config {
    char tag[4];                      // the first four bytes of every datagram
    uint8_t edition;                  // datagrams of another edition are ignored
    uint16_t port;                    // room announcements and the browsing socket
    uint32_t input_bytes_per_player;  // mode 0: 1-4
    uint32_t input_delay;             // frames from an input to its use (mode 0: 1-8)
    uint32_t simulated_loss;          // percentage of datagrams left unsent
    uint32_t mode;                    // 0: the host relays inputs; 1: peer table
    uint16_t second_port;             // the host's query socket; 0: port + 1
};

extern const netplay_config netplay_shipped_config;

constexpr uint32_t netplay_max_members = 4;
constexpr uint32_t netplay_max_rooms = 8;
constexpr uint32_t netplay_ring_size = 64;
constexpr uint32_t netplay_max_settings = 256;
constexpr uint32_t netplay_max_game_data = 1024;
constexpr uint8_t netplay_no_member = 255;

enum netplay_state_value : uint8_t {
    netplay_idle = 0,
    netplay_browsing = 1,
    netplay_joining = 2,
    netplay_in_room = 3,
    netplay_playing = 4,
};

// A room heard while browsing.
struct room_entry {
    uint32_t room_id;
    char name[11];
    uint32_t member_count;
    uint32_t player_count;
    uint8_t playing;
    uint64_t host_endpoint;
};

// A member as netplay_members hands it out.
struct member_entry {
    uint32_t id;
    char name[11];
    uint32_t players;
    uint32_t first_player_slot;
    uint8_t in_step;
    uint8_t gone;
    uint8_t self;
    uint8_t flag_byte;
};

struct netplay_member {
    uint32_t id;
    char name[11];
    uint32_t players;
    uint32_t first_player_slot;
    uint64_t endpoint;
    uint32_t last_heard;
    uint8_t gone;
    uint8_t silent;     // the host's list says it was not heard lately (a member's copy)
    uint8_t flag_byte;  // from its join_request
    // Lockstep (the host's view of this member).
    uint32_t frames_acknowledged;
    uint8_t reports_game;  // 0 until it reported any game number of this game
    uint8_t reported_game;
    uint8_t hash_pending;
    uint32_t hash_frame;
    uint64_t hash;
};

// Peer-table mode (1).
struct netplay_peer {
    uint32_t id;
    char name[11];
    uint32_t players;
    uint32_t first_player_slot;
    uint64_t endpoint;
    uint8_t endpoint_known;
    uint32_t last_heard;
    uint8_t gone;
    uint8_t flag_byte;
    uint8_t reported_game;
    uint32_t data_length;
    uint8_t data[netplay_max_game_data];
};

struct room_record {
    room_entry entry;
    uint32_t last_heard;
};

struct lockstep_slot {
    uint32_t frame;
    uint8_t valid;
    uint8_t complete;
    uint8_t player_mask;
    uint8_t cells[4][4];
};

struct hash_entry {
    uint64_t hash;
    uint32_t frame;
    uint8_t valid;
};

struct netplay_session {
    netplay_config config;
    udp_socket main_socket;
    udp_socket browse_socket;
    udp_socket host_socket;
    uint32_t own_id;
    uint32_t loss_seed;
    char name[11];
    uint32_t local_players;
    uint8_t state;
    uint32_t tick;
    const char* status;
    // Set by OUT OF STEP: no later status of that game replaces it.
    uint8_t status_locked;
    uint32_t room_id;
    netplay_member members[netplay_max_members];
    uint32_t member_count;
    uint16_t list_version;
    uint8_t list_changed;
    uint64_t host_endpoint;
    uint32_t join_start_tick;
    uint32_t browse_start_tick;
    uint32_t query_window_start;
    uint32_t query_answers;
    room_record rooms[netplay_max_rooms];
    uint32_t room_count;
    uint8_t game_number;
    uint8_t settings[netplay_max_settings];
    uint32_t settings_length;
    uint8_t start_pending;
    uint32_t first_player_slot;
    // Lockstep.
    uint32_t current_frame;
    uint32_t next_input_frame;
    uint32_t complete_frames;
    lockstep_slot own_ring[netplay_ring_size];
    lockstep_slot merged_ring[netplay_ring_size];
    hash_entry hash_ring[netplay_ring_size];
    uint32_t pending_hash_frame;
    uint64_t pending_hash;
    uint8_t pending_hash_present;
    uint8_t out_of_step;
    uint8_t waiting_member;
    uint8_t own_flag_byte;
    // A datagram of the room from an unexpected endpoint has been logged.
    uint8_t stranger_logged;
    netplay_peer peers[netplay_max_members];
    uint32_t peer_count;
};

// The status texts.
extern const char* const netplay_text_no_network;
extern const char* const netplay_text_no_answer;
extern const char* const netplay_text_host_gone;
extern const char* const netplay_text_room_full;
extern const char* const netplay_text_room_playing;
extern const char* const netplay_text_left_out;
extern const char* const netplay_text_out_of_step;

// Copies at most 10 characters up to the first zero, upper-cases a-z, turns
// everything but A-Z, 0-9, "." and "-" into a blank, ends with a zero.
void netplay_clean_name(const char* name, size_t length, char out[11]);

netplay_session* netplay_create(const netplay_config& config, const char* name, uint32_t local_players);
void netplay_destroy(netplay_session* session);
void netplay_browse(netplay_session* session);
uint32_t netplay_rooms(netplay_session* session, room_entry out[netplay_max_rooms]);
bool netplay_join(netplay_session* session, const room_entry* room);
bool netplay_host(netplay_session* session);
bool netplay_is_host(const netplay_session* session);
void netplay_leave(netplay_session* session);
uint32_t netplay_members(netplay_session* session, member_entry out[netplay_max_members]);
bool netplay_start_game(netplay_session* session, const uint8_t* settings, uint32_t length);
bool netplay_take_start_settings(netplay_session* session, uint8_t* settings, uint32_t* length,
                                 uint32_t* first_slot);
void netplay_tick(netplay_session* session);
const char* netplay_take_message(netplay_session* session);
uint8_t netplay_state(const netplay_session* session);

// Lockstep (state playing only).
void netplay_put_input(netplay_session* session, const uint8_t* bytes);
bool netplay_get_frame_inputs(netplay_session* session, uint8_t* out);
uint32_t netplay_current_frame(const netplay_session* session);
void netplay_put_state_hash(netplay_session* session, uint32_t frame, uint64_t hash);
bool netplay_lagging_member(netplay_session* session, char out_name[11]);
// On the host of a game: every member still in the game holds the merged
// frames below `frames`, so the host may leave without cutting a member's
// game short. True on a member and outside a game.
bool netplay_members_hold_frames(const netplay_session* session, uint32_t frames);

// Where the layer's few log lines go ("MULTIPLAYER: ..."); standard error
// when not set.
extern void (*netplay_log_hook)(const char* line);
