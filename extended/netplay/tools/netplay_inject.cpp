// Sends hostile datagrams to 127.0.0.1 at a port: the network layer must
// drop every one of them whole, and stay responsive under a flood.
//   netplay_inject PORT CASE [ID [ROOM]]
// ID is the sender id the datagrams claim (a real member's, for "stranger"),
// ROOM the room id they name. "queries" prints how many answers came back.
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

void flood()
{
    uint32_t x = 12345;
    for (int i = 0; i < 10000; ++i) {
        x = x * 1103515245u + 12345u;
        bytes b = header(uint8_t(1 + (x >> 16) % 10));
        pad(b, (x >> 8) % 300, uint8_t(x >> 24));
        send(b);
    }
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
