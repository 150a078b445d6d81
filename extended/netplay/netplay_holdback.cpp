/*
 * Keeps delayed datagrams in an unordered array, each stamped with a release tick; neither
 * function advances the tick, so the caller must do so between releases.
 */
#include "extended/netplay/netplay_holdback.h"

#include <cstring>

bool hold_back_datagram(datagram_holdback* holdback, udp_socket socket, uint64_t endpoint, const uint8_t* bytes,
                        size_t length)
{
    holdback->seed = holdback->seed * 1664525u + 1013904223u;
    // Taken from the high bits, as the low bits of such a generator repeat quickly.
    uint32_t delay = (holdback->seed >> 16) % 6;
    if (delay == 0 || holdback->count == max_held_datagrams || length > netplay_datagram_size)
        return false;
    held_datagram& h = holdback->held[holdback->count++];
    h.socket = socket;
    h.endpoint = endpoint;
    h.release = holdback->tick + delay;
    h.length = uint32_t(length);
    std::memcpy(h.bytes, bytes, length);
    return true;
}

void release_held_datagrams(datagram_holdback* holdback, bool all, datagram_send_hook send)
{
    for (uint32_t i = 0; i < holdback->count;) {
        held_datagram& h = holdback->held[i];
        // The signed difference survives the tick's wrap: release 2 at tick 0xFFFFFFFF gives 3, so
        // it stays held.
        if (all || int32_t(h.release - holdback->tick) <= 0) {
            send(h.socket, h.endpoint, h.bytes, h.length);
            // The last entry fills the gap, so i stays put to test that one next.
            h = holdback->held[--holdback->count];
        } else {
            ++i;
        }
    }
}
