// The input of the netplay receipt's fuzz target, shared with the writer of
// its seeds: a byte that chooses the receiving session, then datagrams as
// records of a control byte, a 16-bit length (lowest byte first) and the
// bytes. The control byte names the socket the datagram came in on, the
// local endpoint it came from, and what the device does after it.
#pragma once

#include <cstdint>
#include <vector>

#include "extended/netplay/tests/netplay_test_support.h"

// The sessions a datagram can reach (the first byte, modulo their count).
enum netplay_fuzz_session : uint8_t {
    fuzz_host_in_room,      // a host with two members (ids 0x101, 0x102)
    fuzz_host_playing,      // the same host in game 1
    fuzz_member_joining,    // joining the fake host's room (id 0x50)
    fuzz_member_in_room,    // in the fake host's room
    fuzz_member_playing,    // in its game 1
    fuzz_browsing,          // browsing for rooms
    fuzz_peer_host_playing, // a host with two members in game 1, peer-table mode
    fuzz_peer_member_playing,
    fuzz_session_count
};

// The sessions' own ids, fixed so that a seed can name them.
constexpr uint32_t fuzz_host_id = 0x2000;
constexpr uint32_t fuzz_member_id = 0x3000;

// The control byte: bits 0-1 the socket (0 main, 1 browse, 2 host, 3 main),
// bits 2-4 the sender (fuzz_sender), bit 5 a tick after the datagram, bit 6
// an input and a state hash put in before that.
constexpr uint8_t fuzz_tick_after = 0x20;
constexpr uint8_t fuzz_play_after = 0x40;

// The senders: the members' and the fake host's endpoints, others of the
// local ranges (a datagram from outside them never reaches the session).
inline uint64_t fuzz_sender(uint8_t control)
{
    const uint64_t senders[8] = {
        fake_endpoint(1), fake_endpoint(2), fake_endpoint(3), fake_host_endpoint(),
        make_endpoint(loopback_address, 27800), make_endpoint(0x0A010203, 5000),
        make_endpoint(0xC0A80101, 27801), make_endpoint(0xAC100001, 0),
    };
    return senders[(control >> 2) & 7];
}

inline void append_fuzz_record(std::vector<uint8_t>& input, uint8_t control, const std::vector<uint8_t>& datagram)
{
    input.push_back(control);
    input.push_back(uint8_t(datagram.size()));
    input.push_back(uint8_t(datagram.size() >> 8));
    input.insert(input.end(), datagram.begin(), datagram.end());
}
