// Peer-table mode (mode 1): every device knows every other's endpoint from
// its game_data, joins are taken during a game and a silent host is replaced
// by the next member of the list.
#include <cstring>

#include "extended/netplay/netplay_internal.h"

// Lookups go by id because the two tables drift apart: members are shifted when one is removed,
// peers keep their place and are marked gone.
int find_peer(const netplay_session* s, uint32_t id)
{
    for (uint32_t i = 0; i < s->peer_count; ++i) {
        if (s->peers[i].id == id) {
            return int(i);
        }
    }
    return -1;
}

// Rebuilds the table from the member list at each game start, which also clears gone marks and old
// data. Player slots and game number must be set before.
void set_up_peer_table(netplay_session* s)
{
    s->peer_count = s->member_count;
    for (uint32_t i = 0; i < s->member_count; ++i) {
        const netplay_member& m = s->members[i];
        netplay_peer& p = s->peers[i];
        p = netplay_peer{};
        p.id = m.id;
        std::memcpy(p.name, m.name, sizeof p.name);
        p.players = m.players;
        p.first_player_slot = m.first_player_slot;
        p.flag_byte = m.flag_byte;
        p.last_heard = s->tick;
        p.reported_game = s->game_number;
        if (m.id == s->own_id) {
            continue;
        }
        // The host knows its members' endpoints from their joins; a member
        // knows the host's. Other peers' endpoints come with their game_data.
        if (netplay_is_host(s) || i == 0) {
            p.endpoint = i == 0 ? s->host_endpoint : m.endpoint;
            p.endpoint_known = 1;
        }
        // One less than the running number, so it differs and host_peer_tick repeats the game
        // start until the peer's first game data brings the new number. In game 5 it starts at 4;
        // in game 0 it wraps to 255.
        if (netplay_is_host(s)) {
            p.reported_game = uint8_t(s->game_number - 1);
        }
    }
}

void read_game_data(netplay_session* s, wire_reader& r, uint32_t sender_id, uint64_t from)
{
    uint8_t game_number = get_u8(r);
    get_u8(r);  // flag byte
    uint16_t length = get_u16(r);
    if (r.error || length > netplay_max_game_data) {
        return;
    }
    // Read aside first, so a message cut short leaves the peer's last data as it was.
    uint8_t data[netplay_max_game_data];
    for (uint32_t i = 0; i < length; ++i) {
        data[i] = get_u8(r);
    }
    int index = find_peer(s, sender_id);
    if (r.error || index < 0) {
        return;
    }
    netplay_peer& p = s->peers[index];
    // The first game data from a peer fixes its endpoint; from then on data from elsewhere is
    // dropped.
    if (!p.endpoint_known) {
        p.endpoint = from;
        p.endpoint_known = 1;
    } else if (p.endpoint != from) {
        return;
    }
    p.last_heard = s->tick;
    p.reported_game = game_number;
    p.data_length = length;
    std::memcpy(p.data, data, length);
}

// True means the datagram is dealt with. The room host's messages return false, so that
// dispatch_as_member handles them and notes the host as heard.
bool peer_rules(netplay_session* s, const netplay_header& h, wire_reader& r, uint64_t from)
{
    if (s->state != netplay_playing || h.sender_id == s->room_id ||
        (h.type != msg_game_data && h.type != msg_leave_notice)) {
        return false;
    }
    int index = find_peer(s, h.sender_id);
    if (index < 0) {
        return true;
    }
    if (h.type == msg_game_data) {
        read_game_data(s, r, h.sender_id, from);
    } else if (s->peers[index].endpoint_known && s->peers[index].endpoint == from) {
        s->peers[index].gone = 1;
    }
    return true;
}

void mark_silent_peers(netplay_session* s)
{
    for (uint32_t i = 0; i < s->peer_count; ++i) {
        netplay_peer& p = s->peers[i];
        if (p.id != s->own_id && !p.gone && silent_since(s, p.last_heard, netplay_gone_ticks)) {
            p.gone = 1;
        }
    }
}

void host_peer_tick(netplay_session* s)
{
    mark_silent_peers(s);
    for (uint32_t i = 0; i < s->peer_count; ++i) {
        const netplay_peer& p = s->peers[i];
        if (p.id != s->own_id && !p.gone && p.reported_game != s->game_number) {
            send_game_start(s, p.endpoint);
        }
    }
}

// Drops member 0 and makes the next one host. Devices with the same list order pick the same
// successor. False means there is no one reachable to follow, and the caller ends the session.
bool take_over_host(netplay_session* s)
{
    int old_host = find_peer(s, s->members[0].id);
    if (old_host >= 0) {
        s->peers[old_host].gone = 1;
    }
    for (uint32_t i = 1; i < s->member_count; ++i) {
        s->members[i - 1] = s->members[i];
    }
    s->member_count--;
    if (s->member_count == 0) {
        return false;
    }
    netplay_member& next = s->members[0];
    int next_peer = find_peer(s, next.id);
    bool self = next.id == s->own_id;
    if (!self && (next_peer < 0 || !s->peers[next_peer].endpoint_known) && endpoint_address(next.endpoint) == 0) {
        return false;
    }
    // The new host may have been noted long ago; without a fresh tick it would count as silent at
    // once and be replaced in turn.
    for (uint32_t i = 0; i < s->member_count; ++i) {
        s->members[i].last_heard = s->tick;
    }
    assign_player_slots(s);
    s->room_id = next.id;
    if (self) {
        s->list_version++;
        s->list_changed = 1;
        // The game is already running on the peers, so they are marked as reporting it; otherwise
        // the new host would send them game starts.
        for (uint32_t i = 0; i < s->peer_count; ++i) {
            s->peers[i].reported_game = s->game_number;
        }
        if (s->host_socket == invalid_udp_socket) {
            s->host_socket = open_udp_socket(host_query_port(s), true);
        }
        send_room_announce(s);
    } else {
        // An endpoint learned from the peer's own datagrams is preferred to the one the old host
        // listed.
        s->host_endpoint = next_peer >= 0 && s->peers[next_peer].endpoint_known ? s->peers[next_peer].endpoint
                                                                                : next.endpoint;
        next.endpoint = s->host_endpoint;
    }
    return true;
}

// Three rounds, since a datagram may be lost and none is confirmed. The host is left out because
// netplay_leave has told it already.
void leave_peers(netplay_session* s)
{
    for (int round = 0; round < 3; ++round) {
        for (uint32_t i = 0; i < s->peer_count; ++i) {
            const netplay_peer& p = s->peers[i];
            if (p.id != s->own_id && !p.gone && p.endpoint_known && p.id != s->room_id) {
                send_leave_notice(s, p.endpoint);
            }
        }
    }
}
