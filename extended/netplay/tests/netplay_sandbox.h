// Where the network tests may open sockets: in a fresh network namespace
// (only loopback), or in the fallback of in_namespace.sh, where the ports
// come from the OS and nothing is sent outside 127.0.0.0/8.
#pragma once

#include <cstddef>
#include <cstdint>

// Stops the program unless it runs in one of the two; call before any
// socket is opened.
void require_network_sandbox();
// True in the fallback (no namespace): no broadcasts, ports from the OS.
bool network_fallback();
// A port pair (p, p + 1) that no socket holds: the shipped 27800 in a
// namespace, one the OS hands out in the fallback.
uint16_t sandbox_port();
// A send hook that passes on only datagrams to 127.0.0.0/8 (and, in a
// namespace, the broadcast, which cannot leave it).
bool sandbox_send(int socket, uint64_t endpoint, const uint8_t* bytes, std::size_t length);
