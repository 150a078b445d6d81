// Rooms and members: joins and refusals, time-outs, leaving, the query
// answers and the statuses a device reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>

#include "extended/netplay/tests/netplay_test_support.h"

namespace {

// Reads byte 15 of the latest logged refusal to this endpoint, or gives 0 when none was logged.
// The tests expect 1 (full) or 2 (playing), so a missing refusal fails the comparison.
uint8_t refusal_reason(uint64_t endpoint)
{
    auto refusals = sent_of_type(msg_join_refused, endpoint);
    return refusals.empty() ? 0 : refusals.back().bytes.at(15);
}

TEST(NetplayRooms, JoinsAreRefusedWhenTheRoomIsFullOrPlaying)
{
    // A fifth device.
    netplay_session* s = host_with_members(3);
    start_send_log();
    dispatch(s, join_request_bytes(0x200, s->own_id, 1), fake_endpoint(9));
    EXPECT_EQ(refusal_reason(fake_endpoint(9)), 1);
    EXPECT_EQ(s->member_count, 4u);
    netplay_destroy(s);

    // Two players into a room of three players.
    s = host_with_members(2);
    start_send_log();
    // Three single players hold slots 0 to 2, so 3 + 2 = 5 would pass the limit of four. The next
    // join brings one player, makes exactly 4 and gets slot 3.
    dispatch(s, join_request_bytes(0x200, 0, 2), fake_endpoint(9));
    EXPECT_EQ(refusal_reason(fake_endpoint(9)), 1);
    EXPECT_EQ(s->member_count, 3u);
    // One player still fits, and a join with room id 0 is taken.
    dispatch(s, join_request_bytes(0x201, 0, 1), fake_endpoint(8));
    EXPECT_EQ(s->member_count, 4u);
    EXPECT_EQ(s->members[3].first_player_slot, 3u);
    netplay_destroy(s);

    // Any join during a game.
    s = host_playing(1);
    start_send_log();
    dispatch(s, join_request_bytes(0x200, s->own_id, 1), fake_endpoint(9));
    EXPECT_EQ(refusal_reason(fake_endpoint(9)), 2);
    EXPECT_EQ(s->member_count, 2u);
    stop_send_log();
    netplay_destroy(s);

    // What the joining device reports for each reason.
    for (uint8_t reason : {1, 2}) {
        netplay_session* m = netplay_create(test_config(), "M", 1);
        room_entry room{};
        room.room_id = fake_host_id;
        room.host_endpoint = fake_host_endpoint();
        ASSERT_TRUE(netplay_join(m, &room));
        // The refusal carries the host's id as sender and room and comes from the endpoint that
        // was joined, so the session takes it as the answer to its join.
        byte_list b = header_bytes(msg_join_refused, fake_host_id, fake_host_id);
        add_u8(b, reason);
        dispatch(m, b, fake_host_endpoint());
        EXPECT_EQ(m->state, netplay_idle);
        EXPECT_STREQ(netplay_take_message(m), reason == 2 ? "ROOM PLAYING" : "ROOM FULL");
        EXPECT_EQ(netplay_take_message(m), nullptr) << "a status is handed out once";
        netplay_destroy(m);
    }
}

// A repeated join_request from a member is its keep-alive: it sets last_heard to the current tick
// and adds no second entry. The id alone does not count. After 50 ticks the request from endpoint
// 7 leaves last_heard at 0, and the one from endpoint 1 sets it to 50.
TEST(NetplayRooms, AKnownMemberRefreshesOnlyFromItsOwnEndpoint)
{
    netplay_session* s = host_with_members(1);
    tick_times(s, 50);
    dispatch(s, join_request_bytes(0x101, s->own_id, 1), fake_endpoint(7));
    EXPECT_EQ(s->members[1].last_heard, 0u);
    EXPECT_EQ(s->members[1].endpoint, fake_endpoint(1));
    dispatch(s, join_request_bytes(0x101, s->own_id, 1), fake_endpoint(1));
    EXPECT_EQ(s->members[1].last_heard, 50u);
    EXPECT_EQ(s->member_count, 2u);
    // Another member's id from another endpoint is not that member.
    dispatch(s, header_bytes(msg_leave_notice, 0x101, s->own_id), fake_endpoint(7));
    EXPECT_EQ(s->member_count, 2u);
    dispatch(s, header_bytes(msg_leave_notice, 0x101, s->own_id), fake_endpoint(1));
    EXPECT_EQ(s->member_count, 1u);
    netplay_destroy(s);
}

TEST(NetplayRooms, JoinRefusesEndpointsOutsideTheLocalRanges)
{
    netplay_session* s = netplay_create(test_config(), "M", 1);
    room_entry room{};
    room.room_id = 5;
    struct join_case {
        uint64_t endpoint;
        bool taken;
    };
    // The cases are address 0, port 0, a public address and a private one. The accepted case has
    // to stay last: it leaves the session joining, and a refused case after it would no longer
    // find the state idle.
    for (const join_case& c : {join_case{make_endpoint(0, 27800), false}, join_case{make_endpoint(0x7F000001, 0), false},
                               join_case{make_endpoint(0x08080808, 27800), false},
                               join_case{make_endpoint(0xC0A80001, 27800), true}}) {
        room.host_endpoint = c.endpoint;
        start_send_log();
        EXPECT_EQ(netplay_join(s, &room), c.taken);
        stop_send_log();
        EXPECT_EQ(s->state, c.taken ? netplay_joining : netplay_idle);
    }
    EXPECT_FALSE(netplay_join(s, nullptr));
    netplay_destroy(s);
}

// The host cannot know under which address a member reaches it, so the member fills in the host's
// entry with the endpoint it already uses. Later datagrams are checked against that endpoint, and
// the keep-alives go there.
TEST(NetplayRooms, TheMemberKeepsTheHostEndpointItCheckedAgainst)
{
    netplay_session* s = member_in_room();
    ASSERT_EQ(s->state, netplay_in_room);
    ASSERT_EQ(s->member_count, 2u);
    // The host's entry carries address 0 on the wire.
    EXPECT_EQ(s->members[0].endpoint, fake_host_endpoint());
    EXPECT_EQ(s->host_endpoint, fake_host_endpoint());
    EXPECT_EQ(s->members[1].first_player_slot, 1u);
    start_send_log();
    tick_times(s, 10);
    EXPECT_EQ(sent_of_type(msg_join_request, fake_host_endpoint()).size(), 1u) << "the keep-alive every 10 ticks";
    stop_send_log();
    netplay_destroy(s);
}

// The player counts must each be at least 1 and add up to no more than four: 1 + 3 and 2 + 2 fit,
// 1 + 4 does not. A dropped list leaves the host's entry at the 1 player it had from
// member_in_room. For 1 and 4 that value is the same either way, so there the state after the
// start is what shows the drop.
TEST(NetplayRooms, Mode0ListsAndStartsWhosePlayersDoNotFitAreDropped)
{
    struct players_case {
        uint32_t host_players;
        uint32_t own_players;
        bool taken;
    };
    for (const players_case& c : {players_case{1, 3, true}, players_case{1, 4, false}, players_case{0, 1, false},
                                  players_case{5, 1, false}, players_case{2, 2, true}}) {
        netplay_session* s = member_in_room();
        dispatch(s, member_list_bytes(s, {{fake_host_id, c.host_players}, {0, c.own_players}}), fake_host_endpoint());
        EXPECT_EQ(s->members[0].players, c.taken ? c.host_players : 1u) << c.host_players << " " << c.own_players;
        dispatch(s, game_start_bytes(1, {{fake_host_id, c.host_players}, {s->own_id, c.own_players}}),
                 fake_host_endpoint());
        EXPECT_EQ(s->state, c.taken ? netplay_playing : netplay_in_room);
        if (c.taken) {
            // The host's players come first, so with 2 and 2 this device starts at slot 2.
            EXPECT_EQ(s->first_player_slot, c.host_players);
        }
        netplay_destroy(s);
    }
}

TEST(NetplayRooms, AStrangersDatagramOfTheRoomIsLoggedOnce)
{
    // The hook captures nothing, so the count has to be static; it is set back to 0 because a
    // static keeps its value when the test is repeated in one process.
    static int lines = 0;
    lines = 0;
    netplay_log_hook = [](const char* line) {
        EXPECT_EQ(std::strncmp(line, "MULTIPLAYER: ", 13), 0);
        lines++;
    };
    netplay_session* s = member_in_room();
    for (int i = 0; i < 3; ++i) {
        // Both ids are the host's and only the endpoint is wrong. Taken as genuine, the notice
        // would end the room with HOST GONE; instead the three copies leave the state alone and
        // give a single log line.
        dispatch(s, header_bytes(msg_leave_notice, fake_host_id, fake_host_id), fake_endpoint(7));
    }
    EXPECT_EQ(s->state, netplay_in_room);
    EXPECT_EQ(lines, 1);
    netplay_destroy(s);
    // The hook is global, so it is cleared here to keep later tests from running this test's
    // checks on their log lines.
    netplay_log_hook = nullptr;
}

// Each limit is tested on both sides: nothing happens up to the last permitted tick, and the next
// one ends the wait. Silence may last 180 ticks for members and the host, and 300 for an
// unanswered join.
TEST(NetplayTimeouts, SilentMembersRoomsAndHostsGoAfterTheirTicks)
{
    // A member silent for 181 ticks leaves a room; in a game it is only marked gone.
    netplay_session* s = host_with_members(2);
    tick_times(s, 180);
    EXPECT_EQ(s->member_count, 3u);
    tick_times(s, 1);
    EXPECT_EQ(s->member_count, 1u);
    netplay_destroy(s);

    s = host_playing(1);
    // The session may have ticked already while the game was set up, so the silence is measured
    // from here and not from tick 0.
    uint32_t start = s->tick;
    tick_times(s, 180);
    EXPECT_FALSE(s->members[1].gone);
    tick_times(s, 1);
    EXPECT_EQ(s->tick - start, 181u);
    EXPECT_TRUE(s->members[1].gone);
    EXPECT_EQ(s->member_count, 2u);
    netplay_destroy(s);

    // The host silent for 181 ticks: HOST GONE.
    s = member_in_room();
    tick_times(s, 180);
    EXPECT_EQ(s->state, netplay_in_room);
    tick_times(s, 1);
    EXPECT_EQ(s->state, netplay_idle);
    EXPECT_STREQ(netplay_take_message(s), "HOST GONE");
    netplay_destroy(s);

    // A join without an answer: requests every 10 ticks, NO ANSWER after 301.
    s = netplay_create(test_config(), "M", 1);
    room_entry room{};
    room.room_id = fake_host_id;
    room.host_endpoint = fake_host_endpoint();
    start_send_log();
    netplay_join(s, &room);
    tick_times(s, 300);
    EXPECT_EQ(s->state, netplay_joining);
    // The first request goes out with the join itself, and 300 ticks at one per 10 add 30 more.
    EXPECT_EQ(sent_of_type(msg_join_request).size(), 31u);
    tick_times(s, 1);
    stop_send_log();
    EXPECT_EQ(s->state, netplay_idle);
    EXPECT_STREQ(netplay_take_message(s), "NO ANSWER");
    netplay_destroy(s);
}

TEST(NetplayTimeouts, ARoomLeavesTheBrowsedListAfter181SilentTicks)
{
    netplay_session* s = netplay_create(test_config(), "B", 1);
    netplay_browse(s);
    byte_list quiet = header_bytes(msg_room_announce, 0x61, 0x61);
    add_name(quiet, "QUIET");
    add_u8(quiet, 1);
    add_u8(quiet, 1);
    add_u8(quiet, 0);
    byte_list busy = quiet;
    // Bytes 7 and 11 are the low bytes of the sender and room ids, so this turns the copy into the
    // announce of room 0x62.
    busy[7] = busy[11] = 0x62;
    dispatch(s, quiet, fake_endpoint(1), socket_browse);
    for (uint32_t t = 1; t <= 181; ++t) {
        // The busy room is heard again at ticks 30, 60 and so on up to 180, while the quiet one is
        // heard once, before the first tick. At 180 both are still listed; at 181 the quiet one is
        // gone and the other stands at index 0.
        if (t % 30 == 0) {
            dispatch(s, busy, fake_endpoint(2), socket_browse);
        }
        netplay_tick(s);
        if (t == 180) {
            EXPECT_EQ(s->room_count, 2u);
        }
    }
    ASSERT_EQ(s->room_count, 1u);
    EXPECT_EQ(s->rooms[0].entry.room_id, 0x62u);
    netplay_destroy(s);
}

// UDP may lose a datagram, so a single notice might not arrive. The total is compared as well as
// the count for each peer: 2 members times 3 is 6, so nobody else is sent one.
TEST(NetplayLeaving, EveryPeerGetsThreeLeaveNotices)
{
    netplay_session* s = host_playing(2);
    start_send_log();
    netplay_leave(s);
    stop_send_log();
    EXPECT_EQ(sent_of_type(msg_leave_notice, fake_endpoint(1)).size(), 3u);
    EXPECT_EQ(sent_of_type(msg_leave_notice, fake_endpoint(2)).size(), 3u);
    EXPECT_EQ(sent_of_type(msg_leave_notice).size(), 6u);
    EXPECT_EQ(s->state, netplay_idle);
    EXPECT_EQ(s->host_socket, invalid_udp_socket);
    netplay_destroy(s);

    s = member_in_room();
    start_send_log();
    // Destroying a session that is still in a room also sends the notices, so the log has to run
    // until after the call. A member tells the host alone.
    netplay_destroy(s);
    stop_send_log();
    EXPECT_EQ(sent_of_type(msg_leave_notice, fake_host_endpoint()).size(), 3u);
    EXPECT_EQ(sent_of_type(msg_leave_notice).size(), 3u);

    // The host's leave: HOST GONE on the member.
    s = member_in_room();
    dispatch(s, header_bytes(msg_leave_notice, fake_host_id, fake_host_id), fake_host_endpoint());
    EXPECT_EQ(s->state, netplay_idle);
    EXPECT_STREQ(netplay_take_message(s), "HOST GONE");
    netplay_destroy(s);
}

// The 30 queries come two to a tick and take 15 ticks, so they all fall into one window of 60 and
// 16 get an answer. The 60 ticks that follow open the next window, and the one query there brings
// the total to 17.
TEST(NetplayQueries, AtMost16AnswersIn60TicksAndOnlyToLocalAddresses)
{
    netplay_session* s = host_with_members(0);
    start_send_log();
    byte_list query = header_bytes(msg_room_query, 0x99, 0);
    for (int i = 0; i < 30; ++i) {
        dispatch(s, query, fake_endpoint(3), socket_host);
        if (i % 2 == 1) {
            netplay_tick(s);
        }
    }
    EXPECT_EQ(sent_of_type(msg_room_announce, fake_endpoint(3)).size(), 16u);
    tick_times(s, 60);
    dispatch(s, query, fake_endpoint(3), socket_host);
    EXPECT_EQ(sent_of_type(msg_room_announce, fake_endpoint(3)).size(), 17u) << "a new window";
    // The new window has used 1 of its 16 answers, so the limit is not what stops these two: the
    // first comes from a public address, the second arrives at the main socket instead of the host
    // socket.
    dispatch(s, query, make_endpoint(0x08080808, 27800), socket_host);
    dispatch(s, query, fake_endpoint(4), socket_main);
    EXPECT_TRUE(sent_of_type(msg_room_announce, make_endpoint(0x08080808, 27800)).empty());
    EXPECT_TRUE(sent_of_type(msg_room_announce, fake_endpoint(4)).empty());
    stop_send_log();
    netplay_destroy(s);
}

// The first status of an activity is kept. The leave_notice alone would report HOST GONE, which
// would hide why the game ended.
TEST(NetplayStatus, OutOfStepIsNotReplacedByTheHostsLeaveInTheSameTick)
{
    netplay_session* s = member_playing();
    ASSERT_EQ(s->state, netplay_playing);
    dispatch(s, host_inputs_bytes(1, 3, 1, 0, 1), fake_host_endpoint());
    dispatch(s, header_bytes(msg_leave_notice, fake_host_id, fake_host_id), fake_host_endpoint());
    EXPECT_EQ(s->state, netplay_idle);
    EXPECT_STREQ(netplay_take_message(s), "OUT OF STEP");
    EXPECT_EQ(netplay_take_message(s), nullptr);
    // A new activity reports again.
    room_entry room{};
    // Joining again starts a new activity, so the earlier OUT OF STEP no longer blocks a status
    // and the unanswered join can report after 301 ticks.
    room.room_id = fake_host_id;
    room.host_endpoint = fake_host_endpoint();
    netplay_join(s, &room);
    tick_times(s, 301);
    EXPECT_STREQ(netplay_take_message(s), "NO ANSWER");
    netplay_destroy(s);
    EXPECT_STREQ(netplay_take_message(nullptr), "NO NETWORK");
}

TEST(NetplayStatus, CreateRefusesBadConfigurationsAndPlayers)
{
    struct config_case {
        uint32_t mode, bytes, delay, players;
        bool made;
    };
    // Columns are mode, input bytes, delay, players and whether a session is made. Mode 0 takes 1
    // to 4 bytes, a delay of 1 to 8 and 1 to 4 players, and each refused row breaks just one
    // limit. Mode 1 accepts 0 bytes and delay 0, which mode 0 refuses.
    const config_case cases[] = {
        {0, 2, 3, 1, true}, {0, 1, 1, 4, true}, {0, 4, 8, 1, true}, {0, 0, 3, 1, false}, {0, 5, 3, 1, false},
        {0, 2, 0, 1, false}, {0, 2, 9, 1, false}, {2, 2, 3, 1, false}, {1, 0, 0, 1, true}, {0, 2, 3, 0, false},
        {0, 2, 3, 5, false},
    };
    for (const config_case& c : cases) {
        netplay_config config = test_config();
        config.mode = c.mode;
        config.input_bytes_per_player = c.bytes;
        config.input_delay = c.delay;
        netplay_session* s = netplay_create(config, nullptr, c.players);
        EXPECT_EQ(s != nullptr, c.made) << c.mode << " " << c.bytes << " " << c.delay << " " << c.players;
        if (s != nullptr) {
            EXPECT_NE(s->own_id, 0u);
            EXPECT_STREQ(s->name, "");
            EXPECT_NE(socket_port(s->main_socket), 0);
        }
        // For the refused rows this is a null session, which destroy has to accept.
        netplay_destroy(s);
    }
    // Every call takes no session.
    EXPECT_EQ(netplay_state(nullptr), 0);
    EXPECT_FALSE(netplay_host(nullptr));
    EXPECT_EQ(netplay_current_frame(nullptr), 0u);
    netplay_tick(nullptr);
    netplay_leave(nullptr);
}

// A clock that moves 0.1 ms each time it is asked.
int64_t fake_clock_now = 0;
int64_t stepping_clock()
{
    // The step is a tenth of the budget, so the number of looks that spend it stays the same if
    // the budget is changed.
    fake_clock_now += netplay_read_budget_ns / 10;
    return fake_clock_now;
}

// `junk` empty datagrams, then a join, at the host's main socket.
udp_socket send_junk_then_join(netplay_session* s, int junk)
{
    udp_socket out = open_udp_socket(0, false);
    EXPECT_NE(out, invalid_udp_socket);
    // The main socket's port is asked for at run time, and loopback delivers the datagrams to it
    // without a network.
    uint64_t host = make_endpoint(loopback_address, socket_port(s->main_socket));
    for (int i = 0; i < junk; ++i) {
        // An empty datagram is valid in UDP and reads as length 0, which must not be taken for an
        // empty socket. The join is sent last through the same socket, so it queues behind all of
        // them.
        EXPECT_TRUE(send_datagram(out, host, nullptr, 0));
    }
    byte_list join = join_request_bytes(0x300, s->own_id, 1);
    EXPECT_TRUE(send_datagram(out, host, join.data(), join.size()));
    // The caller has to close this socket. Its port also identifies the joining member's endpoint.
    return out;
}

TEST(NetplayRooms, ATickReadsASocketUntilItIsEmptyAndEmptyDatagramsDoNotStopIt)
{
    netplay_session* s = host_with_members(0);
    udp_socket out = send_junk_then_join(s, 200);
    // A clock that stands still: a busy machine's pause in the reading does
    // not end it early.
    int64_t (*steady)() = netplay_read_clock;
    // With the time fixed at 0 no budget is ever used up, so the reading can end only when the
    // socket is empty.
    netplay_read_clock = [] { return int64_t(0); };
    netplay_tick(s);
    // The real clock goes back before the ASSERT, which would leave the test at once and keep the
    // fake one in place for later tests.
    netplay_read_clock = steady;
    ASSERT_EQ(s->member_count, 2u) << "the join behind 200 datagrams is read in the same tick";
    EXPECT_EQ(s->members[1].endpoint, make_endpoint(loopback_address, socket_port(out)));
    close_udp_socket(out);
    netplay_destroy(s);
}

TEST(NetplayRooms, ATickStopsReadingASocketOnceItsTimeIsSpent)
{
    netplay_session* s = host_with_members(0);
    udp_socket out = send_junk_then_join(s, 200);
    // The budget is spent at the 10th look at the clock, after 160 reads.
    int64_t (*steady)() = netplay_read_clock;
    netplay_read_clock = stepping_clock;
    netplay_tick(s);
    EXPECT_EQ(s->member_count, 1u) << "the join waits behind the reads the time allowed";
    // Of 201 datagrams 160 are read in the first tick, so 41 are left, the join among them. That
    // is fewer than one budget allows, and one more tick reaches it.
    netplay_tick(s);
    netplay_read_clock = steady;
    EXPECT_EQ(s->member_count, 2u) << "the next tick reads the rest";
    close_udp_socket(out);
    netplay_destroy(s);
}

TEST(NetplayRooms, SocketsAskForALargerReceiveBuffer)
{
    // Linux grants twice what is asked, up to twice its limit.
    uint64_t limit = 0;
    if (FILE* f = std::fopen("/proc/sys/net/core/rmem_max", "r")) {
        unsigned long long value = 0;
        if (std::fscanf(f, "%llu", &value) == 1)
            limit = value;
        std::fclose(f);
    }
    if (limit == 0)
        GTEST_SKIP() << "the kernel's limit of receive buffers is not known here";
    for (bool shared : {false, true}) {
        udp_socket socket = open_udp_socket(0, shared);
        ASSERT_NE(socket, invalid_udp_socket);
        int granted = 0;
        socklen_t size = sizeof granted;
        ASSERT_EQ(getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &granted, &size), 0);
        // The kernel cuts a request above its limit without reporting an error, so the smaller of
        // request and limit is what gets doubled.
        EXPECT_GE(uint64_t(granted), 2 * std::min<uint64_t>(udp_receive_buffer, limit)) << shared;
        close_udp_socket(socket);
    }
}

// Here the datagrams really pass through the kernel, so the number of ticks an exchange takes is
// not fixed. Each wait therefore ticks both sides in turn until the result shows, with an upper
// bound so that a failure ends the test instead of hanging it.
TEST(NetplayStatus, TwoSessionsMeetOverRealSockets)
{
    netplay_config config = test_config();
    netplay_session* host = netplay_create(config, "HOST", 1);
    netplay_session* guest = netplay_create(config, "GUEST", 1);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(guest, nullptr);
    ASSERT_NE(host->own_id, guest->own_id);
    netplay_browse(guest);
    ASSERT_EQ(guest->state, netplay_browsing);
    netplay_host(host);
    room_entry rooms[netplay_max_rooms];
    uint32_t found = 0;
    for (int t = 0; t < 200 && found == 0; ++t) {
        netplay_tick(host);
        netplay_tick(guest);
        found = netplay_rooms(guest, rooms);
    }
    ASSERT_EQ(found, 1u);
    EXPECT_STREQ(rooms[0].name, "HOST");
    EXPECT_EQ(rooms[0].room_id, host->own_id);
    ASSERT_TRUE(netplay_join(guest, &rooms[0]));
    for (int t = 0; t < 100 && guest->state != netplay_in_room; ++t) {
        netplay_tick(host);
        netplay_tick(guest);
    }
    ASSERT_EQ(guest->state, netplay_in_room);
    member_entry members[netplay_max_members];
    ASSERT_EQ(netplay_members(guest, members), 2u);
    EXPECT_STREQ(members[0].name, "HOST");
    EXPECT_TRUE(members[1].self);
    EXPECT_EQ(members[1].first_player_slot, 1u);
    EXPECT_TRUE(netplay_is_host(host));
    EXPECT_FALSE(netplay_is_host(guest));

    // A short game: the same merged inputs on both, the guest's input of
    // frame n in its slot at frame n + 3.
    uint8_t settings[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(netplay_start_game(host, settings, 8));
    std::vector<byte_list> frames[2];
    netplay_session* both[2] = {host, guest};
    for (int t = 0; t < 400 && (frames[0].size() < 100 || frames[1].size() < 100); ++t) {
        for (int d = 0; d < 2; ++d) {
            netplay_tick(both[d]);
            if (frames[d].size() < 100) {
                // The first byte is the frame the input is meant for and the second tells the
                // devices apart: 0x80 for the host, 0x81 for the guest. Merged frame f must
                // therefore show f in both slots.
                uint8_t input[2] = {uint8_t(both[d]->next_input_frame), uint8_t(0x80 | d)};
                netplay_put_input(both[d], input);
                uint8_t out[8];
                // False means the frame's inputs are not complete yet. Nothing is stored then and
                // a later round asks again, so the index in the list is the frame number.
                if (netplay_get_frame_inputs(both[d], out)) {
                    frames[d].emplace_back(out, out + 8);
                }
            }
        }
    }
    ASSERT_EQ(frames[0].size(), 100u);
    ASSERT_EQ(frames[1], frames[0]);
    uint8_t got[8];
    uint32_t length = 0;
    // 9 is no valid slot, so the check for 1 below proves that the call wrote it.
    uint32_t slot = 9;
    ASSERT_TRUE(netplay_take_start_settings(guest, got, &length, &slot));
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(std::memcmp(got, settings, 8), 0);
    EXPECT_EQ(slot, 1u);
    EXPECT_FALSE(netplay_take_start_settings(guest, got, &length, &slot));
    for (uint32_t f = 0; f < 100; ++f) {
        const byte_list& b = frames[0][f];
        if (f < 3) {
            EXPECT_EQ(b, byte_list(8, 0)) << f;
        } else {
            // Four slots of two bytes: at f = 5 the host's pair is 5, 0x80 and the guest's 5,
            // 0x81, and the two unused slots stay zero. Frames 0 to 2 come before the first
            // delayed input and are all zero.
            EXPECT_EQ(b, (byte_list{uint8_t(f), 0x80, uint8_t(f), 0x81, 0, 0, 0, 0})) << f;
        }
    }
    netplay_destroy(guest);
    netplay_destroy(host);
}

}  // namespace
