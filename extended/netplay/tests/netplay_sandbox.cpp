/*
 * Decides whether the network tests may open sockets, which ports they use and where their
 * datagrams may go. A process that sees loopback as its sole interface passes, and so does one
 * with NETPLAY_FALLBACK set to 1; otherwise the check exits with status 1, so it has to run before
 * the first socket. The same variable later picks the port source and bars broadcasts.
 */
#include "extended/netplay/tests/netplay_sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "extended/netplay/netplay_socket.h"

static bool only_loopback()
{
    std::ifstream devices("/proc/net/dev");
    std::string line;
    int interfaces = 0;
    bool other = false;
    for (int n = 0; std::getline(devices, line); ++n) {
        if (n < 2) {
            continue;  // the two heading lines
        }
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, colon);
        name.erase(0, name.find_first_not_of(' '));
        interfaces++;
        other = other || name != "lo";
    }
    // An unreadable /proc/net/dev yields no interface at all, so the count stays 0 and the answer
    // is false.
    return interfaces > 0 && !other;
}

bool network_fallback()
{
    const char* value = std::getenv("NETPLAY_FALLBACK");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void require_network_sandbox()
{
    if (only_loopback() || network_fallback()) {
        return;
    }
    std::fprintf(stderr,
                 "this test opens sockets: run it through in_namespace.sh (a fresh network namespace)\n");
    std::exit(1);
}

uint16_t sandbox_port()
{
    if (!network_fallback()) {
        return 27800;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        udp_socket first = open_udp_socket(0, false);
        uint16_t port = socket_port(first);
        // Port 65535 is passed over because p + 1 would wrap to 0, which asks the OS for any port.
        udp_socket second = port != 0 && port < 65535 ? open_udp_socket(uint16_t(port + 1), false)
                                                      : invalid_udp_socket;
        close_udp_socket(first);
        bool free = second != invalid_udp_socket;
        close_udp_socket(second);
        if (free) {
            return port;
        }
    }
    std::fprintf(stderr, "no free pair of ports\n");
    std::exit(1);
}

bool sandbox_send(int socket, uint64_t endpoint, const uint8_t* bytes, std::size_t length)
{
    uint32_t address = endpoint_address(endpoint);
    if ((address >> 24) != 127 && !(address == broadcast_address && !network_fallback())) {
        return false;
    }
    return send_datagram_now(socket, endpoint, bytes, length);
}
