// A member's view of the host's list flags (gone and silent, each to its own
// meaning), the host's room announcements on their 30-tick beat, and the
// edges of the room's rules: leave notices by state, the settings' and the
// member list's limits, and the query answers' window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "extended/netplay/netplay_socket.h"
#include "extended/netplay/tests/netplay_test_support.h"

namespace {

// The id that list_with_other writes for the third member and other_entry looks up. Both must use
// the same value, or the lookup reports a failure.
constexpr uint32_t other_id = 0x60;

// A member_list of the fake host holding the host, this device and one other
// member (id 0x60) whose flags byte is `other_flags`.
byte_list list_with_other(netplay_session* s, uint8_t other_flags)
{
    byte_list b = header_bytes(msg_member_list, fake_host_id, fake_host_id);
    add_u16(b, 2);
    // The entry count, which must equal the number of records the loop below appends.
    add_u8(b, 3);
    const struct {
        uint32_t id;
        const char* name;
        uint8_t flags;
        uint64_t endpoint;
    } entries[] = {{fake_host_id, "FAKEHOST", 0, 0},
                   {s->own_id, "MEMBER", 0, fake_endpoint(1)},
                   {other_id, "OTHER", other_flags, fake_endpoint(2)}};
    // The order of these calls is the record's byte layout: id, name, one byte, flags, one
    // address, one port, one byte. Moving a call shifts every field after it.
    for (const auto& e : entries) {
        add_u32(b, e.id);
        add_name(b, e.name);
        add_u8(b, 1);
        add_u8(b, e.flags);
        add_u32(b, endpoint_address(e.endpoint));
        add_u16(b, uint16_t(endpoint_port(e.endpoint)));
        add_u8(b, 0);
    }
    return b;
}

// Reads the member back through netplay_members, so the tests check what a caller of the session
// sees. ADD_FAILURE doesn't leave the function, so a missing member yields a zeroed entry and the
// caller's checks still run.
member_entry other_entry(netplay_session* s)
{
    // The call is given no array size, so the array has room for the maximum number of members.
    member_entry out[netplay_max_members]{};
    uint32_t count = netplay_members(s, out);
    for (uint32_t i = 0; i < count; ++i)
        if (out[i].id == other_id)
            return out[i];
    ADD_FAILURE() << "the other member is not listed";
    return {};
}

TEST(NetplayMemberFlags, GoneAndSilentEachKeepTheirOwnMeaningInARoomAndInAGame)
{
    struct row {
        const char* name;
        uint8_t flags;
        uint8_t gone, in_step;
    };
    // Bit 1 sets gone and bit 2 clears in_step, independently: flags 3 is 1 + 2, so it expects
    // gone 1 and in_step 0.
    const row rows[] = {{"no flag", 0, 0, 1}, {"gone only", 1, 1, 1}, {"silent only", 2, 0, 0}, {"both", 3, 1, 0}};
    for (bool playing : {false, true}) {
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (playing ? " in a mode-0 game" : " in a room"));
            netplay_session* s = member_in_room();
            ASSERT_NE(s, nullptr);
            // The first list carries no flags and puts the other member in the room, before a game
            // start names its id.
            dispatch(s, list_with_other(s, 0), fake_host_endpoint());
            if (playing) {
                dispatch(s, game_start_bytes(1, {{fake_host_id, 1}, {s->own_id, 1}, {other_id, 1}}),
                         fake_host_endpoint());
                ASSERT_EQ(s->state, netplay_playing);
            }
            ASSERT_EQ(s->member_count, 3u);
            // The flags under test arrive only now, when the session is already in the state being
            // tested.
            dispatch(s, list_with_other(s, r.flags), fake_host_endpoint());
            member_entry e = other_entry(s);
            EXPECT_EQ(e.gone, r.gone);
            EXPECT_EQ(e.in_step, r.in_step);
            EXPECT_EQ(e.self, 0);
            netplay_destroy(s);
        }
    }
}

TEST(NetplayAnnouncements, TheHostAnnouncesItsRoomEvery30TicksToBroadcastAndLoopback)
{
    netplay_session* s = host_with_members(1);
    ASSERT_NE(s, nullptr);
    const netplay_config config = test_config();
    const uint64_t broadcast = make_endpoint(broadcast_address, config.port);
    const uint64_t loopback = make_endpoint(loopback_address, config.port);
    uint32_t beats = 0;
    // Any 95 ticks in a row hold at least three multiples of 30, so the count of beats below
    // doesn't depend on the tick the session starts from.
    for (uint32_t k = 0; k < 95; ++k) {
        // The log covers one tick at a time, so each announcement is tied to the tick that sent
        // it.
        start_send_log();
        tick_times(s, 1);
        stop_send_log();
        std::vector<sent_datagram> announces = sent_of_type(msg_room_announce);
        SCOPED_TRACE("tick " + std::to_string(s->tick));
        if (s->tick % 30 != 0) {
            EXPECT_TRUE(announces.empty());
            continue;
        }
        ++beats;
        // Fatal on a mismatch, because the checks below index both entries.
        ASSERT_EQ(announces.size(), 2u);
        EXPECT_EQ(announces[0].endpoint, broadcast);
        EXPECT_EQ(announces[1].endpoint, loopback);
        EXPECT_EQ(announces[0].bytes, announces[1].bytes);
        EXPECT_EQ(announces[0].socket, s->main_socket);
    }
    EXPECT_GE(beats, 3u);
    netplay_destroy(s);
}

TEST(NetplayLeaving, AMemberTellsTheHostThreeTimesFromEveryStateAndAnIdleOrBrowsingDeviceTellsNoOne)
{
    struct row {
        const char* what;
        // Each row builds its own session; the lambdas capture nothing, so they convert to this
        // plain function pointer.
        netplay_session* (*make)();
        uint32_t notices;
    };
    const row rows[] = {
        {"joining",
         [] {
             netplay_session* s = netplay_create(test_config(), "M", 1);
             room_entry room{};
             room.room_id = fake_host_id;
             room.host_endpoint = fake_host_endpoint();
             netplay_join(s, &room);
             return s;
         },
         3},
        {"in a room", [] { return member_in_room(); }, 3},
        {"playing", [] { return member_playing(); }, 3},
        {"browsing",
         [] {
             netplay_session* s = netplay_create(test_config(), "B", 1);
             netplay_browse(s);
             return s;
         },
         0},
        {"idle", [] { return netplay_create(test_config(), "I", 1); }, 0},
        // Leaving keeps the old host's address: browsing or idle afterwards
        // must not tell that host again.
        {"browsing after a room",
         [] {
             netplay_session* s = member_in_room();
             netplay_browse(s);
             return s;
         },
         0},
        {"idle after a room",
         [] {
             netplay_session* s = member_in_room();
             netplay_leave(s);
             return s;
         },
         0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        netplay_session* s = r.make();
        ASSERT_NE(s, nullptr);
        // Logging starts after make() has run, so notices sent while reaching the state, as by the
        // leave in the last row, aren't counted.
        start_send_log();
        netplay_leave(s);
        stop_send_log();
        EXPECT_EQ(sent_of_type(msg_leave_notice).size(), r.notices);
        // The same number with and without the endpoint filter means no notice went anywhere but
        // to the host.
        EXPECT_EQ(sent_of_type(msg_leave_notice, fake_host_endpoint()).size(), r.notices);
        EXPECT_EQ(s->state, netplay_idle);
        EXPECT_EQ(s->browse_socket, invalid_udp_socket) << "a browsing device closes its browse socket";
        netplay_destroy(s);
    }
}

TEST(NetplayRooms, AGameStartsWith256SettingsBytesAndNotWith257)
{
    // Longer than 257, so even the refused length lies within the buffer.
    uint8_t settings[300] = {};
    for (uint32_t length : {257u, 256u}) {
        SCOPED_TRACE(length);
        netplay_session* s = host_with_members(1);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(netplay_start_game(s, settings, length), length <= 256);
        // A refused start must leave the host in its room.
        EXPECT_EQ(s->state, length <= 256 ? netplay_playing : netplay_in_room);
        netplay_destroy(s);
    }
}

TEST(NetplayRooms, AMemberTakesAListOfFour)
{
    netplay_session* s = member_in_room();
    ASSERT_NE(s, nullptr);
    dispatch(s, member_list_bytes(s, {{fake_host_id, 1}, {0, 1}, {0x61, 1}, {0x62, 1}}), fake_host_endpoint());
    EXPECT_EQ(s->member_count, 4u);
    // The count of 4 expected afterwards is the one set by the list before.
    dispatch(s, member_list_bytes(s, {{fake_host_id, 1}, {0, 1}, {0x61, 1}, {0x62, 1}, {0x63, 0}}),
             fake_host_endpoint());
    EXPECT_EQ(s->member_count, 4u) << "five entries are dropped";
    netplay_destroy(s);
}

TEST(NetplayQueries, TheAnswersWindowRestartsOnlyWhenMoreThan59TicksHavePassed)
{
    netplay_session* s = host_with_members(0);
    ASSERT_NE(s, nullptr);
    byte_list query = header_bytes(msg_room_query, 0x99, 0);
    tick_times(s, 100);
    // The log stays open to the end, so the counts add up: 16, still 16, then 17. Filtering by the
    // asker's endpoint keeps out the host's regular announcements.
    start_send_log();
    // All 17 queries arrive within one tick, and the last one gets no answer because the window's
    // 16 are used up.
    for (int i = 0; i < 17; ++i)
        dispatch(s, query, fake_endpoint(3), socket_host);
    EXPECT_EQ(sent_of_type(msg_room_announce, fake_endpoint(3)).size(), 16u);
    tick_times(s, 59);
    dispatch(s, query, fake_endpoint(3), socket_host);
    EXPECT_EQ(sent_of_type(msg_room_announce, fake_endpoint(3)).size(), 16u) << "59 ticks on: the same window";
    // With the first query at tick T, the previous one came at T + 59 and this tick makes it T +
    // 60, where answering starts again.
    tick_times(s, 1);
    dispatch(s, query, fake_endpoint(3), socket_host);
    EXPECT_EQ(sent_of_type(msg_room_announce, fake_endpoint(3)).size(), 17u) << "60 ticks on: a new one";
    stop_send_log();
    netplay_destroy(s);
}

} // namespace
