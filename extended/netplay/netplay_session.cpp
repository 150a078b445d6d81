// A device's session: browsing, hosting and joining rooms, the member list
// and its time-outs, and the start of a game.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "extended/netplay/netplay_internal.h"

const char* const netplay_text_no_network = "NO NETWORK";
const char* const netplay_text_no_answer = "NO ANSWER";
const char* const netplay_text_host_gone = "HOST GONE";
const char* const netplay_text_room_full = "ROOM FULL";
const char* const netplay_text_room_playing = "ROOM PLAYING";
const char* const netplay_text_left_out = "LEFT OUT";
// set_status recognises this text by its address, so callers must pass this very pointer and not
// an equal string.
const char* const netplay_text_out_of_step = "OUT OF STEP";

// Mixed into the id, so two sessions made in one process within the same clock reading still
// differ.
static uint32_t sessions_created = 0;

bool mode_0_game(const netplay_session* s)
{
    return s->state == netplay_playing && s->config.mode == 0;
}

// The unsigned difference stays right when the tick counter wraps: tick 5 and last_heard
// 0xFFFFFFFE give 7. Exactly the given number of ticks does not yet count as silent.
bool silent_since(const netplay_session* s, uint32_t last_heard, uint32_t ticks)
{
    return s->tick - last_heard > ticks;
}

// Mode 1 sends no inputs through the lockstep, hence 0 there.
uint32_t input_bytes(const netplay_session* s)
{
    return s->config.mode == 0 ? s->config.input_bytes_per_player : 0;
}

// A second port of 0 in the configuration means the port after the main one.
uint16_t host_query_port(const netplay_session* s)
{
    return s->config.second_port != 0 ? s->config.second_port : uint16_t(s->config.port + 1);
}

// Holds a single text: a newer one replaces one that was not taken yet. The lock is lifted when a
// lockstep game starts and when the user browses, joins or hosts.
void set_status(netplay_session* s, const char* text)
{
    // Once a game is out of step, the members learn why it ended even when
    // the host's leave follows in the same tick.
    if (s->status_locked) {
        return;
    }
    s->status = text;
    if (text == netplay_text_out_of_step) {
        s->status_locked = 1;
    }
}

// Ends the room but keeps the main socket, the own id and the status, so the device can browse or
// join again. Entries stay in the tables and are dead because the counts are 0. No one is notified
// here; netplay_leave does that first.
void reset_session(netplay_session* s, uint8_t state)
{
    close_udp_socket(s->host_socket);
    s->host_socket = invalid_udp_socket;
    s->state = state;
    s->room_id = 0;
    s->member_count = 0;
    s->peer_count = 0;
    s->waiting_member = netplay_no_member;
}

// Index 0 is the host's entry, so callers that look for a guest have to rule out 0 as well as -1.
int find_member(const netplay_session* s, uint32_t id)
{
    for (uint32_t i = 0; i < s->member_count; ++i) {
        if (s->members[i].id == id) {
            return int(i);
        }
    }
    return -1;
}

// Slots follow from list order: players 1, 2, 1 give first slots 0, 1, 3. Has to run after each
// change of the list or of a player count, and devices agree on the slots because they use the
// same order. In mode 1 the numbers may go past 3.
void assign_player_slots(netplay_session* s)
{
    uint32_t slot = 0;
    for (uint32_t i = 0; i < s->member_count; ++i) {
        s->members[i].first_player_slot = slot;
        slot += s->members[i].players;
    }
}

// Does nothing if the socket is open, so host_tick can call it again and again and a failed open
// is retried.
static void open_host_socket(netplay_session* s)
{
    if (s->host_socket == invalid_udp_socket) {
        s->host_socket = open_udp_socket(host_query_port(s), true);
    }
}

// Returns null on settings out of range, no memory or no socket. The caller owns the result and
// gives it back through netplay_destroy.
netplay_session* netplay_create(const netplay_config& config, const char* name, uint32_t local_players)
{
    if (local_players < 1 || local_players > 4 || config.mode > 1) {
        return nullptr;
    }
    // Other code sizes its buffers by these limits: 4 players of 4 bytes fill the 16-byte rows of
    // a message. The delay must be at least 1, as that many frames are pre-filled at the start.
    if (config.mode == 0 && (config.input_bytes_per_player < 1 || config.input_bytes_per_player > 4 ||
                             config.input_delay < 1 || config.input_delay > 8)) {
        return nullptr;
    }
    auto* s = static_cast<netplay_session*>(std::calloc(1, sizeof(netplay_session)));
    if (s == nullptr) {
        return nullptr;
    }
    s->config = config;
    // Later checks compare with invalid_udp_socket, so both are set to it by hand and not left at
    // the zeros of calloc.
    s->browse_socket = invalid_udp_socket;
    s->host_socket = invalid_udp_socket;
    // Port 0 lets the system choose a free one; socket_port reads it back below as one more
    // ingredient of the id.
    s->main_socket = open_udp_socket(0, false);
    if (s->main_socket == invalid_udp_socket) {
        std::free(s);
        return nullptr;
    }
    uint32_t clock_ticks = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    uint32_t seconds = uint32_t(std::time(nullptr));
    uint32_t port = socket_port(s->main_socket);
    uint32_t count = ++sessions_created;
    uint32_t id = clock_ticks * 0x9E37u ^ seconds * 0x9E3779B1u ^ (port << 16) ^ count * 0x85EBCA77u;
    // An id of 0 is not allowed, because a room_id of 0 stands for a room whose id is not known
    // yet, and a host uses its own id as the room's.
    s->own_id = id != 0 ? id : 1;
    s->loss_seed = s->own_id;
    netplay_clean_name(name, 10, s->name);
    s->local_players = local_players;
    s->waiting_member = netplay_no_member;
    return s;
}

// Leaving comes first: the leave notices go out through the main socket, which is closed after it.
// The host socket is closed on the way by reset_session.
void netplay_destroy(netplay_session* s)
{
    if (s == nullptr) {
        return;
    }
    netplay_leave(s);
    close_udp_socket(s->browse_socket);
    close_udp_socket(s->main_socket);
    std::free(s);
}

static void close_browse_socket(netplay_session* s)
{
    close_udp_socket(s->browse_socket);
    s->browse_socket = invalid_udp_socket;
    s->room_count = 0;
}

// Leaves whatever room or search was active, so calling it again while browsing starts afresh with
// an empty list. If the port cannot be opened the session stays idle and the reason is left as the
// status.
void netplay_browse(netplay_session* s)
{
    if (s == nullptr) {
        return;
    }
    netplay_leave(s);
    s->status_locked = 0;
    if (s->browse_socket == invalid_udp_socket) {
        s->browse_socket = open_udp_socket(s->config.port, true);
        if (s->browse_socket == invalid_udp_socket) {
            set_status(s, netplay_text_no_network);
            return;
        }
    }
    s->browse_start_tick = s->tick;
    s->room_count = 0;
    s->state = netplay_browsing;
    send_room_query(s);
}

// The array must have room for netplay_max_rooms entries. Outside browsing the answer is 0 and
// nothing is written.
uint32_t netplay_rooms(netplay_session* s, room_entry out[netplay_max_rooms])
{
    if (s == nullptr || s->state != netplay_browsing) {
        return 0;
    }
    for (uint32_t i = 0; i < s->room_count; ++i) {
        out[i] = s->rooms[i].entry;
    }
    return s->room_count;
}

// True means a request is on its way, not that the host agreed: the state becomes in_room when a
// member list with the own id arrives. A bad entry is refused before netplay_leave, so the current
// session survives it. A room_id of 0 is allowed and is learned from the host's first answer.
bool netplay_join(netplay_session* s, const room_entry* room)
{
    if (s == nullptr || room == nullptr || endpoint_address(room->host_endpoint) == 0 ||
        endpoint_port(room->host_endpoint) == 0 || !is_local_address(endpoint_address(room->host_endpoint))) {
        return false;
    }
    netplay_leave(s);
    s->status_locked = 0;
    close_browse_socket(s);
    s->room_id = room->room_id;
    s->host_endpoint = room->host_endpoint;
    s->member_count = 0;
    s->join_start_tick = s->tick;
    s->state = netplay_joining;
    s->stranger_logged = 0;
    send_join_request(s);
    return true;
}

bool netplay_host(netplay_session* s)
{
    if (s == nullptr) {
        return false;
    }
    netplay_leave(s);
    s->status_locked = 0;
    close_browse_socket(s);
    // The room bears the host's id, and the host is member 0 of its own list. netplay_is_host and
    // the guests' check of a member list both rest on this.
    s->room_id = s->own_id;
    netplay_member& self = s->members[0];
    self = netplay_member{};
    self.id = s->own_id;
    std::memcpy(self.name, s->name, sizeof self.name);
    self.players = s->local_players;
    self.last_heard = s->tick;
    s->member_count = 1;
    s->list_version++;
    s->state = netplay_in_room;
    s->stranger_logged = 0;
    open_host_socket(s);
    // A room that no device could hear is not opened: without its query
    // socket, or when the first announcement (never the simulated loss's)
    // goes out neither to the broadcast address nor to loopback.
    int error = 0;
    if (s->host_socket == invalid_udp_socket) {
        error = errno;
    } else {
        wire_writer w;
        build_room_announce(s, w);
        bool out = send_datagram(s->main_socket, make_endpoint(broadcast_address, s->config.port), w.bytes, w.length);
        // The send stands left of the || so that it runs even when the broadcast succeeded; the
        // other way round, devices on the same machine would miss the announcement.
        out = send_datagram(s->main_socket, make_endpoint(loopback_address, s->config.port), w.bytes, w.length) || out;
        error = out ? 0 : errno;
    }
    // Takes back what was set up above, so a failed attempt ends idle with no member and
    // netplay_is_host answers false.
    if (s->host_socket == invalid_udp_socket || error != 0) {
        close_udp_socket(s->host_socket);
        s->host_socket = invalid_udp_socket;
        s->member_count = 0;
        s->list_version++;
        s->state = netplay_idle;
        set_status(s, netplay_text_no_network);
        char line[200];
        std::snprintf(line, sizeof line, "MULTIPLAYER: HOST: the room cannot be opened: %s\n",
                      error != 0 ? std::strerror(error) : "no socket");
        netplay_log(line);
        return false;
    }
    return true;
}

// The role is not stored but read off the list: whoever stands first is the host. That is how
// take_over_host turns a guest into the host just by shifting the list.
bool netplay_is_host(const netplay_session* s)
{
    return s != nullptr && (s->state == netplay_in_room || s->state == netplay_playing) && s->member_count > 0 &&
           s->members[0].id == s->own_id;
}

// The notices must go out before reset_session, which clears the counts and room_id that pick the
// receivers. Each is sent three times because none is confirmed. Calling it while idle sends
// nothing.
void netplay_leave(netplay_session* s)
{
    if (s == nullptr) {
        return;
    }
    if (netplay_is_host(s)) {
        for (int round = 0; round < 3; ++round) {
            for (uint32_t i = 1; i < s->member_count; ++i) {
                send_leave_notice(s, s->members[i].endpoint);
            }
        }
    } else if (s->state == netplay_joining || s->state == netplay_in_room || s->state == netplay_playing) {
        for (int round = 0; round < 3; ++round) {
            send_leave_notice(s, s->host_endpoint);
        }
        // In mode 1 the other peers hold this device in their own tables, so telling the host
        // alone would leave them waiting for the time-out.
        if (s->config.mode == 1 && s->state == netplay_playing) {
            leave_peers(s);
        }
    }
    if (s->state == netplay_browsing) {
        close_browse_socket(s);
    }
    reset_session(s, netplay_idle);
}

uint32_t netplay_members(netplay_session* s, member_entry out[netplay_max_members])
{
    if (s == nullptr || (s->state != netplay_joining && s->state != netplay_in_room && s->state != netplay_playing)) {
        return 0;
    }
    bool host = netplay_is_host(s);
    for (uint32_t i = 0; i < s->member_count; ++i) {
        const netplay_member& m = s->members[i];
        member_entry& e = out[i];
        e.id = m.id;
        std::memcpy(e.name, m.name, sizeof e.name);
        e.players = m.players;
        e.first_player_slot = m.first_player_slot;
        e.self = m.id == s->own_id;
        e.gone = m.gone;
        e.flag_byte = m.flag_byte;
        // A guest hears only the host directly in a room, so for other members it repeats the
        // silent flag of the host's list. The host judges all members by its own clock, and a
        // guest does so for the host.
        if (e.self) {
            e.in_step = 1;
        } else if (!host && i > 0) {
            e.in_step = !m.silent;
        } else {
            e.in_step = !silent_since(s, m.last_heard, netplay_silent_ticks);
        }
    }
    return s->member_count;
}

// Only the host can start. Mode 1 may start again during a game, which takes in members who joined
// meanwhile; a mode-0 game has to end first.
bool netplay_start_game(netplay_session* s, const uint8_t* settings, uint32_t length)
{
    if (!netplay_is_host(s) || length > netplay_max_settings ||
        !(s->state == netplay_in_room || (s->state == netplay_playing && s->config.mode == 1))) {
        return false;
    }
    // Messages of a game carry this number, so inputs still under way from the previous game are
    // recognised and dropped.
    s->game_number++;
    if (length > 0) {
        std::memcpy(s->settings, settings, length);
    }
    s->settings_length = length;
    if (s->config.mode == 0) {
        start_lockstep(s);
    } else {
        set_up_peer_table(s);
        s->start_pending = 1;
        s->state = netplay_playing;
    }
    // Sent at once to save waiting for a tick. A lost one is made good by the host's tick, which
    // repeats it to those that have not reported the game.
    for (uint32_t i = 1; i < s->member_count; ++i) {
        send_game_start(s, s->members[i].endpoint);
    }
    send_room_announce(s);
    return true;
}

// Gives true once for each start, on host and guests alike, so the caller can poll it. Outputs may
// be null; a settings buffer must hold up to netplay_max_settings bytes.
bool netplay_take_start_settings(netplay_session* s, uint8_t* settings, uint32_t* length, uint32_t* first_slot)
{
    if (s == nullptr || !s->start_pending || s->state != netplay_playing) {
        return false;
    }
    s->start_pending = 0;
    if (settings != nullptr) {
        std::memcpy(settings, s->settings, s->settings_length);
    }
    if (length != nullptr) {
        *length = s->settings_length;
    }
    if (first_slot != nullptr) {
        *first_slot = s->first_player_slot;
    }
    return true;
}

// Taking the text clears it, so each is shown once; null means there is nothing new.
const char* netplay_take_message(netplay_session* s)
{
    if (s == nullptr) {
        return netplay_text_no_network;
    }
    const char* text = s->status;
    s->status = nullptr;
    return text;
}

uint8_t netplay_state(const netplay_session* s)
{
    return s == nullptr ? 0 : s->state;
}

// What removal means depends on the game. Callers that walk the list must look at member_count
// afterwards to know whether the entries moved.
void remove_member(netplay_session* s, uint32_t index)
{
    if (index >= s->member_count) {
        return;
    }
    // During a lockstep game the entry stays and is marked gone: shifting the list would change
    // player slots and indices in the middle of the game.
    if (mode_0_game(s)) {
        s->members[index].gone = 1;
    } else {
        if (s->config.mode == 1) {
            int peer = find_peer(s, s->members[index].id);
            if (peer >= 0) {
                s->peers[peer].gone = 1;
            }
        }
        for (uint32_t i = index + 1; i < s->member_count; ++i) {
            s->members[i - 1] = s->members[i];
        }
        s->member_count--;
        assign_player_slots(s);
        s->list_version++;
    }
    // The new list is not sent here but by the next host_tick, so several changes in one tick
    // share one message.
    s->list_changed = 1;
}

// Handles first requests and repeated ones. Acceptance gets no message of its own: list_changed
// makes host_tick send the member list, and finding itself there tells the guest it is in.
void accept_join(netplay_session* s, wire_reader& r, const netplay_header& h, uint64_t from)
{
    char name[11];
    get_name(r, name);
    uint8_t players = get_u8(r);
    uint8_t flag_byte = get_u8(r);
    if (r.error || players < 1 || players > 4) {
        return;
    }
    int known = find_member(s, h.sender_id);
    if (known >= 0) {
        netplay_member& m = s->members[known];
        // Guests repeat their request while in the room as a sign of life. It counts only from the
        // endpoint they joined with, and index 0 is the host, which cannot join itself.
        if (known > 0 && m.endpoint == from) {
            m.last_heard = s->tick;
            m.flag_byte = flag_byte;
            s->list_changed = 1;
        }
        return;
    }
    if (mode_0_game(s)) {
        // Reason 2 is shown by the guest as room playing, reason 1 below as room full.
        send_join_refused(s, from, 2);
        return;
    }
    // In mode 0 the players must fit four slots: with 3 in the room, a device with 2 would make 5
    // and is refused although a member place is free. Mode 1 limits members alone.
    if (s->member_count >= netplay_max_members || (s->config.mode == 0 && count_players(s) + players > 4)) {
        send_join_refused(s, from, 1);
        return;
    }
    netplay_member& m = s->members[s->member_count++];
    m = netplay_member{};
    m.id = h.sender_id;
    std::memcpy(m.name, name, sizeof m.name);
    m.endpoint = from;
    m.players = players;
    m.last_heard = s->tick;
    m.flag_byte = flag_byte;
    assign_player_slots(s);
    s->list_version++;
    s->list_changed = 1;
}

// A member list or game start of mode 0 whose players do not fit the four
// player slots is refused whole.
static bool players_fit(const uint8_t* players, uint32_t count)
{
    uint32_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Each count is tested as well as the sum: a member with 0 players would fit the total but
        // have no slot.
        if (players[i] < 1 || players[i] > 4) {
            return false;
        }
        total += players[i];
    }
    return total <= 4;
}

// The list is read into a local copy and checked whole before the session changes, so a damaged
// message leaves the old list in force.
void read_member_list(netplay_session* s, wire_reader& r)
{
    get_u16(r);  // the host's list version: only the host's own count
    uint8_t count = get_u8(r);
    if (r.error || count < 1 || count > netplay_max_members) {
        return;
    }
    netplay_member list[netplay_max_members]{};
    uint8_t players[netplay_max_members];
    bool self_listed = false;
    for (uint32_t i = 0; i < count; ++i) {
        netplay_member& m = list[i];
        m.id = get_u32(r);
        get_name(r, m.name);
        players[i] = get_u8(r);
        m.players = players[i];
        uint8_t flags = get_u8(r);
        // Bit 0 is gone and bit 1 is silent; flags of 3 set both.
        m.gone = flags & 1;
        m.silent = (flags >> 1) & 1;
        uint32_t address = get_u32(r);
        uint16_t port = get_u16(r);
        m.endpoint = make_endpoint(address, port);
        m.flag_byte = get_u8(r);
        m.last_heard = s->tick;
        self_listed = self_listed || m.id == s->own_id;
    }
    // The host lists itself first; a list that does not is not the room's.
    if (r.error || list[0].id != s->room_id || (s->config.mode == 0 && !players_fit(players, count))) {
        return;
    }
    // While joining, this can be a list sent before the host took the request, so the guest goes
    // on asking. Once in a room it means the host has dropped this device.
    if (!self_listed) {
        if (s->state == netplay_in_room || (s->state == netplay_playing && s->config.mode == 1)) {
            reset_session(s, netplay_idle);
            if (s->config.mode == 1) {
                set_status(s, netplay_text_left_out);
            }
        }
        return;
    }
    // Order, players and slots are frozen while a lockstep game runs, so just the gone and silent
    // marks are taken from the list, matched by id.
    if (mode_0_game(s)) {
        for (uint32_t i = 0; i < count; ++i) {
            int known = find_member(s, list[i].id);
            if (known >= 0) {
                s->members[known].gone = list[i].gone;
                s->members[known].silent = list[i].silent;
            }
        }
    } else {
        // The host's own entry carries no address: the member keeps the
        // endpoint it checked this datagram against.
        list[0].endpoint = s->host_endpoint;
        for (uint32_t i = 0; i < count; ++i) {
            s->members[i] = list[i];
        }
        s->member_count = count;
        assign_player_slots(s);
        // The first list that names this device completes the join.
        if (s->state == netplay_joining) {
            s->state = netplay_in_room;
        }
    }
    s->members[0].last_heard = s->tick;
}

void read_game_start(netplay_session* s, wire_reader& r)
{
    uint8_t game_number = get_u8(r);
    if (r.error) {
        return;
    }
    // The host repeats the start until it hears the game number back. Starting over would wipe the
    // running game, so a repeat is not applied; in mode 1 an empty game data answers it, in mode 0
    // the regular input messages do.
    if (s->state == netplay_playing && game_number == s->game_number) {
        if (s->config.mode == 1) {
            int host = find_peer(s, s->room_id);
            send_game_data(s, host >= 0 && s->peers[host].endpoint_known ? s->peers[host].endpoint : s->host_endpoint,
                           nullptr, 0);
        }
        return;
    }
    uint8_t count = get_u8(r);
    if (r.error || count < 1 || count > netplay_max_members) {
        return;
    }
    uint32_t ids[netplay_max_members];
    uint8_t players[netplay_max_members];
    for (uint32_t i = 0; i < count; ++i) {
        ids[i] = get_u32(r);
        players[i] = get_u8(r);
    }
    uint16_t length = get_u16(r);
    if (r.error || length > netplay_max_settings) {
        return;
    }
    uint8_t settings[netplay_max_settings];
    for (uint32_t i = 0; i < length; ++i) {
        settings[i] = get_u8(r);
    }
    // A start is accepted only after a member list has arrived, and the host must stand first in
    // it, as in that list.
    if (r.error || s->member_count == 0 || ids[0] != s->room_id) {
        return;
    }
    bool listed = false;
    for (uint32_t i = 0; i < count; ++i) {
        listed = listed || ids[i] == s->own_id;
    }
    if (s->config.mode == 0 && (find_member(s, s->own_id) < 0 || !listed || !players_fit(players, count))) {
        return;
    }
    if (s->config.mode == 1 && !listed) {
        return;
    }
    // The new order is built aside, because writing straight into the member table could overwrite
    // an entry still to be looked up. Known members keep name and endpoint; an unknown id starts
    // with an empty entry.
    netplay_member table[netplay_max_members]{};
    for (uint32_t i = 0; i < count; ++i) {
        table[i].id = ids[i];
        int known = find_member(s, ids[i]);
        if (known >= 0) {
            table[i] = s->members[known];
        }
        // Mode 1 puts a bad count right instead of refusing the start: 0 and 7 both become 1. In
        // mode 0 players_fit has already refused such a message.
        table[i].players = s->config.mode == 1 && (players[i] < 1 || players[i] > 4) ? 1 : players[i];
        table[i].last_heard = s->tick;
    }
    table[0].endpoint = s->host_endpoint;
    for (uint32_t i = 0; i < count; ++i) {
        s->members[i] = table[i];
    }
    s->member_count = count;
    // Slots and game number have to be set before the calls below, which copy them into the
    // lockstep or the peer table.
    assign_player_slots(s);
    s->game_number = game_number;
    std::memcpy(s->settings, settings, length);
    s->settings_length = length;
    if (s->config.mode == 0) {
        start_lockstep(s);
    } else {
        set_up_peer_table(s);
        int own = find_member(s, s->own_id);
        s->first_player_slot = own >= 0 ? s->members[own].first_player_slot : 0;
        s->start_pending = 1;
        s->state = netplay_playing;
        int host = find_peer(s, s->room_id);
        // This empty game data tells the host that the start has arrived, which ends its repeats.
        send_game_data(s, host >= 0 && s->peers[host].endpoint_known ? s->peers[host].endpoint : s->host_endpoint,
                       nullptr, 0);
    }
}

// Logs once for each room, since a stray sender could otherwise fill the log; joining or hosting
// arms it again.
static void log_stranger(netplay_session* s)
{
    if (!s->stranger_logged) {
        s->stranger_logged = 1;
        netplay_log("MULTIPLAYER: a datagram of the room came from an unexpected sender and was ignored\n");
    }
}

static void dispatch_as_member(netplay_session* s, const netplay_header& h, wire_reader& r, uint64_t from)
{
    // A join by address alone does not know the room's id. It is taken from the first answer of
    // that endpoint, before the check below that would otherwise drop the datagram.
    if (s->state == netplay_joining && s->room_id == 0 && from == s->host_endpoint) {
        s->room_id = h.sender_id;
    }
    if (s->config.mode == 1 && peer_rules(s, h, r, from)) {
        return;
    }
    if (s->state != netplay_joining && s->state != netplay_in_room && s->state != netplay_playing) {
        return;
    }
    // Messages must come from the host's endpoint and name this room. A wrong endpoint with the
    // right room is worth a log line; datagrams of other rooms are dropped quietly.
    if (from != s->host_endpoint || h.room_id != s->room_id) {
        if (h.room_id == s->room_id) {
            log_stranger(s);
        }
        return;
    }
    // Whatever the host sends for this room counts as a sign of life, whether or not the message
    // is then used.
    if (s->member_count > 0) {
        s->members[0].last_heard = s->tick;
    }
    switch (h.type) {
    case msg_member_list:
        read_member_list(s, r);
        break;
    case msg_leave_notice:
        if (s->config.mode == 1 && s->member_count > 0) {
            // Backdated just past the limit, so silent_since holds at once and member_tick, which
            // runs after the sockets are read, takes over the host role in the same tick without
            // waiting for the time-out.
            s->members[0].last_heard = s->tick - (netplay_gone_ticks + 1);
        } else {
            reset_session(s, netplay_idle);
            set_status(s, netplay_text_host_gone);
        }
        break;
    case msg_join_refused:
        if (s->state == netplay_joining) {
            uint8_t reason = get_u8(r);
            if (!r.error) {
                // The reset comes first and leaves the status alone, so the text set after it
                // survives.
                reset_session(s, netplay_idle);
                set_status(s, reason == 2 ? netplay_text_room_playing : netplay_text_room_full);
            }
        }
        break;
    case msg_game_start:
        if (s->state == netplay_in_room || s->state == netplay_playing) {
            read_game_start(s, r);
        }
        break;
    case msg_host_inputs:
        if (s->config.mode == 0) {
            read_host_inputs(s, r);
        }
        break;
    case msg_game_data:
        if (s->config.mode == 1) {
            read_game_data(s, r, h.sender_id, from);
        }
        break;
    default:
        break;
    }
}

// A guest is recognised by id and endpoint together. Join requests go round that check, as their
// sender is not in the list yet, and may carry room_id 0 when the guest knows just the address.
static void dispatch_as_host(netplay_session* s, const netplay_header& h, wire_reader& r, uint64_t from)
{
    if (h.room_id == s->room_id && h.type != msg_join_request) {
        int member = find_member(s, h.sender_id);
        if (member <= 0 || s->members[member].endpoint != from) {
            log_stranger(s);
            return;
        }
        netplay_member& m = s->members[member];
        m.last_heard = s->tick;
        if (h.type == msg_guest_inputs && s->config.mode == 0) {
            read_guest_inputs(s, r, uint32_t(member));
        } else if (h.type == msg_leave_notice) {
            remove_member(s, uint32_t(member));
        } else if (h.type == msg_game_data && s->config.mode == 1) {
            read_game_data(s, r, h.sender_id, from);
        }
        return;
    }
    if (h.type == msg_join_request && (h.room_id == s->room_id || h.room_id == 0)) {
        accept_join(s, r, h, from);
    }
}

// The socket a datagram came in on limits what it may be: announcements count on the browse socket
// while browsing, queries on the host's query socket, the rest on the main socket. Other
// combinations are dropped.
void netplay_dispatch(netplay_session* s, const uint8_t* bytes, size_t length, uint64_t from, int socket_index)
{
    wire_reader r{bytes, length, 0, false};
    netplay_header h;
    if (!read_header(s, r, h)) {
        return;
    }
    if (h.type == msg_room_announce) {
        if (socket_index != socket_browse || s->state != netplay_browsing || h.room_id == 0) {
            return;
        }
        room_entry e{};
        e.room_id = h.room_id;
        get_name(r, e.name);
        e.member_count = get_u8(r);
        e.player_count = get_u8(r);
        e.playing = get_u8(r);
        e.host_endpoint = from;
        if (r.error) {
            return;
        }
        uint32_t i = 0;
        // A room already listed is refreshed in its place, so repeated announcements make no
        // duplicates. When the list is full, new rooms are ignored until an old one times out.
        while (i < s->room_count && s->rooms[i].entry.room_id != e.room_id) {
            ++i;
        }
        if (i == s->room_count) {
            if (s->room_count >= netplay_max_rooms) {
                return;
            }
            s->room_count++;
        }
        s->rooms[i].entry = e;
        s->rooms[i].last_heard = s->tick;
        return;
    }
    if (h.type == msg_room_query) {
        if (socket_index != socket_host || !netplay_is_host(s) || !is_local_address(endpoint_address(from))) {
            return;
        }
        // Answers are counted in windows of 60 ticks: a window opened at tick 100 is still in
        // force at 159 and a new one opens with a query at 160.
        if (s->tick - s->query_window_start > 59) {
            s->query_window_start = s->tick;
            s->query_answers = 0;
        }
        if (s->query_answers < netplay_max_query_answers) {
            s->query_answers++;
            wire_writer w;
            build_room_announce(s, w);
            send_message(s, s->main_socket, from, w);
        }
        return;
    }
    if (socket_index != socket_main) {
        return;
    }
    if (netplay_is_host(s)) {
        dispatch_as_host(s, h, r, from);
    } else {
        dispatch_as_member(s, h, r, from);
    }
}

static int64_t steady_nanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// Called through a pointer, so another clock can be put in its place; it must count in
// nanoseconds, the unit of the read budget.
int64_t (*netplay_read_clock)() = steady_nanoseconds;

static void read_socket(netplay_session* s, udp_socket socket, int index)
{
    if (socket == invalid_udp_socket) {
        return;
    }
    uint8_t buffer[netplay_datagram_size];
    // Until the socket is empty or the tick's time for it is spent: a count
    // of reads would leave a flood's queue full and the real datagrams
    // behind it lost in the kernel, a time bound still never stalls the frame.
    const int64_t until = netplay_read_clock() + netplay_read_budget_ns;
    for (uint32_t reads = 1;; ++reads) {
        uint64_t from = 0;
        int length = receive_datagram(socket, buffer, sizeof buffer, &from);
        if (length == receive_nothing) {
            return;
        }
        // Failed and empty reads are passed over and the loop goes on; just receive_nothing says
        // the socket is empty.
        if (length > 0 && is_local_address(endpoint_address(from))) {
            netplay_dispatch(s, buffer, size_t(length), from, index);
        }
        // The clock is asked every 16 reads: a read of junk costs about a
        // microsecond, so the bound is overshot by little.
        if (reads % 16 == 0 && netplay_read_clock() >= until) {
            return;
        }
    }
}

// Time-outs run before the list is sent, so a member dropped in this tick is already missing from
// it or marked gone.
static void host_tick(netplay_session* s)
{
    for (uint32_t i = 1; i < s->member_count;) {
        netplay_member& m = s->members[i];
        if (!m.gone && silent_since(s, m.last_heard, netplay_gone_ticks)) {
            uint32_t before = s->member_count;
            remove_member(s, i);
            // If the list shrank, the next member has moved to index i, so i stays and none is
            // skipped. In a lockstep game the entry is just marked gone, the count is unchanged
            // and the loop must step on.
            if (s->member_count < before) {
                continue;
            }
        }
        ++i;
    }
    if (s->tick % 30 == 0) {
        open_host_socket(s);
        send_room_announce(s);
    }
    // A change goes out at once; the repeat every 30 ticks makes good a lost datagram and keeps
    // the guests from counting the host as silent.
    if (s->list_changed || s->tick % 30 == 0) {
        send_member_list(s);
        s->list_changed = 0;
    }
    if (s->state == netplay_playing) {
        if (s->config.mode == 0) {
            host_lockstep_tick(s);
        } else {
            host_peer_tick(s);
        }
    }
}

static void member_tick(netplay_session* s)
{
    if (s->member_count > 0 && silent_since(s, s->members[0].last_heard, netplay_gone_ticks)) {
        // On success the session goes on under the next member, which may be this device; the new
        // role takes effect from the next tick.
        if (s->config.mode == 1 && take_over_host(s)) {
            return;
        }
        reset_session(s, netplay_idle);
        set_status(s, netplay_text_host_gone);
        return;
    }
    if (mode_0_game(s)) {
        // Sent each tick even without new input: it repeats unmerged frames, acknowledges received
        // ones and shows the host that this guest is alive.
        send_guest_inputs(s);
        return;
    }
    // Outside a lockstep game the repeated join request is the guest's sign of life, and
    // accept_join answers it by having the member list sent again.
    if (s->tick % 10 == 0) {
        send_join_request(s);
    }
    if (s->state == netplay_playing && s->config.mode == 1) {
        mark_silent_peers(s);
    }
}

// Advances the session by one step; all time-outs count these calls. Sockets are read before the
// timers are checked, so a message already waiting saves its sender from being timed out.
void netplay_tick(netplay_session* s)
{
    if (s == nullptr) {
        return;
    }
    s->tick++;
    read_socket(s, s->main_socket, socket_main);
    read_socket(s, s->browse_socket, socket_browse);
    read_socket(s, s->host_socket, socket_host);
    switch (s->state) {
    case netplay_browsing:
        if ((s->tick - s->browse_start_tick) % 60 == 0) {
            send_room_query(s);
        }
        for (uint32_t i = 0; i < s->room_count;) {
            if (silent_since(s, s->rooms[i].last_heard, netplay_gone_ticks)) {
                // The last room fills the gap and index i is looked at again, as it now holds
                // another entry. The order of the list may change by this.
                s->rooms[i] = s->rooms[--s->room_count];
            } else {
                ++i;
            }
        }
        break;
    case netplay_joining:
        // Requests go out every 10 ticks from the start of the join until a list arrives or the
        // time is up, so one lost request does not fail the join.
        if (s->tick - s->join_start_tick > netplay_no_answer_ticks) {
            reset_session(s, netplay_idle);
            set_status(s, netplay_text_no_answer);
        } else if ((s->tick - s->join_start_tick) % 10 == 0) {
            send_join_request(s);
        }
        break;
    case netplay_in_room:
    case netplay_playing:
        // Asked anew each tick, since a message just read can have changed the list.
        if (netplay_is_host(s)) {
            host_tick(s);
        } else {
            member_tick(s);
        }
        break;
    default:
        break;
    }
}
