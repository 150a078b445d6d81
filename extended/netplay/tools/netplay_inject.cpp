// Sends hostile datagrams to 127.0.0.1 at a port: the network layer must
// drop every one of them whole, and stay responsive under a flood.
//   netplay_inject PORT CASE [ID [ROOM]]
// ID is the sender id the datagrams claim (a real member's, for "stranger"),
// ROOM the room id they name. "queries" prints how many answers came back.
// CASE "flood:RATE:SECONDS" sends junk at RATE datagrams a second for at
// most SECONDS (and so at most RATE x SECONDS of them), or until SIGTERM,
// then prints "FLOOD SENT n IN s SECONDS".
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "extended/netplay/netplay_internal.h"

namespace {

uint16_t port = 0;
uint32_t sender_id = 0x1234567;
uint32_t room_id = 0;
udp_socket out = invalid_udp_socket;

using bytes = std::vector<uint8_t>;

void u8(bytes& b, uint32_t v) { b.push_back(uint8_t(v)); }
void u16(bytes& b, uint32_t v)
{
    u8(b, v);
    u8(b, v >> 8);
}
void u32(bytes& b, uint32_t v)
{
    u16(b, v);
    u16(b, v >> 16);
}

bytes header(uint8_t type, uint8_t protocol = 2, uint8_t edition = 1, const char* tag = "QDMR")
{
    bytes b(tag, tag + 4);
    u8(b, protocol);
    u8(b, edition);
    u8(b, type);
    u32(b, sender_id);
    u32(b, room_id);
    return b;
}

void send(const bytes& b)
{
    send_datagram_now(out, make_endpoint(loopback_address, port), b.data(), b.size());
}

void pad(bytes& b, size_t n, uint8_t value = 0)
{
    b.insert(b.end(), n, value);
}

void cut_headers()
{
    bytes full = header(msg_join_request);
    for (size_t n = 0; n < netplay_header_size; ++n) {
        send(bytes(full.begin(), full.begin() + long(n)));
    }
}

void wrong_header(uint8_t protocol, uint8_t edition, const char* tag)
{
    for (uint8_t type = 1; type <= 10; ++type) {
        bytes b = header(type, protocol, edition, tag);
        pad(b, 40);
        send(b);
    }
}

void bad_counts(uint32_t count)
{
    bytes list = header(msg_member_list);
    u16(list, 1);
    u8(list, count);
    pad(list, 23 * 5);
    send(list);
    bytes start = header(msg_game_start);
    u8(start, 1);
    u8(start, count);
    pad(start, 5 * 5 + 2);
    send(start);
    bytes join = header(msg_join_request);
    pad(join, 10, 'A');
    u8(join, count);
    u8(join, 0);
    send(join);
    for (uint8_t type : {msg_guest_inputs, msg_host_inputs}) {
        bytes b = header(type);
        pad(b, 9);
        u8(b, count);
        pad(b, 17 * 8 + 13);
        send(b);
    }
}

void long_settings()
{
    bytes b = header(msg_game_start);
    u8(b, 7);
    u8(b, 1);
    u32(b, sender_id);
    u8(b, 1);
    u16(b, 257);
    pad(b, 257, 0x55);
    send(b);
}

void too_long()
{
    bytes b = header(msg_member_list);
    pad(b, 2000 - b.size(), 0xEE);
    send(b);
}

void stranger()
{
    // A real member's id from this program's own port.
    for (uint8_t type : {msg_leave_notice, msg_guest_inputs, msg_game_data, msg_member_list}) {
        bytes b = header(type);
        pad(b, 40);
        send(b);
    }
}

void empty_datagrams()
{
    for (int i = 0; i < 200; ++i) {
        send(bytes());
    }
}

void queries()
{
    // 30 queries well inside 60 ticks of the host; the answers come back to
    // this socket.
    for (int i = 0; i < 30; ++i) {
        send(header(msg_room_query));
        usleep(1000);
    }
    uint32_t answers = 0;
    for (int wait = 0; wait < 200; ++wait) {
        uint8_t buffer[netplay_datagram_size];
        uint64_t from = 0;
        int length = receive_datagram(out, buffer, sizeof buffer, &from);
        if (length > int(netplay_header_size) && buffer[6] == msg_room_announce) {
            answers++;
        } else if (length == receive_nothing) {
            usleep(1000);
        }
    }
    std::printf("ANSWERS %u\n", answers);
}

// One junk datagram of the seeded run x: a good header of any type and up
// to 299 bytes of filler.
bytes junk(uint32_t& x)
{
    x = x * 1103515245u + 12345u;
    bytes b = header(uint8_t(1 + (x >> 16) % 10));
    pad(b, (x >> 8) % 300, uint8_t(x >> 24));
    return b;
}

void flood()
{
    uint32_t x = 12345;
    for (int i = 0; i < 10000; ++i) {
        send(junk(x));
    }
}

volatile std::sig_atomic_t stop_requested = 0;

// Junk at a steady rate: each pass sends what is due by the clock, so a
// late pass catches up, and nothing is sent past the count or the time.
void paced_flood(uint64_t rate, uint64_t seconds)
{
    std::signal(SIGTERM, [](int) { stop_requested = 1; });
    using clock = std::chrono::steady_clock;
    const clock::time_point start = clock::now();
    const uint64_t limit = rate * seconds;
    uint64_t sent = 0;
    uint32_t x = 12345;
    double elapsed = 0;
    while (!stop_requested && sent < limit) {
        elapsed = std::chrono::duration<double>(clock::now() - start).count();
        if (elapsed >= double(seconds)) {
            break;
        }
        uint64_t due = std::min(limit, uint64_t(elapsed * double(rate)));
        if (sent >= due) {
            usleep(100);
            continue;
        }
        for (; sent < due && !stop_requested; ++sent) {
            send(junk(x));
        }
    }
    elapsed = std::chrono::duration<double>(clock::now() - start).count();
    std::printf("FLOOD SENT %llu IN %.2f SECONDS\n", static_cast<unsigned long long>(sent), elapsed);
}

void run_case(const std::string& name)
{
    if (name == "cut") {
        cut_headers();
    } else if (name == "tag") {
        wrong_header(2, 1, "QDMX");
    } else if (name == "protocol") {
        wrong_header(1, 1, "QDMR");
    } else if (name == "edition") {
        wrong_header(2, 2, "QDMR");
    } else if (name == "counts") {
        for (uint32_t count : {0u, 5u, 17u}) {
            bad_counts(count);
        }
    } else if (name == "settings") {
        long_settings();
    } else if (name == "big") {
        too_long();
    } else if (name == "stranger") {
        stranger();
    } else if (name == "empty") {
        empty_datagrams();
    } else if (name == "queries") {
        queries();
    } else if (name == "flood") {
        flood();
    } else if (name.rfind("flood:", 0) == 0) {
        unsigned long long rate = 0;
        unsigned long long seconds = 0;
        if (std::sscanf(name.c_str(), "flood:%llu:%llu", &rate, &seconds) != 2 || rate == 0 || seconds == 0 ||
            rate > 10000000 || seconds > 600) {
            std::fprintf(stderr, "netplay_inject: flood:RATE:SECONDS, a rate up to 10000000 and up to 600 s\n");
            std::exit(2);
        }
        paced_flood(rate, seconds);
    } else if (name == "all") {
        for (const char* each : {"cut", "tag", "protocol", "edition", "counts", "settings", "big", "stranger",
                                 "empty", "flood"}) {
            run_case(each);
            usleep(20000);
        }
    } else {
        std::fprintf(stderr, "netplay_inject: unknown case %s\n", name.c_str());
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: netplay_inject PORT CASE [ID [ROOM]]\n");
        return 2;
    }
    port = uint16_t(std::strtoul(argv[1], nullptr, 10));
    if (argc > 3) {
        sender_id = uint32_t(std::strtoul(argv[3], nullptr, 10));
    }
    if (argc > 4) {
        room_id = uint32_t(std::strtoul(argv[4], nullptr, 10));
    }
    out = open_udp_socket(0, false);
    if (out == invalid_udp_socket) {
        std::fprintf(stderr, "netplay_inject: no socket\n");
        return 1;
    }
    run_case(argv[2]);
    close_udp_socket(out);
    return 0;
}
