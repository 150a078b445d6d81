// The wire format: header checks, count limits, names and the exact bytes
// of every message.
#include <gtest/gtest.h>

#include <cstring>

#include "extended/netplay/tests/netplay_test_support.h"

namespace {

// A whole announcement of 28 bytes: the 15-byte header, the name from byte 15, the member count at
// byte 25, the player count at 26 and a last 0. Tests edit these offsets directly, so a new field
// before them breaks those edits.
byte_list announce_bytes(uint32_t sender, uint32_t room)
{
    byte_list b = header_bytes(msg_room_announce, sender, room);
    add_name(b, "ROOM");
    add_u8(b, 2);
    add_u8(b, 2);
    add_u8(b, 0);
    return b;
}

// A browsing session shows at once, in room_count, whether an announcement was read. Each bad case
// differs from the good one in a single point, so a count of 0 is due to that point alone.
TEST(NetplayHeader, OnlyAWholeHeaderOfThisProtocolAndEditionFromAnotherDeviceIsRead)
{
    netplay_session* s = netplay_create(test_config(), "B", 1);
    ASSERT_NE(s, nullptr);
    netplay_browse(s);
    ASSERT_EQ(s->state, netplay_browsing);
    byte_list good = announce_bytes(0x77, 0x77);
    struct header_case {
        const char* what;
        byte_list bytes;
        int socket_index;
        uint32_t rooms;
    };
    auto changed = [&](size_t at, uint8_t value) {
        byte_list b = good;
        b[at] = value;
        return b;
    };
    const header_case cases[] = {
        {"a whole announcement", good, socket_browse, 1},
        {"14 bytes", byte_list(good.begin(), good.begin() + 14), socket_browse, 0},
        {"15 bytes (no body)", byte_list(good.begin(), good.begin() + 15), socket_browse, 0},
        {"a body a byte short", byte_list(good.begin(), good.end() - 1), socket_browse, 0},
        {"another tag", changed(3, 'X'), socket_browse, 0},
        {"protocol 1", changed(4, 1), socket_browse, 0},
        {"edition 2", changed(5, 2), socket_browse, 0},
        {"its own id", announce_bytes(s->own_id, 0x77), socket_browse, 0},
        {"room id 0", announce_bytes(0x77, 0), socket_browse, 0},
        {"on the main socket", good, socket_main, 0},
    };
    for (const header_case& c : cases) {
        // Without the reset the good first case would leave its room behind and the later ones
        // would count 1.
        s->room_count = 0;
        dispatch(s, c.bytes, fake_endpoint(1), c.socket_index);
        EXPECT_EQ(s->room_count, c.rooms) << c.what;
    }
    room_entry rooms[netplay_max_rooms];
    dispatch(s, good, fake_endpoint(1), socket_browse);
    ASSERT_EQ(netplay_rooms(s, rooms), 1u);
    EXPECT_STREQ(rooms[0].name, "ROOM");
    EXPECT_EQ(rooms[0].host_endpoint, fake_endpoint(1));
    EXPECT_EQ(rooms[0].room_id, 0x77u);
    netplay_destroy(s);
}

// Ids 0x70 to 0x78 make nine rooms and the list stays at 8. The repeat of 0x70 then comes from
// another endpoint while the list is full: it has to change entry 0 in place, not be dropped as
// one room too many.
TEST(NetplayHeader, ANinthRoomIsIgnoredAndAKnownOneUpdated)
{
    netplay_session* s = netplay_create(test_config(), "B", 1);
    netplay_browse(s);
    for (uint32_t i = 0; i < 9; ++i) {
        dispatch(s, announce_bytes(0x70 + i, 0x70 + i), fake_endpoint(i), socket_browse);
    }
    EXPECT_EQ(s->room_count, 8u);
    byte_list again = announce_bytes(0x70, 0x70);
    again[25] = 3;
    dispatch(s, again, fake_endpoint(9), socket_browse);
    EXPECT_EQ(s->room_count, 8u);
    EXPECT_EQ(s->rooms[0].entry.member_count, 3u);
    EXPECT_EQ(s->rooms[0].entry.host_endpoint, fake_endpoint(9));
    netplay_destroy(s);
}

// The length is passed beside the pointer, since a name in a datagram need not end in a zero. A
// zero within that length still ends the name, so the five bytes A, B, 0, C, D give AB.
TEST(NetplayNames, NamesAreCutToTenUpperCasedAndCleaned)
{
    struct name_case {
        const char* in;
        size_t length;
        const char* out;
    };
    const name_case cases[] = {
        {"dustmoor", 8, "DUSTMOOR"},
        {"a_b", 3, "A B"},
        {"caf\xe9", 4, "CAF "},
        {"0123456789", 10, "0123456789"},
        {"0123456789X", 11, "0123456789"},
        {"AB\0CD", 5, "AB"},
        {"x.y-z!", 6, "X.Y-Z "},
        {"", 0, ""},
    };
    for (const name_case& c : cases) {
        char out[11];
        // Filling with Q first makes a missing terminator show: out[10] is 0 only if
        // netplay_clean_name wrote it.
        std::memset(out, 'Q', sizeof out);
        netplay_clean_name(c.in, c.length, out);
        EXPECT_STREQ(out, c.out) << c.in;
        EXPECT_EQ(out[10], 0);
    }
    // A received name goes through the same rules.
    byte_list b = announce_bytes(0x77, 0x77);
    // The ten bytes fill the field with no terminator. The third, fourth and fifth each turn into
    // a space, which gives AB, three spaces and five Z.
    const char raw[10] = {'a', 'b', '\x80', '\xff', '_', 'z', 'z', 'z', 'z', 'z'};
    std::memcpy(b.data() + 15, raw, 10);
    netplay_session* s = netplay_create(test_config(), "B", 1);
    netplay_browse(s);
    dispatch(s, b, fake_endpoint(1), socket_browse);
    ASSERT_EQ(s->room_count, 1u);
    EXPECT_STREQ(s->rooms[0].entry.name, "AB   ZZZZZ");
    netplay_destroy(s);
    // A created session's name is clean and at most 10 characters.
    netplay_session* named = netplay_create(test_config(), "long_name_here", 1);
    // The cut keeps "long_name_", whose second underscore becomes a space: the trailing space is
    // part of the name and is not trimmed.
    EXPECT_STREQ(named->name, "LONG NAME ");
    netplay_destroy(named);
}

// Member lists and game starts carry as many entries and bytes as their counts say, so a drop is
// due to the count and not to a short body. A dropped message must leave the session as the helper
// made it.
TEST(NetplayLimits, CountsOutsideTheirRangesDropTheMessage)
{
    // Member lists of 0 to 5 entries to a member in a room of two: the host
    // first, the own id last; a list of the host alone leaves the member out.
    for (uint32_t count : {0u, 1u, 4u, 5u}) {
        netplay_session* s = member_in_room();
        byte_list b = header_bytes(msg_member_list, fake_host_id, fake_host_id);
        add_u16(b, 1);
        add_u8(b, count);
        for (uint32_t i = 0; i < count; ++i) {
            add_u32(b, i > 0 && i + 1 == count ? s->own_id : fake_host_id + i);
            add_name(b, "X");
            add_u8(b, 1);
            add_u8(b, 0);
            add_u32(b, 0);
            add_u16(b, 0);
            add_u8(b, 0);
        }
        dispatch(s, b, fake_host_endpoint());
        uint8_t state = count == 1 ? netplay_idle : netplay_in_room;
        // A count of 1 is obeyed, and the member falls back to idle with an empty list; 4 replaces
        // the list; 0 and 5 change nothing, so the 2 members from member_in_room remain.
        uint32_t members = count == 1 ? 0 : count == 4 ? 4 : 2;
        EXPECT_EQ(s->state, state) << count;
        EXPECT_EQ(s->member_count, members) << count;
        netplay_destroy(s);
    }
    // Game starts of 0 to 5 members and settings of 256 and 257 bytes.
    struct start_case {
        uint32_t members;
        uint32_t settings;
        bool taken;
    };
    for (const start_case& c : {start_case{0, 8, false}, start_case{2, 8, true}, start_case{4, 8, true},
                                start_case{5, 8, false}, start_case{2, 256, true}, start_case{2, 257, false}}) {
        netplay_session* s = member_in_room();
        byte_list b = header_bytes(msg_game_start, fake_host_id, fake_host_id);
        add_u8(b, 1);
        add_u8(b, c.members);
        for (uint32_t i = 0; i < c.members; ++i) {
            add_u32(b, i > 0 && i + 1 == c.members ? s->own_id : fake_host_id + i);
            add_u8(b, 1);
        }
        add_u16(b, c.settings);
        for (uint32_t i = 0; i < c.settings; ++i) {
            add_u8(b, i);
        }
        dispatch(s, b, fake_host_endpoint());
        EXPECT_EQ(s->state, c.taken ? netplay_playing : netplay_in_room) << c.members << " " << c.settings;
        if (c.taken) {
            EXPECT_EQ(s->settings_length, c.settings);
        }
        netplay_destroy(s);
    }
    // Joins of 0 to 5 players to a host of one: 4 players are read but do
    // not fit beside the host's; 0 and 5 are dropped unanswered.
    struct join_case {
        uint32_t players;
        uint32_t members;
        size_t refusals;
    };
    // The host itself takes one of four player places: 3 more fit, while 4 would make 5 and draw
    // one refusal.
    for (const join_case& c : {join_case{0, 1, 0}, join_case{1, 2, 0}, join_case{3, 2, 0}, join_case{4, 1, 1},
                               join_case{5, 1, 0}}) {
        netplay_session* s = host_with_members(0);
        start_send_log();
        dispatch(s, join_request_bytes(0x101, s->own_id, c.players), fake_endpoint(1));
        stop_send_log();
        EXPECT_EQ(s->member_count, c.members) << c.players;
        EXPECT_EQ(sent_of_type(msg_join_refused).size(), c.refusals) << c.players;
        netplay_destroy(s);
    }
}

TEST(NetplayLimits, FrameCountsAbove16AndShortInputsDropTheMessage)
{
    // host_inputs of 16 and 17 frames to a member.
    for (uint32_t count : {16u, 17u}) {
        netplay_session* s = member_playing();
        dispatch(s, host_inputs_bytes(1, 3, count, 0x11), fake_host_endpoint());
        // A new game already has 3 complete frames, so the inputs start at frame 3: 16 of them
        // cover 3 to 18 and raise the count to 19. With 17, not even the first 16 are used.
        EXPECT_EQ(s->complete_frames, count == 16 ? 19u : 3u) << count;
        netplay_destroy(s);
    }
    // guest_inputs of 16 and 17 frames, and one a byte short, to the host.
    struct guest_case {
        uint32_t count;
        bool short_by_one;
        bool taken;
    };
    for (const guest_case& c : {guest_case{16, false, true}, guest_case{17, false, false},
                                guest_case{16, true, false}}) {
        netplay_session* s = host_playing();
        byte_list b = guest_inputs_bytes(s, 1, 3, 3, c.count, 2, 0x81);
        if (c.short_by_one) {
            // The byte taken off is the last of the hash; the input cells before it are whole, yet
            // none of them may be stored.
            b.pop_back();
        }
        dispatch(s, b, fake_endpoint(1));
        const lockstep_slot& slot = s->merged_ring[3];
        // A ring slot can hold another frame, so slot_holds checks for frame 3 before the mask
        // counts. Bit 1 is the member's player slot and bit 0 the host's, so the host's own input
        // cannot make this pass.
        EXPECT_EQ(slot_holds(slot, 3) && (slot.player_mask & 2) != 0, c.taken) << c.count << " " << c.short_by_one;
        netplay_destroy(s);
    }
}

TEST(NetplayLimits, GameDataAbove1024BytesIsDropped)
{
    netplay_config config = test_config();
    config.mode = 1;
    for (uint32_t length : {1024u, 1025u}) {
        netplay_session* s = host_playing(1, config);
        // Mode 1 fills s->peers; the count confirms that the host and its one member are there
        // before peers[1] is read.
        ASSERT_EQ(s->peer_count, 2u);
        byte_list b = header_bytes(msg_game_data, 0x101, s->own_id);
        add_u8(b, 1);
        add_u8(b, 0);
        add_u16(b, length);
        b.insert(b.end(), length, 0x42);
        dispatch(s, b, fake_endpoint(1));
        EXPECT_EQ(s->peers[1].data_length, length == 1024 ? 1024u : 0u);
        EXPECT_EQ(s->peers[1].reported_game, length == 1024 ? 1 : 0);
        netplay_destroy(s);
    }
}

// One small fixture: own id 0x11223344, name "AB", room 0x55667788.
struct builder_fixture {
    netplay_session* s;
    // Sets the ids and the host endpoint by hand, without hosting or joining, so the bytes are
    // known in advance. The log starts last, after netplay_create.
    builder_fixture()
    {
        s = netplay_create(test_config(), "ab", 1);
        s->own_id = 0x11223344;
        s->room_id = 0x55667788;
        s->host_endpoint = make_endpoint(0x7F000009, 0x1234);
        start_send_log();
    }
    // A failed ASSERT leaves the test function early, and this destructor then still puts the send
    // hook back. The log stops before netplay_destroy, so whatever that sends is not recorded.
    ~builder_fixture()
    {
        stop_send_log();
        netplay_destroy(s);
    }
    // Written out byte by byte instead of through header_bytes, so that a mistake in the add
    // helpers cannot cancel itself out. The ids are little-endian: 0x11223344 is 44 33 22 11.
    byte_list header(uint8_t type) const
    {
        return {'Q', 'D', 'M', 'R', 2, 1, type, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55};
    }
};

byte_list joined(byte_list a, std::initializer_list<uint8_t> b)
{
    a.insert(a.end(), b);
    return a;
}

// The builders read the session's fields directly, so a room of two is filled in without any
// datagrams: member 0 is the session itself, member 1 another device. Values such as 0x0A0B0C0D
// and 0xA1B2 have distinct bytes, which makes a wrong byte order show. sent_log is cleared between
// groups, so its indexes restart at 0.
TEST(NetplayBuilders, EachMessageHasItsExactBytes)
{
    builder_fixture f;
    netplay_session* s = f.s;
    s->members[0] = netplay_member{};
    s->members[0].id = 0x11223344;
    std::strcpy(s->members[0].name, "AB");
    s->members[0].players = 1;
    s->members[1] = netplay_member{};
    s->members[1].id = 0x0A0B0C0D;
    std::strcpy(s->members[1].name, "C");
    s->members[1].players = 2;
    s->members[1].endpoint = make_endpoint(0x7F000102, 0xA1B2);
    s->members[1].flag_byte = 7;
    s->members[1].last_heard = 0;
    s->member_count = 2;
    s->tick = 21;  // the member was not heard for 21 ticks: silent
    s->list_version = 0x0102;
    s->game_number = 9;
    s->settings_length = 2;
    s->settings[0] = 0xAA;
    s->settings[1] = 0xBB;

    send_room_announce(s);
    // After the name come 2 members and 3 players, the sum of 1 and 2. The same bytes go out
    // twice, to the broadcast address and to loopback.
    byte_list announce = joined(f.header(1), {'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 0});
    ASSERT_EQ(sent_log.size(), 2u);
    EXPECT_EQ(sent_log[0].bytes, announce);
    EXPECT_EQ(sent_log[0].endpoint, make_endpoint(0xFFFFFFFF, s->config.port));
    EXPECT_EQ(sent_log[1].bytes, announce);
    EXPECT_EQ(sent_log[1].endpoint, make_endpoint(0x7F000001, s->config.port));

    sent_log.clear();
    send_join_request(s);
    ASSERT_EQ(sent_log.size(), 1u);
    EXPECT_EQ(sent_log[0].bytes, joined(f.header(2), {'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(sent_log[0].endpoint, s->host_endpoint);

    sent_log.clear();
    // One datagram only: the session does not send the list to itself. The 21 silent ticks of
    // member 1 show as the 2 after its player count.
    send_member_list(s);
    ASSERT_EQ(sent_log.size(), 1u);
    EXPECT_EQ(sent_log[0].endpoint, s->members[1].endpoint);
    EXPECT_EQ(sent_log[0].bytes,
              joined(f.header(3), {0x02, 0x01, 2,
                                   // the host: no address, no port, never silent
                                   0x44, 0x33, 0x22, 0x11, 'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
                                   0, 0,
                                   // the member: silent, its endpoint and flag byte
                                   0x0D, 0x0C, 0x0B, 0x0A, 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0x02, 0x01, 0x00,
                                   0x7F, 0xB2, 0xA1, 7}));

    sent_log.clear();
    send_leave_notice(s, s->host_endpoint);
    send_join_refused(s, s->host_endpoint, 2);
    send_game_start(s, s->host_endpoint);
    uint8_t data[3] = {1, 2, 3};
    send_game_data(s, s->host_endpoint, data, 3);
    ASSERT_EQ(sent_log.size(), 4u);
    EXPECT_EQ(sent_log[0].bytes, f.header(4));
    EXPECT_EQ(sent_log[1].bytes, joined(f.header(5), {2}));
    EXPECT_EQ(sent_log[2].bytes, joined(f.header(6), {9, 2, 0x44, 0x33, 0x22, 0x11, 1, 0x0D, 0x0C, 0x0B, 0x0A, 2,
                                                      2, 0, 0xAA, 0xBB}));
    EXPECT_EQ(sent_log[3].bytes, joined(f.header(9), {9, 0, 3, 0, 1, 2, 3}));

    sent_log.clear();
    s->browse_socket = s->main_socket;  // only the builder's bytes are looked at
    send_room_query(s);
    // Put back before the fixture destroys the session, which would otherwise hold one socket in
    // two fields.
    s->browse_socket = invalid_udp_socket;
    ASSERT_EQ(sent_log.size(), 1u);
    EXPECT_EQ(sent_log[0].bytes, f.header(10));
    EXPECT_EQ(sent_log[0].endpoint, make_endpoint(0x7F000001, s->config.second_port));
}

// The session acts first as a member, then as a host. A member sends from complete_frames up to,
// but not including, next_input_frame: 5 and 7 give first frame 5 and a count of 2, with two bytes
// a frame for its one player.
TEST(NetplayBuilders, InputMessagesHaveTheirExactBytes)
{
    builder_fixture f;
    netplay_session* s = f.s;
    s->game_number = 4;
    // A member that holds input frames 5 and 6 and merged frames below 5.
    s->next_input_frame = 7;
    s->complete_frames = 5;
    lockstep_slot& five = take_slot(s->own_ring, 5);
    five.cells[0][0] = 0x21;
    five.cells[0][1] = 0x80;
    // Frame 6's own slot holds another frame: zeros go out.
    s->own_ring[6].valid = 1;
    s->own_ring[6].frame = 70;
    // The slot is marked valid but tagged 70, so a check of the valid flag alone would send this
    // 0xEE for frame 6.
    s->own_ring[6].cells[0][0] = 0xEE;
    s->pending_hash_present = 1;
    s->pending_hash_frame = 0x0102;
    s->pending_hash = 0x0807060504030201ull;
    send_guest_inputs(s);
    ASSERT_EQ(sent_log.size(), 1u);
    EXPECT_EQ(sent_log[0].bytes,
              joined(f.header(7), {4, 5, 0, 0, 0, 5, 0, 0, 0, 2, 0x21, 0x80, 0, 0, 1, 0x02, 0x01, 0, 0, 1, 2, 3, 4, 5,
                                   6, 7, 8}));

    // The host sends merged frames from what the member acknowledged.
    sent_log.clear();
    s->members[1] = netplay_member{};
    s->members[1].endpoint = make_endpoint(0x7F000003, 9);
    s->members[1].frames_acknowledged = 2;
    s->member_count = 2;
    s->complete_frames = 4;
    s->out_of_step = 1;
    s->waiting_member = 1;
    for (uint32_t frame = 2; frame < 4; ++frame) {
        lockstep_slot& slot = take_slot(s->merged_ring, frame);
        slot.cells[3][0] = uint8_t(frame);
        slot.cells[3][1] = 0x80;
    }
    // The acknowledged count 2 is the first frame to send and complete_frames 4 the end, so frames
    // 2 and 3 go out. A frame takes 8 bytes, and only player slot 3 was filled: six zeros, then
    // the frame number and 0x80.
    send_host_inputs(s, 1);
    ASSERT_EQ(sent_log.size(), 1u);
    EXPECT_EQ(sent_log[0].endpoint, s->members[1].endpoint);
    EXPECT_EQ(sent_log[0].bytes, joined(f.header(8), {4, 1, 1, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 2, 0x80, 0, 0, 0,
                                                      0, 0, 0, 3, 0x80}));
}

// Four ranges are tried at their first and last address and at the neighbour on either side, so a
// prefix one bit too long or too short fails. It is 8 bits for 0x7F and 0x0A, 12 for 0xAC1 and 16
// for 0xC0A8.
TEST(NetplaySockets, LocalRangesEndAtTheirEdges)
{
    struct range_case {
        uint32_t address;
        bool local;
    };
    const range_case cases[] = {
        {0x7F000000, true},  {0x7FFFFFFF, true},  {0x7EFFFFFF, false}, {0x80000000, false},
        {0x0A000000, true},  {0x0AFFFFFF, true},  {0x09FFFFFF, false}, {0x0B000000, false},
        {0xAC100000, true},  {0xAC1FFFFF, true},  {0xAC0FFFFF, false}, {0xAC200000, false},
        {0xC0A80000, true},  {0xC0A8FFFF, true},  {0xC0A7FFFF, false}, {0xC0A90000, false},
        {0x00000000, false}, {0xFFFFFFFF, false}, {0x08080808, false},
    };
    for (const range_case& c : cases) {
        EXPECT_EQ(is_local_address(c.address), c.local) << std::hex << c.address;
    }
}

// receive_dropped and receive_nothing have to stay apart: a reader that took a dropped datagram
// for an empty socket would leave the good one behind it waiting. With two bad ones ahead of it,
// the 10-byte datagram must still arrive.
TEST(NetplaySockets, TooLongAndEmptyDatagramsAreDroppedAndTheReadGoesOn)
{
    udp_socket in = open_udp_socket(0, false);
    udp_socket out = open_udp_socket(0, false);
    ASSERT_NE(in, invalid_udp_socket);
    ASSERT_NE(out, invalid_udp_socket);
    uint16_t port = socket_port(in);
    ASSERT_NE(port, 0);
    uint64_t to = make_endpoint(loopback_address, port);
    uint8_t big[2000] = {};
    uint8_t small[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(send_datagram(out, to, big, sizeof big));
    ASSERT_TRUE(send_datagram(out, to, small, 0));
    ASSERT_TRUE(send_datagram(out, to, small, sizeof small));
    uint8_t buffer[netplay_datagram_size];
    uint64_t from = 0;
    EXPECT_EQ(receive_datagram(in, buffer, sizeof buffer, &from), receive_dropped);
    EXPECT_EQ(receive_datagram(in, buffer, sizeof buffer, &from), receive_dropped);
    EXPECT_EQ(receive_datagram(in, buffer, sizeof buffer, &from), 10);
    EXPECT_EQ(std::memcmp(buffer, small, sizeof small), 0);
    EXPECT_EQ(from, make_endpoint(loopback_address, socket_port(out)));
    EXPECT_EQ(receive_datagram(in, buffer, sizeof buffer, &from), receive_nothing);
    // The invalid socket: nothing read, nothing sent, no port.
    EXPECT_EQ(receive_datagram(invalid_udp_socket, buffer, sizeof buffer, &from), receive_nothing);
    EXPECT_FALSE(send_datagram(invalid_udp_socket, to, small, sizeof small));
    EXPECT_EQ(socket_port(invalid_udp_socket), 0);
    close_udp_socket(in);
    close_udp_socket(out);
}

// The second argument asks for a shared port. Two sockets may open a shared one, while an unshared
// port already bound turns the second socket away; clash was never opened, so the closing loop
// leaves it out.
TEST(NetplaySockets, SharedPortsOpenTwiceAndAPortInUseIsRefused)
{
    uint16_t port = test_config().port;
    udp_socket a = open_udp_socket(port, true);
    udp_socket b = open_udp_socket(port, true);
    EXPECT_NE(a, invalid_udp_socket);
    EXPECT_NE(b, invalid_udp_socket);
    udp_socket single = open_udp_socket(0, false);
    udp_socket clash = open_udp_socket(socket_port(single), false);
    EXPECT_EQ(clash, invalid_udp_socket);
    for (udp_socket s : {a, b, single}) {
        close_udp_socket(s);
    }
}

TEST(NetplayLoss, Loss100SendsNothingAndLoss0Everything)
{
    for (uint32_t loss : {0u, 30u, 100u}) {
        netplay_config config = test_config();
        config.simulated_loss = loss;
        netplay_session* s = host_with_members(1, config);
        start_send_log();
        // Read after the setup, because answers to the join may already have moved the seed.
        uint32_t seed = s->loss_seed;
        for (int i = 0; i < 100; ++i) {
            send_leave_notice(s, fake_endpoint(1));
        }
        stop_send_log();
        // Only 0 and 100 have an exact count. For 30 the log's own size is filled in, and the
        // range below does the checking: about 70 of 100 are expected, and 51 to 89 pass.
        uint32_t expected = loss == 0 ? 100 : loss == 100 ? 0 : uint32_t(sent_log.size());
        EXPECT_EQ(sent_log.size(), expected) << loss;
        if (loss == 30) {
            EXPECT_GT(sent_log.size(), 50u);
            EXPECT_LT(sent_log.size(), 90u);
        }
        EXPECT_EQ(s->loss_seed == seed, loss == 0) << "the seed moves only with loss";
        netplay_destroy(s);
    }
}

// Address 0 is what the host's own entry carries in a member list. The port is set in both calls,
// so the address alone has to stop the datagram before it reaches the send hook.
TEST(NetplayLoss, NothingGoesToAnEndpointOfAddress0)
{
    netplay_session* s = host_with_members(0);
    start_send_log();
    send_leave_notice(s, make_endpoint(0, 27800));
    send_join_refused(s, make_endpoint(0, 1), 1);
    stop_send_log();
    EXPECT_TRUE(sent_log.empty());
    netplay_destroy(s);
}

}  // namespace
