// A test aid for sending out of order: datagrams held back a random 1 to 5
// ticks of the caller's own count, then sent when their tick comes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "extended/netplay/netplay_internal.h"
#include "extended/netplay/netplay_socket.h"

struct held_datagram {
    udp_socket socket;
    uint64_t endpoint;
    uint32_t release; // the tick it goes out at
    uint32_t length;
    uint8_t bytes[netplay_datagram_size];
};
constexpr uint32_t max_held_datagrams = 1024;

struct datagram_holdback {
    held_datagram held[max_held_datagrams];
    uint32_t count;
    uint32_t tick; // the caller's count, which releases the datagrams
    uint32_t seed; // the draw of the delays
};

// Draws a delay of 0 to 5 ticks: with 1 to 5 the datagram is held (true);
// with 0, a full queue or a datagram too long it is not, and the caller
// sends it now (false).
bool hold_back_datagram(datagram_holdback* holdback, udp_socket socket, uint64_t endpoint, const uint8_t* bytes,
                        size_t length);
// Sends through `send` the held datagrams whose tick has come (with `all`,
// every one).
void release_held_datagrams(datagram_holdback* holdback, bool all, datagram_send_hook send);
