// The lockstep: the input delay, the merge, the window of frames a message
// may fill, the resends and the state-hash check.
#include <gtest/gtest.h>

#include <cstring>

#include "extended/netplay/tests/netplay_test_support.h"

namespace {

uint8_t cell(const netplay_session* s, uint32_t frame, uint32_t slot)
{
    return s->merged_ring[frame % netplay_ring_size].cells[slot][0];
}

TEST(NetplayLockstep, AHostAloneRunsItsOwnInputThreeFramesLater)
{
    netplay_session* s = host_playing(0);
    ASSERT_EQ(s->state, netplay_playing);
    uint8_t out[8];
    for (uint32_t frame = 0; frame < 200; ++frame) {
        netplay_tick(s);
        uint8_t input[2] = {uint8_t(frame + 1), 0x80};
        netplay_put_input(s, input);
        // A second input for the same frame is ignored: the first stays.
        uint8_t again[2] = {0xEE, 0xEE};
        netplay_put_input(s, again);
        ASSERT_TRUE(netplay_get_frame_inputs(s, out)) << frame;
        if (frame < 3) {
            EXPECT_EQ(byte_list(out, out + 8), byte_list(8, 0)) << frame;
        } else {
            EXPECT_EQ(out[0], uint8_t(frame - 3 + 1)) << frame;
            EXPECT_EQ(out[1], 0x80);
            EXPECT_EQ(byte_list(out + 2, out + 8), byte_list(6, 0));
        }
    }
    EXPECT_EQ(netplay_current_frame(s), 200u);
    netplay_destroy(s);
}

TEST(NetplayLockstep, AFrameWaitsForEveryMemberAndAGoneMembersSlotsAreZeros)
{
    netplay_session* s = host_playing(2);
    uint8_t input[2] = {0x11, 0x80};
    netplay_put_input(s, input);
    EXPECT_EQ(s->complete_frames, 3u) << "the members' inputs are missing";
    // Member 1 (slot 1) sends frame 3; member 2 (slot 2) does not.
    dispatch(s, guest_inputs_bytes(s, 1, 3, 3, 1, 2, 0x22), fake_endpoint(1));
    merge_host_inputs(s);
    EXPECT_EQ(s->complete_frames, 3u);
    dispatch(s, guest_inputs_bytes(s, 1, 3, 3, 1, 2, 0x33, false, 0, 0, 0x102), fake_endpoint(2));
    merge_host_inputs(s);
    EXPECT_EQ(s->complete_frames, 4u);
    EXPECT_EQ(cell(s, 3, 0), 0x11);
    EXPECT_EQ(cell(s, 3, 1), 0x22);
    EXPECT_EQ(cell(s, 3, 2), 0x33);
    // Member 2 is gone: frame 4 completes without it, its input zeroed.
    s->members[2].gone = 1;
    uint8_t out[8];
    ASSERT_TRUE(netplay_get_frame_inputs(s, out));
    netplay_put_input(s, input);
    dispatch(s, guest_inputs_bytes(s, 1, 4, 4, 1, 2, 0x22), fake_endpoint(1));
    lockstep_slot& four = take_slot(s->merged_ring, 4);
    four.cells[2][0] = 0x77;  // a late input of the gone member
    four.player_mask |= 4;
    merge_host_inputs(s);
    EXPECT_EQ(s->complete_frames, 5u);
    EXPECT_EQ(cell(s, 4, 2), 0);
    EXPECT_EQ(cell(s, 4, 1), 0x22);
    // Acknowledged frames tell when the host may leave.
    EXPECT_FALSE(netplay_members_hold_frames(s, 5));
    dispatch(s, guest_inputs_bytes(s, 1, 5, 5, 0, 2, 0), fake_endpoint(1));
    EXPECT_TRUE(netplay_members_hold_frames(s, 5));
    EXPECT_EQ(s->members[1].frames_acknowledged, 5u);
    // An acknowledgement beyond the host's complete frames is not taken.
    dispatch(s, guest_inputs_bytes(s, 1, 50, 5, 0, 2, 0), fake_endpoint(1));
    EXPECT_EQ(s->members[1].frames_acknowledged, 5u);
    netplay_destroy(s);
}

TEST(NetplayLockstep, InputsAreReadWithThePlayersTheMemberJoinedWith)
{
    // A member of one player at slot 1, behind a host of one player.
    netplay_session* s = host_playing(1);
    // Laid out as if it had two players: the second player's bytes would
    // be read as the hash fields, so the message is one frame of 1 player
    // followed by what a 2-player message adds.
    byte_list b = guest_inputs_bytes(s, 1, 3, 3, 1, 4, 0x44);
    dispatch(s, b, fake_endpoint(1));
    const lockstep_slot& slot = s->merged_ring[3];
    EXPECT_EQ(slot.player_mask, 2) << "only the member's own slot";
    EXPECT_EQ(slot.cells[2][0], 0);
    netplay_destroy(s);

    // Players past slot 3 put nothing anywhere.
    netplay_session* wide = host_with_members(0);
    dispatch(wide, join_request_bytes(0x101, wide->own_id, 3), fake_endpoint(1));
    ASSERT_EQ(wide->member_count, 2u);
    wide->members[1].first_player_slot = 2;  // as if the slots had moved
    uint8_t settings[1] = {0};
    netplay_start_game(wide, settings, 1);
    wide->members[1].first_player_slot = 2;
    dispatch(wide, guest_inputs_bytes(wide, 1, 3, 3, 1, 6, 0x55), fake_endpoint(1));
    EXPECT_EQ(wide->merged_ring[3].player_mask, 0x0C);
    netplay_destroy(wide);
}

TEST(NetplayLockstep, AMessageFillsOnlyTheWindowOf32FramesFromTheCompleteOnes)
{
    // A frame 40 ahead of the complete frames is ignored, and taken when it
    // comes again once the window has moved.
    netplay_session* s = member_playing();
    dispatch(s, host_inputs_bytes(1, 43, 1, 0x40), fake_host_endpoint());
    EXPECT_FALSE(slot_holds(s->merged_ring[43 % 64], 43));
    dispatch(s, host_inputs_bytes(1, 3, 16, 0x01), fake_host_endpoint());
    dispatch(s, host_inputs_bytes(1, 19, 16, 0x02), fake_host_endpoint());
    EXPECT_EQ(s->complete_frames, 35u);
    dispatch(s, host_inputs_bytes(1, 43, 1, 0x40), fake_host_endpoint());
    EXPECT_TRUE(s->merged_ring[43 % 64].complete);
    EXPECT_EQ(s->complete_frames, 35u) << "frames 35-42 are still missing";
    // 31 past the complete frames is inside, 32 is not.
    dispatch(s, host_inputs_bytes(1, 35 + 31, 1, 0x31), fake_host_endpoint());
    dispatch(s, host_inputs_bytes(1, 35 + 32, 1, 0x32), fake_host_endpoint());
    EXPECT_TRUE(slot_holds(s->merged_ring[(35 + 31) % 64], 35 + 31));
    EXPECT_FALSE(slot_holds(s->merged_ring[(35 + 32) % 64], 35 + 32));
    // A frame below the complete ones does not change what is held.
    dispatch(s, host_inputs_bytes(1, 10, 1, 0x99), fake_host_endpoint());
    EXPECT_EQ(cell(s, 10, 0), 0x01);
    // Another game's inputs are ignored.
    dispatch(s, host_inputs_bytes(2, 35, 8, 0x05), fake_host_endpoint());
    EXPECT_EQ(s->complete_frames, 35u);
    netplay_destroy(s);

    // The same window on the host's merge.
    netplay_session* h = host_playing(1);
    dispatch(h, guest_inputs_bytes(h, 1, 3, 3 + 31, 1, 2, 0x31), fake_endpoint(1));
    dispatch(h, guest_inputs_bytes(h, 1, 3, 3 + 32, 1, 2, 0x32), fake_endpoint(1));
    EXPECT_TRUE(slot_holds(h->merged_ring[(3 + 31) % 64], 3 + 31));
    EXPECT_FALSE(slot_holds(h->merged_ring[(3 + 32) % 64], 3 + 32));
    netplay_destroy(h);
}

TEST(NetplayLockstep, TheHostResendsFromTheAcknowledgedFramesWithoutWrapping)
{
    struct resend_case {
        uint32_t acknowledged, complete, first;
    };
    const resend_case cases[] = {
        {3, 3, 3}, {3, 10, 3}, {0, 31, 0}, {0, 32, 0}, {0, 33, 1}, {3, 100, 68}, {90, 100, 90},
    };
    for (const resend_case& c : cases) {
        EXPECT_EQ(first_resend_frame(c.acknowledged, c.complete), c.first) << c.acknowledged << " " << c.complete;
    }
    // Early in a game: frames 3 to 9 of 10, not a wrapped 4-billion start.
    netplay_session* s = host_playing(1);
    s->complete_frames = 10;
    start_send_log();
    send_host_inputs(s, 1);
    stop_send_log();
    ASSERT_EQ(sent_log.size(), 1u);
    const byte_list& b = sent_log[0].bytes;
    EXPECT_EQ(b[18], 3);
    EXPECT_EQ(b[19] | b[20] | b[21], 0);
    EXPECT_EQ(b[22], 7);
    EXPECT_EQ(b.size(), 23u + 7 * 4 * 2);
    netplay_destroy(s);
}

TEST(NetplayLockstep, AMemberResendsUnconfirmedFramesAtMost16)
{
    netplay_session* s = member_playing();
    start_send_log();
    for (int i = 0; i < 3; ++i) {
        uint8_t input[2] = {uint8_t(i), 0x80};
        netplay_put_input(s, input);
        uint8_t out[8];
        netplay_get_frame_inputs(s, out);
    }
    EXPECT_EQ(s->next_input_frame, 6u);
    netplay_tick(s);
    auto sent = sent_of_type(msg_guest_inputs);
    ASSERT_FALSE(sent.empty());
    const byte_list& b = sent.back().bytes;
    EXPECT_EQ(b[20], 3);  // first frame: the complete frames
    EXPECT_EQ(b[24], 3);  // frames 3, 4 and 5
    EXPECT_EQ(b[25], 0);
    EXPECT_EQ(b[29], 2);
    // The host confirms nothing for a long time: at most 16 frames a message.
    s->next_input_frame = 40;
    send_guest_inputs(s);
    const byte_list& late = sent_log.back().bytes;
    EXPECT_EQ(late[20], 24);
    EXPECT_EQ(late[24], 16);
    stop_send_log();
    netplay_destroy(s);
}

TEST(NetplayLockstep, HashesAreComparedWhenBothSidesHaveThem)
{
    // The member's hash arrives before the host's own of that frame.
    for (bool differ : {false, true}) {
        netplay_session* s = host_playing(1);
        dispatch(s, guest_inputs_bytes(s, 1, 3, 3, 0, 2, 0, true, 5, 0xABCD), fake_endpoint(1));
        EXPECT_TRUE(s->members[1].hash_pending);
        netplay_put_state_hash(s, 4, 0x1111);
        EXPECT_TRUE(s->members[1].hash_pending);
        netplay_put_state_hash(s, 5, differ ? 0xABCE : 0xABCD);
        EXPECT_FALSE(s->members[1].hash_pending);
        EXPECT_EQ(s->out_of_step, differ ? 1 : 0);
        const char* text = netplay_take_message(s);
        if (differ) {
            EXPECT_STREQ(text, "OUT OF STEP");
        } else {
            EXPECT_EQ(text, nullptr);
        }
        // The host tells the members with its next inputs.
        start_send_log();
        netplay_tick(s);
        stop_send_log();
        auto sent = sent_of_type(msg_host_inputs, fake_endpoint(1));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes[16], differ ? 1 : 0);
        netplay_destroy(s);
    }
    // The host's hash first, the member's later.
    netplay_session* s = host_playing(1);
    netplay_put_state_hash(s, 7, 0x77);
    dispatch(s, guest_inputs_bytes(s, 1, 3, 3, 0, 2, 0, true, 7, 0x78), fake_endpoint(1));
    EXPECT_EQ(s->out_of_step, 1);
    netplay_destroy(s);
    // A member keeps its latest hash and sends it with every message.
    netplay_session* m = member_playing();
    netplay_put_state_hash(m, 9, 0x0102030405060708ull);
    start_send_log();
    netplay_tick(m);
    stop_send_log();
    auto sent = sent_of_type(msg_guest_inputs);
    ASSERT_FALSE(sent.empty());
    const byte_list& b = sent.back().bytes;
    EXPECT_EQ(b[b.size() - 13], 1);
    EXPECT_EQ(b[b.size() - 12], 9);
    EXPECT_EQ(b[b.size() - 8], 0x08);
    netplay_destroy(m);
}

TEST(NetplayLockstep, TheMemberThatHoldsTheGameUpIsNamedAfter21SilentTicks)
{
    netplay_session* s = host_playing(2);
    char name[11];
    uint8_t input[2] = {1, 0x80};
    for (uint32_t t = 1; t <= 21; ++t) {
        // Member 1 keeps sending; member 2 is silent.
        netplay_tick(s);
        netplay_put_input(s, input);
        dispatch(s, guest_inputs_bytes(s, 1, 3, 3, 1, 2, 0x22), fake_endpoint(1));
        uint8_t out[8];
        while (netplay_get_frame_inputs(s, out)) {
        }
        bool named = netplay_lagging_member(s, name);
        EXPECT_EQ(named, t == 21) << t;
    }
    EXPECT_STREQ(name, "GUEST2");
    EXPECT_EQ(s->waiting_member, 2);
    netplay_destroy(s);

    // A member takes the index from the host's inputs, checked against its list.
    netplay_session* m = member_playing();
    uint8_t out[8];
    while (netplay_get_frame_inputs(m, out)) {
    }
    dispatch(m, host_inputs_bytes(1, 3, 0, 0, 0, 1), fake_host_endpoint());
    EXPECT_EQ(m->waiting_member, 1);
    EXPECT_TRUE(netplay_lagging_member(m, name));
    dispatch(m, host_inputs_bytes(1, 3, 1, 0, 0, 2), fake_host_endpoint());
    EXPECT_EQ(m->complete_frames, 3u) << "an index past the list drops the message";
    EXPECT_EQ(m->waiting_member, 1);
    netplay_destroy(m);
}

TEST(NetplayLockstep, ALostGameStartIsRepeatedEvenAtTheGameNumberOf0)
{
    netplay_session* s = host_with_members(1);
    s->game_number = 255;
    uint8_t settings[2] = {1, 2};
    start_send_log();
    ASSERT_TRUE(netplay_start_game(s, settings, 2));
    EXPECT_EQ(s->game_number, 0);
    EXPECT_EQ(sent_of_type(msg_game_start, fake_endpoint(1)).size(), 1u);
    netplay_tick(s);
    EXPECT_EQ(sent_of_type(msg_game_start, fake_endpoint(1)).size(), 2u) << "nothing reported yet";
    EXPECT_TRUE(sent_of_type(msg_host_inputs).empty());
    // Once the member reports game 0, inputs go instead.
    dispatch(s, guest_inputs_bytes(s, 0, 3, 3, 0, 2, 0), fake_endpoint(1));
    netplay_tick(s);
    EXPECT_EQ(sent_of_type(msg_game_start, fake_endpoint(1)).size(), 2u);
    EXPECT_EQ(sent_of_type(msg_host_inputs, fake_endpoint(1)).size(), 1u);
    stop_send_log();
    netplay_destroy(s);

    // A repeated game_start changes nothing on a member playing it.
    netplay_session* m = member_playing();
    dispatch(m, host_inputs_bytes(1, 3, 4, 0x01), fake_host_endpoint());
    dispatch(m, game_start_bytes(1, {{fake_host_id, 1}, {m->own_id, 1}}), fake_host_endpoint());
    EXPECT_EQ(m->complete_frames, 7u);
    // A new game number restarts the lockstep; the old game's inputs are ignored.
    dispatch(m, game_start_bytes(2, {{fake_host_id, 1}, {m->own_id, 1}}), fake_host_endpoint());
    EXPECT_EQ(m->complete_frames, 3u);
    dispatch(m, host_inputs_bytes(1, 3, 4, 0x01), fake_host_endpoint());
    EXPECT_EQ(m->complete_frames, 3u);
    netplay_destroy(m);
}

TEST(NetplayLockstep, NothingRunsOutsideAGame)
{
    netplay_session* s = host_with_members(1);
    uint8_t out[8];
    uint8_t input[2] = {1, 1};
    netplay_put_input(s, input);
    EXPECT_FALSE(netplay_get_frame_inputs(s, out));
    char name[11];
    EXPECT_FALSE(netplay_lagging_member(s, name));
    EXPECT_EQ(s->next_input_frame, 0u);
    // A member not in the host's start list stays in its room.
    netplay_session* m = member_in_room();
    dispatch(m, game_start_bytes(1, {{fake_host_id, 1}, {0x999, 1}}), fake_host_endpoint());
    EXPECT_EQ(m->state, netplay_in_room);
    netplay_destroy(m);
    netplay_destroy(s);
}

}  // namespace
