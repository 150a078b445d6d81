// libFuzzer target: the netplay receipt. Datagrams reach a session (a host or
// a member, in a room or in a game of either mode, joining or browsing)
// through the dispatch, as the socket reading hands them over: the header
// checks, then each message's reader. Between them the device ticks, puts
// its input and state hash in, and asks for everything the front end asks
// for. Nothing leaves the process: every send goes to a hook that drops it.
// It opens sockets, so it runs only in a network namespace of its own.
#include "extended/netplay/fuzz/netplay_fuzz_input.h"
#include "extended/netplay/tests/netplay_sandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool drop_send(int, uint64_t, const uint8_t*, size_t) { return true; }

// The session's id made the fixed one, wherever the setup recorded it.
void give_id(netplay_session* s, uint32_t id)
{
    uint32_t old = s->own_id;
    s->own_id = id;
    if (s->room_id == old)
        s->room_id = id;
    for (netplay_member& m : s->members)
        if (m.id == old)
            m.id = id;
    for (netplay_peer& p : s->peers)
        if (p.id == old)
            p.id = id;
}

netplay_session* make_session(uint8_t choice)
{
    netplay_config peer_config = test_config();
    peer_config.mode = 1;
    netplay_session* s = nullptr;
    switch (choice % fuzz_session_count) {
    case fuzz_host_in_room:
        s = host_with_members(2);
        break;
    case fuzz_host_playing:
        s = host_playing(2);
        break;
    case fuzz_member_joining: {
        s = netplay_create(test_config(), "MEMBER", 1);
        room_entry room{};
        room.room_id = fake_host_id;
        room.host_endpoint = fake_host_endpoint();
        if (s != nullptr)
            netplay_join(s, &room);
        break;
    }
    case fuzz_member_in_room:
        s = member_in_room();
        break;
    case fuzz_member_playing:
        s = member_playing();
        break;
    case fuzz_browsing:
        s = netplay_create(test_config(), "BROWSER", 1);
        if (s != nullptr)
            netplay_browse(s);
        break;
    case fuzz_peer_host_playing:
        s = host_playing(2, peer_config);
        break;
    default:
        s = member_playing(peer_config);
        break;
    }
    if (s == nullptr) {
        std::fprintf(stderr, "fuzz_netplay: no session (no socket?)\n");
        std::abort();
    }
    give_id(s, netplay_is_host(s) ? fuzz_host_id : fuzz_member_id);
    return s;
}

// What the front end asks of a session each frame.
void ask_everything(netplay_session* s)
{
    room_entry rooms[netplay_max_rooms];
    member_entry members[netplay_max_members];
    char name[11];
    uint8_t settings[netplay_max_settings];
    uint32_t length = 0;
    uint32_t slot = 0;
    uint8_t inputs[16];
    netplay_rooms(s, rooms);
    netplay_members(s, members);
    netplay_lagging_member(s, name);
    netplay_take_message(s);
    netplay_take_start_settings(s, settings, &length, &slot);
    netplay_get_frame_inputs(s, inputs);
    netplay_members_hold_frames(s, netplay_current_frame(s));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    require_network_sandbox();
    netplay_send_hook = drop_send;
    netplay_log_hook = [](const char*) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    netplay_session* s = make_session(data[0]);
    size_t at = 1;
    while (size - at >= 3) {
        uint8_t control = data[at];
        size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
        at += 3;
        if (length > size - at)
            length = size - at;
        // A socket read gives at most a buffer's worth (a longer datagram is
        // dropped) and never an empty one.
        if (length > 0 && length <= netplay_datagram_size) {
            int socket = (control & 3) == 3 ? socket_main : int(control & 3);
            netplay_dispatch(s, data + at, length, fuzz_sender(control), socket);
        }
        at += length;
        if (control & fuzz_play_after) {
            uint8_t input[8] = {uint8_t(control), 0x80};
            netplay_put_input(s, input);
            uint32_t frame = netplay_current_frame(s);
            netplay_put_state_hash(s, frame > 0 ? frame - 1 : 0, uint64_t(length) * 0x9E3779B97F4A7C15ull);
        }
        if (control & fuzz_tick_after)
            netplay_tick(s);
        ask_everything(s);
    }
    netplay_destroy(s);
    return 0;
}
