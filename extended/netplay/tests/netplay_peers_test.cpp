// Peer-table mode (mode 1), in one process: joins during a game, game_data
// acknowledgements and endpoints, LEFT OUT and the take-over of a silent host.
#include <gtest/gtest.h>

#include "extended/netplay/tests/netplay_test_support.h"

namespace {

netplay_config peer_config()
{
    netplay_config c = test_config();
    c.mode = 1;
    c.input_bytes_per_player = 0;
    c.input_delay = 0;
    return c;
}

byte_list game_data_bytes(uint32_t sender, uint32_t room, uint8_t game)
{
    byte_list b = header_bytes(msg_game_data, sender, room);
    add_u8(b, game);
    add_u8(b, 0);
    add_u16(b, 1);
    add_u8(b, 0x5A);
    return b;
}

// A member of a mode-1 game: the fake host, this device and a third member.
netplay_session* peer_member(bool self_second)
{
    netplay_session* s = member_in_room(peer_config());
    uint32_t other = 0x60;
    if (self_second) {
        dispatch(s, member_list_bytes(s, {{fake_host_id, 1}, {0, 1}, {other, 1}}), fake_host_endpoint());
        dispatch(s, game_start_bytes(1, {{fake_host_id, 1}, {s->own_id, 1}, {other, 1}}), fake_host_endpoint());
    } else {
        dispatch(s, member_list_bytes(s, {{fake_host_id, 1}, {other, 1}, {0, 1}}), fake_host_endpoint());
        dispatch(s, game_start_bytes(1, {{fake_host_id, 1}, {other, 1}, {s->own_id, 1}}), fake_host_endpoint());
    }
    return s;
}

TEST(NetplayPeers, JoinsAreTakenDuringAGameAndAnnouncedAsNotPlaying)
{
    netplay_session* s = host_playing(1, peer_config());
    ASSERT_EQ(s->state, netplay_playing);
    start_send_log();
    dispatch(s, join_request_bytes(0x200, s->own_id, 4), fake_endpoint(5));
    EXPECT_EQ(s->member_count, 3u) << "no player total in mode 1";
    EXPECT_TRUE(sent_of_type(msg_join_refused).empty());
    send_room_announce(s);
    auto announces = sent_of_type(msg_room_announce);
    ASSERT_FALSE(announces.empty());
    EXPECT_EQ(announces[0].bytes[27], 0);
    EXPECT_EQ(announces[0].bytes[26], 6);
    stop_send_log();
    // Mode 1 has no input exchange.
    uint8_t out[8];
    EXPECT_FALSE(netplay_get_frame_inputs(s, out));
    netplay_destroy(s);
}

TEST(NetplayPeers, GameDataAcknowledgesTheStartAndFixesAPeersEndpoint)
{
    netplay_session* s = host_playing(1, peer_config());
    start_send_log();
    netplay_tick(s);
    EXPECT_EQ(sent_of_type(msg_game_start, fake_endpoint(1)).size(), 1u) << "repeated until acknowledged";
    dispatch(s, game_data_bytes(0x101, s->own_id, 1), fake_endpoint(1));
    netplay_tick(s);
    EXPECT_EQ(sent_of_type(msg_game_start, fake_endpoint(1)).size(), 1u);
    EXPECT_EQ(s->peers[1].data_length, 1u);
    EXPECT_EQ(s->peers[1].data[0], 0x5A);
    stop_send_log();
    netplay_destroy(s);

    // On a member, another peer's endpoint comes from its first game_data.
    netplay_session* m = peer_member(true);
    ASSERT_EQ(m->state, netplay_playing);
    ASSERT_EQ(m->peer_count, 3u);
    EXPECT_FALSE(m->peers[2].endpoint_known);
    dispatch(m, game_data_bytes(0x60, fake_host_id, 1), fake_endpoint(6));
    EXPECT_TRUE(m->peers[2].endpoint_known);
    EXPECT_EQ(m->peers[2].endpoint, fake_endpoint(6));
    uint32_t heard = m->peers[2].last_heard;
    tick_times(m, 5);
    dispatch(m, game_data_bytes(0x60, fake_host_id, 1), fake_endpoint(7));
    EXPECT_EQ(m->peers[2].endpoint, fake_endpoint(6));
    EXPECT_EQ(m->peers[2].last_heard, heard) << "only from its first endpoint";
    // Its leave_notice marks it gone.
    dispatch(m, header_bytes(msg_leave_notice, 0x60, fake_host_id), fake_endpoint(6));
    EXPECT_TRUE(m->peers[2].gone);
    netplay_destroy(m);
}

TEST(NetplayPeers, AMemberLeftOffTheListIsLeftOut)
{
    netplay_session* m = peer_member(true);
    dispatch(m, member_list_bytes(m, {{fake_host_id, 1}, {0x60, 1}}), fake_host_endpoint());
    EXPECT_EQ(m->state, netplay_idle);
    EXPECT_STREQ(netplay_take_message(m), "LEFT OUT");
    netplay_destroy(m);
}

TEST(NetplayPeers, TheNextMemberTakesOverASilentHost)
{
    // This device is next: it becomes the host.
    netplay_session* m = peer_member(true);
    start_send_log();
    tick_times(m, 181);
    stop_send_log();
    EXPECT_EQ(m->state, netplay_playing);
    EXPECT_TRUE(netplay_is_host(m));
    EXPECT_EQ(m->room_id, m->own_id);
    EXPECT_EQ(m->member_count, 2u);
    EXPECT_EQ(m->members[1].first_player_slot, 1u);
    EXPECT_NE(m->host_socket, invalid_udp_socket);
    EXPECT_FALSE(sent_of_type(msg_room_announce).empty());
    EXPECT_TRUE(m->peers[0].gone);
    netplay_destroy(m);

    // Another member is next: its endpoint becomes the host endpoint, and
    // the host's leave_notice starts the take-over at the next tick.
    netplay_session* n = peer_member(false);
    dispatch(n, game_data_bytes(0x60, fake_host_id, 1), fake_endpoint(6));
    dispatch(n, header_bytes(msg_leave_notice, fake_host_id, fake_host_id), fake_host_endpoint());
    EXPECT_EQ(n->state, netplay_playing);
    netplay_tick(n);
    EXPECT_EQ(n->state, netplay_playing);
    EXPECT_FALSE(netplay_is_host(n));
    EXPECT_EQ(n->room_id, 0x60u);
    EXPECT_EQ(n->host_endpoint, fake_endpoint(6));
    netplay_destroy(n);

    // The next member is another device whose endpoint is not known: HOST GONE.
    netplay_session* alone = member_in_room(peer_config());
    dispatch(alone, game_start_bytes(1, {{fake_host_id, 1}, {alone->own_id, 1}}), fake_host_endpoint());
    alone->members[1].id = 0x61;
    alone->members[1].endpoint = 0;
    tick_times(alone, 181);
    EXPECT_EQ(alone->state, netplay_idle);
    EXPECT_STREQ(netplay_take_message(alone), "HOST GONE");
    netplay_destroy(alone);
}

}  // namespace
