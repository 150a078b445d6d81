// The datagrams: every field written and read byte by byte, lowest byte
// first, so no record's layout ever crosses the wire.
#include <cstdio>
#include <cstring>

#include "extended/netplay/netplay_internal.h"

const netplay_config netplay_shipped_config = {{'Q', 'D', 'M', 'R'}, 1, 27800, 2, 3, 0, 0, 0};

void (*netplay_log_hook)(const char* line) = nullptr;

void netplay_log(const char* line)
{
    if (netplay_log_hook != nullptr) {
        netplay_log_hook(line);
    } else {
        // fputs adds no line end, so the caller's text has to bring its own.
        std::fputs(line, stderr);
    }
}

void put_u8(wire_writer& w, uint8_t value)
{
    if (w.length < netplay_datagram_size) {
        w.bytes[w.length] = value;
    }
    // The length grows even when the byte did not fit. An overfull message thus ends longer than
    // netplay_datagram_size and send_message refuses it whole, so the writers need no check of
    // their own.
    w.length++;
}

void put_u16(wire_writer& w, uint16_t value)
{
    // Low byte first: 0x1234 goes out as 34 12. The wider writers build on this order.
    put_u8(w, uint8_t(value));
    put_u8(w, uint8_t(value >> 8));
}

void put_u32(wire_writer& w, uint32_t value)
{
    put_u16(w, uint16_t(value));
    put_u16(w, uint16_t(value >> 16));
}

void put_u64(wire_writer& w, uint64_t value)
{
    put_u32(w, uint32_t(value));
    put_u32(w, uint32_t(value >> 32));
}

uint8_t get_u8(wire_reader& r)
{
    // Reading past the end gives 0, leaves the cursor and sets an error that stays set, so a
    // parser can read several fields and test r.error once.
    if (r.cursor >= r.length) {
        r.error = true;
        return 0;
    }
    return r.bytes[r.cursor++];
}

uint16_t get_u16(wire_reader& r)
{
    // The low half is read in its own statement because C++ does not fix the order in which the
    // two operands of | are evaluated.
    uint16_t low = get_u8(r);
    return uint16_t(low | (get_u8(r) << 8));
}

uint32_t get_u32(wire_reader& r)
{
    uint32_t low = get_u16(r);
    return low | (uint32_t(get_u16(r)) << 16);
}

uint64_t get_u64(wire_reader& r)
{
    uint64_t low = get_u32(r);
    return low | (uint64_t(get_u32(r)) << 32);
}

// Takes ten bytes even when the name ends sooner, so the next field is read from the right place.
void get_name(wire_reader& r, char out[11])
{
    char raw[10];
    for (char& c : raw) {
        c = char(get_u8(r));
    }
    netplay_clean_name(raw, sizeof raw, out);
}

void netplay_clean_name(const char* name, size_t length, char out[11])
{
    size_t n = 0;
    // Stops at a zero, at the given length or at ten characters, and takes a null name as empty.
    // For example "ab_c" becomes "AB C". Since n is at most 10, the memset below writes at least
    // one terminating zero.
    for (; name != nullptr && n < length && n < 10 && name[n] != 0; ++n) {
        unsigned char c = static_cast<unsigned char>(name[n]);
        if (c >= 'a' && c <= 'z') {
            c = uint8_t(c - 'a' + 'A');
        }
        bool kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        out[n] = kept ? char(c) : ' ';
    }
    std::memset(out + n, 0, 11 - n);
}

bool read_header(const netplay_session* s, wire_reader& r, netplay_header& out)
{
    // The length test must come first: the comparisons after it index the bytes directly, without
    // get_u8's bounds check.
    if (r.length < netplay_header_size || std::memcmp(r.bytes, s->config.tag, 4) != 0 ||
        r.bytes[4] != netplay_protocol || r.bytes[5] != s->config.edition) {
        return false;
    }
    // Skips the tag (4 bytes), protocol and edition already compared above.
    r.cursor = 6;
    out.type = get_u8(r);
    out.sender_id = get_u32(r);
    out.room_id = get_u32(r);
    // A datagram with our own id is refused, which drops our own broadcasts when they come back.
    // The output is already filled by then, so it means something only on true.
    return !r.error && out.sender_id != s->own_id;
}

void write_header(const netplay_session* s, wire_writer& w, uint8_t type)
{
    // Resets the writer, so the header must be written before any body field. It takes 4 + 1 + 1 +
    // 1 + 4 + 4 = 15 bytes, and the body starts at byte 15.
    w.length = 0;
    for (char c : s->config.tag) {
        put_u8(w, uint8_t(c));
    }
    put_u8(w, netplay_protocol);
    put_u8(w, s->config.edition);
    put_u8(w, type);
    put_u32(w, s->own_id);
    put_u32(w, s->room_id);
}

void write_name(wire_writer& w, const char* name)
{
    // The bounded length keeps a name with no zero in its first ten bytes from being read further.
    // Shorter names are padded to the ten bytes get_name takes.
    size_t n = strnlen(name, 10);
    for (size_t i = 0; i < 10; ++i) {
        put_u8(w, i < n ? uint8_t(name[i]) : 0);
    }
}

uint32_t count_players(const netplay_session* s)
{
    uint32_t players = 0;
    for (uint32_t i = 0; i < s->member_count; ++i) {
        players += s->members[i].players;
    }
    return players;
}

bool send_message(netplay_session* s, udp_socket socket, uint64_t endpoint, const wire_writer& w)
{
    // An overlong writer lacks its last bytes, and address 0 means no endpoint, so neither is
    // sent.
    if (w.length > netplay_datagram_size || endpoint_address(endpoint) == 0) {
        return false;
    }
    if (s->config.simulated_loss > 0) {
        // A linear congruential step kept in the session, so the same seed and sends lose the same
        // messages. The upper bits are used because the low ones repeat quickly. A loss of 25
        // drops remainders 0 to 24.
        s->loss_seed = s->loss_seed * 1103515245u + 12345u;
        if ((s->loss_seed >> 16) % 100 < s->config.simulated_loss) {
            return false;
        }
    }
    return send_datagram(socket, endpoint, w.bytes, w.length);
}

void build_room_announce(const netplay_session* s, wire_writer& w)
{
    write_header(s, w, msg_room_announce);
    write_name(w, s->name);
    put_u8(w, uint8_t(s->member_count));
    put_u8(w, uint8_t(count_players(s)));
    put_u8(w, mode_0_game(s) ? 1 : 0);
}

void send_room_announce(netplay_session* s)
{
    wire_writer w;
    build_room_announce(s, w);
    send_message(s, s->main_socket, make_endpoint(broadcast_address, s->config.port), w);
    // The second copy reaches a session on this same machine without relying on the broadcast
    // being delivered locally.
    send_message(s, s->main_socket, make_endpoint(loopback_address, s->config.port), w);
}

void send_join_request(netplay_session* s)
{
    wire_writer w;
    write_header(s, w, msg_join_request);
    write_name(w, s->name);
    put_u8(w, uint8_t(s->local_players));
    put_u8(w, s->own_flag_byte);
    send_message(s, s->main_socket, s->host_endpoint, w);
}

void send_member_list(netplay_session* s)
{
    wire_writer w;
    write_header(s, w, msg_member_list);
    put_u16(w, s->list_version);
    put_u8(w, uint8_t(s->member_count));
    for (uint32_t i = 0; i < s->member_count; ++i) {
        const netplay_member& m = s->members[i];
        // Entry 0 is the sender itself: it is never marked silent and its endpoint goes as 0,
        // since a receiver gets that address from the datagram.
        bool self = i == 0;
        // Bit 0 marks a gone member and bit 1 a silent one, so a member that is both has 3.
        uint8_t flags = m.gone ? 1 : 0;
        if (!self && silent_since(s, m.last_heard, netplay_silent_ticks)) {
            flags |= 2;
        }
        put_u32(w, m.id);
        write_name(w, m.name);
        put_u8(w, uint8_t(m.players));
        put_u8(w, flags);
        put_u32(w, self ? 0 : endpoint_address(m.endpoint));
        put_u16(w, self ? 0 : endpoint_port(m.endpoint));
        put_u8(w, self ? s->own_flag_byte : m.flag_byte);
    }
    // Gone members stay in the list so the others learn of it, but get no copy. Starting at 1
    // skips the sender.
    for (uint32_t i = 1; i < s->member_count; ++i) {
        if (!s->members[i].gone) {
            send_message(s, s->main_socket, s->members[i].endpoint, w);
        }
    }
}

void send_leave_notice(netplay_session* s, uint64_t endpoint)
{
    wire_writer w;
    write_header(s, w, msg_leave_notice);
    send_message(s, s->main_socket, endpoint, w);
}

void send_join_refused(netplay_session* s, uint64_t endpoint, uint8_t reason)
{
    wire_writer w;
    write_header(s, w, msg_join_refused);
    put_u8(w, reason);
    send_message(s, s->main_socket, endpoint, w);
}

// Built anew from the session at each call, so it can be repeated when a start is lost. Two
// members and two settings bytes make 15 + 2 + 2 * 5 + 2 + 2 = 31 bytes.
void send_game_start(netplay_session* s, uint64_t endpoint)
{
    wire_writer w;
    write_header(s, w, msg_game_start);
    put_u8(w, s->game_number);
    put_u8(w, uint8_t(s->member_count));
    for (uint32_t i = 0; i < s->member_count; ++i) {
        put_u32(w, s->members[i].id);
        put_u8(w, uint8_t(s->members[i].players));
    }
    put_u16(w, uint16_t(s->settings_length));
    for (uint32_t i = 0; i < s->settings_length; ++i) {
        put_u8(w, s->settings[i]);
    }
    send_message(s, s->main_socket, endpoint, w);
}

void send_game_data(netplay_session* s, uint64_t endpoint, const uint8_t* data, uint32_t length)
{
    wire_writer w;
    write_header(s, w, msg_game_data);
    put_u8(w, s->game_number);
    put_u8(w, s->own_flag_byte);
    put_u16(w, uint16_t(length));
    // Data too long for a datagram is still counted by put_u8, so send_message drops the whole
    // message; the caller is not told.
    for (uint32_t i = 0; i < length; ++i) {
        put_u8(w, data[i]);
    }
    send_message(s, s->main_socket, endpoint, w);
}

void send_room_query(netplay_session* s)
{
    wire_writer w;
    write_header(s, w, msg_room_query);
    // Sent from the browse socket, so an answer to the sender's endpoint arrives there and not on
    // the main socket.
    send_message(s, s->browse_socket, make_endpoint(loopback_address, host_query_port(s)), w);
}
