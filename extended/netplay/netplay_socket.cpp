/*
 * Wraps IPv4 UDP sockets for callers that poll: addresses and ports are in host order outside and
 * turned into network order only at the system calls. A socket is opened non-blocking, read with
 * receive_datagram until it gives receive_nothing, and written through send_datagram, which hands
 * over to the global hook when one is set. An invalid socket is accepted by the functions that
 * take one and leads to no system call.
 */
#include "extended/netplay/netplay_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

datagram_send_hook netplay_send_hook = nullptr;

static sockaddr_in socket_address(uint32_t address, uint16_t port)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(address);
    in.sin_port = htons(port);
    return in;
}

udp_socket open_udp_socket(uint16_t port, bool shared)
{
    udp_socket s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        return invalid_udp_socket;
    }
    int one = 1;
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    // Room for a burst of junk before the next tick's reading: the kernel
    // may grant less (its limit), and a refusal leaves its default.
    int receive_buffer = int(udp_receive_buffer);
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    if (shared) {
        // Address reuse has to be set before bind, which is where the kernel checks whether the
        // port is taken.
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    }
    sockaddr_in in = socket_address(INADDR_ANY, port);
    int flags = fcntl(s, F_GETFL, 0);
    // One exit for three failures, so the descriptor is closed whichever step failed. Without
    // O_NONBLOCK a read of an empty queue would stall the caller.
    if (bind(s, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 || flags < 0 ||
        fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0) {
        close(s);
        return invalid_udp_socket;
    }
    return s;
}

void close_udp_socket(udp_socket socket)
{
    if (socket != invalid_udp_socket) {
        close(socket);
    }
}

uint16_t socket_port(udp_socket socket)
{
    if (socket == invalid_udp_socket) {
        return 0;
    }
    // Asking the kernel gives the real port even when the socket was opened at port 0.
    sockaddr_in in{};
    socklen_t size = sizeof in;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&in), &size) != 0) {
        return 0;
    }
    return ntohs(in.sin_port);
}

int receive_datagram(udp_socket socket, uint8_t* buffer, size_t size, uint64_t* from)
{
    if (socket == invalid_udp_socket) {
        return receive_nothing;
    }
    sockaddr_in in{};
    iovec part{buffer, size};
    msghdr message{};
    message.msg_name = &in;
    message.msg_namelen = sizeof in;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // recvmsg is used because it reports in msg_flags that a datagram was cut.
    ssize_t length = recvmsg(socket, &message, 0);
    if (length < 0) {
        // ECONNREFUSED reports an earlier send that found no listener, so datagrams may still wait
        // behind it. An empty queue (EAGAIN) falls to receive_nothing and ends the caller's loop.
        return errno == ECONNREFUSED || errno == EINTR ? receive_dropped : receive_nothing;
    }
    // A datagram cut to the buffer is not read as a shorter one, and an empty
    // one must not end the reading of those behind it.
    if ((message.msg_flags & MSG_TRUNC) != 0 || length == 0) {
        return receive_dropped;
    }
    *from = make_endpoint(ntohl(in.sin_addr.s_addr), ntohs(in.sin_port));
    return int(length);
}

bool send_datagram_now(udp_socket socket, uint64_t endpoint, const uint8_t* bytes, size_t length)
{
    if (socket == invalid_udp_socket) {
        return false;
    }
    sockaddr_in in = socket_address(endpoint_address(endpoint), endpoint_port(endpoint));
    ssize_t sent = sendto(socket, bytes, length, 0, reinterpret_cast<sockaddr*>(&in), sizeof in);
    return sent >= 0 && size_t(sent) == length;
}

bool send_datagram(udp_socket socket, uint64_t endpoint, const uint8_t* bytes, size_t length)
{
    if (socket == invalid_udp_socket) {
        return false;
    }
    // A hook that passes a datagram on must call send_datagram_now; calling send_datagram would
    // come straight back here.
    if (netplay_send_hook != nullptr) {
        return netplay_send_hook(socket, endpoint, bytes, length);
    }
    return send_datagram_now(socket, endpoint, bytes, length);
}

bool is_local_address(uint32_t address)
{
    // The 12-bit test covers 172.16 to 172.31: 0xAC10 to 0xAC1F shift to 0xAC1, while 172.32 gives
    // 0xAC2.
    return (address >> 24) == 127 || (address >> 24) == 10 || (address >> 20) == 0xAC1 ||
           (address >> 16) == 0xC0A8;
}
