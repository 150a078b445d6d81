// The one layer between the multiplayer and the operating system's UDP
// sockets (POSIX here; Winsock would be the only other body of this file).
#pragma once

#include <cstddef>
#include <cstdint>

using udp_socket = int;
constexpr udp_socket invalid_udp_socket = -1;

// An endpoint: IPv4 address (first octet in the top byte) in bits 0-31, UDP
// port in bits 32-47. Address 0 stands for none.
constexpr uint64_t make_endpoint(uint32_t address, uint16_t port)
{
    return uint64_t(address) | (uint64_t(port) << 32);
}
constexpr uint32_t endpoint_address(uint64_t endpoint) { return uint32_t(endpoint); }
constexpr uint16_t endpoint_port(uint64_t endpoint) { return uint16_t(endpoint >> 32); }
constexpr uint32_t loopback_address = 0x7F000001;
constexpr uint32_t broadcast_address = 0xFFFFFFFF;

// The receive buffer a socket asks for.
constexpr uint32_t udp_receive_buffer = 1u << 20;

// Opens an IPv4 UDP socket with broadcast on (and address reuse when shared),
// asking for a receive buffer of udp_receive_buffer bytes, bound to any
// address at the port (0: an ephemeral one), non-blocking.
udp_socket open_udp_socket(uint16_t port, bool shared);
void close_udp_socket(udp_socket socket);
uint16_t socket_port(udp_socket socket);

// What receive_datagram gives besides a length: nothing waits, or a datagram
// (or a read) was dropped and the caller may read again.
constexpr int receive_nothing = 0;
constexpr int receive_dropped = -1;
// Reads one datagram into the buffer. A positive result is its length and
// fills the sender's endpoint. A datagram longer than the buffer or of 0
// bytes, a port-unreachable report and an interrupted read give
// receive_dropped; no waiting datagram, an invalid socket or another error
// give receive_nothing.
int receive_datagram(udp_socket socket, uint8_t* buffer, size_t size, uint64_t* from);

// Sends the bytes to the endpoint; true only when all of them went out.
bool send_datagram(udp_socket socket, uint64_t endpoint, const uint8_t* bytes, size_t length);
// The plain send that send_datagram makes when no hook is set.
bool send_datagram_now(udp_socket socket, uint64_t endpoint, const uint8_t* bytes, size_t length);
// Set only by tests and test tools: every send_datagram goes to the hook
// instead (which may hold, drop or pass it on with send_datagram_now).
using datagram_send_hook = bool (*)(udp_socket socket, uint64_t endpoint, const uint8_t* bytes, size_t length);
extern datagram_send_hook netplay_send_hook;

// 127.0.0.0/8, 10.0.0.0/8, 172.16.0.0/12 and 192.168.0.0/16.
bool is_local_address(uint32_t address);
