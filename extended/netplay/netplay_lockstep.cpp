// The lockstep of a mode-0 game: members send their inputs and state hashes
// to the host, which merges every frame's inputs of the four player slots
// and sends the merged frames back; a frame runs only once it is complete.
#include <cstring>

#include "extended/netplay/netplay_internal.h"

// Frames whose numbers share a remainder share a ring cell, so the index alone proves nothing. A
// cell counts for a frame when it is valid and carries that very number; what an earlier frame
// left there reads as not held.
bool slot_holds(const lockstep_slot& slot, uint32_t frame)
{
    return slot.valid && slot.frame == frame;
}

// Gives the cell of a frame for writing. If another frame sits in it, the cell is wiped first, so
// player_mask and complete start at 0. If it holds the frame already it comes back untouched,
// which lets the inputs of several members gather in it.
lockstep_slot& take_slot(lockstep_slot* ring, uint32_t frame)
{
    lockstep_slot& slot = ring[frame % netplay_ring_size];
    if (!slot_holds(slot, frame)) {
        slot = lockstep_slot{};
        slot.frame = frame;
        slot.valid = 1;
    }
    return slot;
}

// A frame is taken into the merged ring only inside the window of 32 frames
// from the complete frames on.
static bool inside_window(const netplay_session* s, uint32_t frame)
{
    // Refusing frames below complete_frames keeps a late or repeated datagram from altering inputs
    // that may already have been played. With complete_frames at 100, frames 100 to 131 pass, 99
    // and 132 do not.
    return frame >= s->complete_frames && frame - s->complete_frames < netplay_frame_window;
}

// Runs on the host and on guests alike. The member table, its player slots and the game number
// must be in place before the call, as the own first slot is looked up here and the state changes
// to playing at the end.
void start_lockstep(netplay_session* s)
{
    uint32_t d = s->config.input_delay;
    std::memset(s->own_ring, 0, sizeof s->own_ring);
    std::memset(s->merged_ring, 0, sizeof s->merged_ring);
    for (hash_entry& e : s->hash_ring) {
        e.valid = 0;
    }
    s->current_frame = 0;
    s->next_input_frame = d;
    s->complete_frames = d;
    // No input can exist for the first d frames, so they are entered as complete with zero inputs.
    // With a delay of 3, frames 0 to 2 can run at once and the first real input belongs to frame
    // 3. Without this the game would wait for frame 0 forever.
    for (uint32_t f = 0; f < d; ++f) {
        take_slot(s->own_ring, f);
        take_slot(s->merged_ring, f).complete = 1;
    }
    for (uint32_t i = 0; i < s->member_count; ++i) {
        netplay_member& m = s->members[i];
        m.last_heard = s->tick;
        // Each device fills the first d frames itself, so the host counts them as acknowledged and
        // starts sending at frame d.
        m.frames_acknowledged = d;
        // While this is 0 the host's tick sends the game start again; the member's first input
        // message of the new game sets it.
        m.reports_game = 0;
        m.reported_game = 0;
        m.gone = 0;
        m.hash_pending = 0;
    }
    int own = find_member(s, s->own_id);
    s->first_player_slot = own >= 0 ? s->members[own].first_player_slot : 0;
    s->pending_hash_present = 0;
    s->out_of_step = 0;
    s->status_locked = 0;
    s->waiting_member = netplay_no_member;
    s->start_pending = 1;
    s->state = netplay_playing;
}

// The cells are packed by the member's own players, b bytes each, and are spread to the shared
// player slots here. A member with first slot 2, two players and b = 2 has bytes 0-1 copied to
// slot 2 and bytes 2-3 to slot 3, and the mask gains 1100 in binary.
void put_member_input(netplay_session* s, uint32_t member, uint32_t frame, const uint8_t* cells)
{
    if (!inside_window(s, frame)) {
        return;
    }
    const netplay_member& m = s->members[member];
    lockstep_slot& slot = take_slot(s->merged_ring, frame);
    uint32_t b = input_bytes(s);
    for (uint32_t i = 0; i < m.players; ++i) {
        uint32_t player_slot = m.first_player_slot + i;
        if (player_slot < 4) {
            std::memcpy(slot.cells[player_slot], cells + i * b, b);
            slot.player_mask |= uint8_t(1u << player_slot);
        }
    }
}

// One bit for each player slot of the member: first slot 1 with two players gives 0110 in binary.
// Slots from 4 on have no row in a frame and get no bit.
static uint8_t member_mask(const netplay_member& m)
{
    uint8_t mask = 0;
    for (uint32_t i = 0; i < m.players; ++i) {
        if (m.first_player_slot + i < 4) {
            mask |= uint8_t(1u << (m.first_player_slot + i));
        }
    }
    return mask;
}

// Moves complete_frames over as many frames as have the inputs of all members still present.
// Members marked gone are not waited for, so a game that stalled on one of them moves on with the
// next call after the mark.
void merge_host_inputs(netplay_session* s)
{
    uint8_t needed = 0;
    uint8_t gone = 0;
    for (uint32_t i = 0; i < s->member_count; ++i) {
        (s->members[i].gone ? gone : needed) |= member_mask(s->members[i]);
    }
    s->waiting_member = netplay_no_member;
    // The host itself is among the needed members, so the loop ends at the latest at the first
    // frame without its own input.
    for (;;) {
        // Taking the slot, not just reading it, clears what an older frame left in the cell;
        // otherwise its full player_mask could pass for the inputs of this frame.
        lockstep_slot& slot = take_slot(s->merged_ring, s->complete_frames);
        if ((slot.player_mask & needed) != needed) {
            for (uint32_t i = 0; i < s->member_count; ++i) {
                const netplay_member& m = s->members[i];
                uint8_t bits = member_mask(m);
                // A member is named as the one waited for when its inputs are missing and it has
                // also been silent for a while. One that is merely a few ticks late is not
                // reported.
                if (m.id != s->own_id && !m.gone && (slot.player_mask & bits) != bits &&
                    silent_since(s, m.last_heard, netplay_silent_ticks)) {
                    s->waiting_member = uint8_t(i);
                    break;
                }
            }
            return;
        }
        // Inputs a member sent for this frame before it was marked gone are zeroed too. The guests
        // get the host's merged row, so all devices play the same zeros.
        for (uint32_t p = 0; p < 4; ++p) {
            if (gone & (1u << p)) {
                std::memset(slot.cells[p], 0, sizeof slot.cells[p]);
            }
        }
        slot.complete = 1;
        s->complete_frames++;
    }
}

// Expects b bytes for each local player, one after the other. Takes at most one new frame a call
// and then passes it on: the host merges it, a guest sends it.
void netplay_put_input(netplay_session* s, const uint8_t* bytes)
{
    if (s == nullptr || !mode_0_game(s)) {
        return;
    }
    uint32_t d = s->config.input_delay;
    // Inputs may run at most d frames ahead of the running frame. With a delay of 3 at frame 0,
    // the first call fills frame 3 and later calls return here until current_frame is 1, so a
    // stalled game does not pile up inputs.
    if (s->current_frame + d < s->next_input_frame) {
        return;
    }
    uint32_t b = input_bytes(s);
    // Rows of the own ring count local players from 0, while rows of the merged ring are the
    // shared player slots.
    lockstep_slot& own = take_slot(s->own_ring, s->next_input_frame);
    for (uint32_t i = 0; i < s->local_players && i < 4; ++i) {
        std::memcpy(own.cells[i], bytes + i * b, b);
    }
    bool host = netplay_is_host(s);
    if (host) {
        // Four players of at most 4 bytes each; netplay_create refuses larger settings.
        uint8_t cells[16];
        for (uint32_t i = 0; i < s->local_players && i < 4; ++i) {
            std::memcpy(cells + i * b, own.cells[i], b);
        }
        put_member_input(s, 0, s->next_input_frame, cells);
    }
    // Must come before the sending below, as send_guest_inputs stops short of next_input_frame and
    // would leave out the frame just stored.
    s->next_input_frame++;
    if (host) {
        merge_host_inputs(s);
    } else {
        send_guest_inputs(s);
    }
}

// Hands out the next frame once and steps past it. On false nothing is written to out and the
// caller must not run the frame, else this device leaves the lockstep. The buffer takes four rows
// of b bytes, with slots nobody plays included.
bool netplay_get_frame_inputs(netplay_session* s, uint8_t* out)
{
    if (s == nullptr || !mode_0_game(s) || s->current_frame >= s->complete_frames) {
        return false;
    }
    const lockstep_slot& slot = s->merged_ring[s->current_frame % netplay_ring_size];
    if (!slot_holds(slot, s->current_frame) || !slot.complete) {
        return false;
    }
    uint32_t b = input_bytes(s);
    for (uint32_t p = 0; p < 4; ++p) {
        std::memcpy(out + p * b, slot.cells[p], b);
    }
    s->current_frame++;
    return true;
}

uint32_t netplay_current_frame(const netplay_session* s)
{
    return s == nullptr ? 0 : s->current_frame;
}

// The first difference of a game sets the status and later ones are swallowed, so the text can be
// taken once and does not come back each time another hash differs.
static void set_out_of_step(netplay_session* s)
{
    if (!s->out_of_step) {
        s->out_of_step = 1;
        set_status(s, netplay_text_out_of_step);
    }
}

// The host compares a member's pending hash once its own ring holds the frame.
static void compare_member_hash(netplay_session* s, netplay_member& m)
{
    // If the host has not hashed that frame yet, the member's hash stays pending and is tried
    // again with the host's next netplay_put_state_hash.
    const hash_entry& e = s->hash_ring[m.hash_frame % netplay_ring_size];
    if (!m.hash_pending || !e.valid || e.frame != m.hash_frame) {
        return;
    }
    m.hash_pending = 0;
    if (e.hash != m.hash) {
        set_out_of_step(s);
    }
}

// A guest stores just its newest hash, which then travels in each input message until a newer one
// replaces it; a lost datagram is made good by the next. The host stores its own hash in the ring
// first and then compares what was waiting for it.
void netplay_put_state_hash(netplay_session* s, uint32_t frame, uint64_t hash)
{
    if (s == nullptr || s->state != netplay_playing) {
        return;
    }
    if (!netplay_is_host(s)) {
        s->pending_hash_frame = frame;
        s->pending_hash = hash;
        s->pending_hash_present = 1;
        return;
    }
    s->hash_ring[frame % netplay_ring_size] = hash_entry{hash, frame, 1};
    for (uint32_t i = 1; i < s->member_count; ++i) {
        compare_member_hash(s, s->members[i]);
    }
}

// Answers while the next frame is still missing. In mode 0 the host decides who is waited for and
// guests repeat the index it sent; in mode 1 each device judges by its own peer table.
bool netplay_lagging_member(netplay_session* s, char out_name[11])
{
    if (s == nullptr || s->state != netplay_playing || s->current_frame < s->complete_frames) {
        return false;
    }
    if (s->config.mode == 0) {
        if (s->waiting_member >= s->member_count) {
            return false;
        }
        std::memcpy(out_name, s->members[s->waiting_member].name, 11);
        return true;
    }
    for (uint32_t i = 0; i < s->peer_count; ++i) {
        const netplay_peer& p = s->peers[i];
        if (p.id != s->own_id && !p.gone && silent_since(s, p.last_heard, netplay_silent_ticks)) {
            std::memcpy(out_name, p.name, 11);
            return true;
        }
    }
    return false;
}

// Asks whether all present guests have acknowledged at least the given number of frames. Gone
// members are passed over, as they would hold the answer at false; a guest, or a device outside a
// mode-0 game, has nobody to wait for and gets true.
bool netplay_members_hold_frames(const netplay_session* s, uint32_t frames)
{
    if (!netplay_is_host(s) || s->state != netplay_playing || s->config.mode != 0) {
        return true;
    }
    for (uint32_t i = 1; i < s->member_count; ++i) {
        if (!s->members[i].gone && s->members[i].frames_acknowledged < frames) {
            return false;
        }
    }
    return true;
}

// Repeats all own frames not yet seen merged, so a lost datagram needs no request of its own. With
// complete_frames 50 and next_input_frame 54 it carries frames 50 to 53. The complete_frames sent
// along is the acknowledgement the host resends by.
void send_guest_inputs(netplay_session* s)
{
    uint32_t last = s->next_input_frame;  // one past the last frame sent
    uint32_t first = s->complete_frames < last ? s->complete_frames : last;
    if (last - first > netplay_max_frames_a_message) {
        first = last - netplay_max_frames_a_message;
    }
    uint32_t b = input_bytes(s);
    wire_writer w;
    write_header(s, w, msg_guest_inputs);
    put_u8(w, s->game_number);
    put_u32(w, s->complete_frames);
    put_u32(w, first);
    put_u8(w, uint8_t(last - first));
    for (uint32_t f = first; f < last; ++f) {
        const lockstep_slot& own = s->own_ring[f % netplay_ring_size];
        bool held = slot_holds(own, f);
        for (uint32_t i = 0; i < s->local_players; ++i) {
            for (uint32_t k = 0; k < b; ++k) {
                put_u8(w, held ? own.cells[i][k] : 0);
            }
        }
    }
    // The hash fields are written even when there is no hash, so the layout stays fixed and the
    // flag alone tells whether they count.
    put_u8(w, s->pending_hash_present);
    put_u32(w, s->pending_hash_frame);
    put_u64(w, s->pending_hash);
    send_message(s, s->main_socket, s->host_endpoint, w);
}

void read_guest_inputs(netplay_session* s, wire_reader& r, uint32_t member)
{
    if (s->state != netplay_playing) {
        return;
    }
    netplay_member& m = s->members[member];
    uint32_t b = input_bytes(s);
    uint8_t game_number = get_u8(r);
    uint32_t frames_received = get_u32(r);
    uint32_t first = get_u32(r);
    uint8_t count = get_u8(r);
    if (r.error || game_number != s->game_number || count > netplay_max_frames_a_message) {
        return;
    }
    // The inputs are read with the players the member joined with, never a
    // count of the datagram's own, and the whole message must be there.
    uint8_t cells[netplay_max_frames_a_message][16]{};
    for (uint32_t j = 0; j < count; ++j) {
        // Bytes beyond the 16 of a row are still read and dropped, which keeps the reader in place
        // for the hash fields that follow.
        for (uint32_t i = 0; i < m.players * b; ++i) {
            uint8_t byte = get_u8(r);
            if (i < sizeof cells[j]) {
                cells[j][i] = byte;
            }
        }
    }
    uint8_t hash_present = get_u8(r);
    uint32_t hash_frame = get_u32(r);
    uint64_t hash = get_u64(r);
    if (r.error) {
        return;
    }
    m.reports_game = 1;
    m.reported_game = game_number;
    // Datagrams can arrive out of order, so the count may rise but not fall, and a claim beyond
    // the frames the host has completed is ignored. With 60 stored, a late 55 changes nothing.
    if (frames_received > m.frames_acknowledged && frames_received <= s->complete_frames) {
        m.frames_acknowledged = frames_received;
    }
    if (!m.gone) {
        for (uint32_t j = 0; j < count; ++j) {
            put_member_input(s, member, first + j, cells[j]);
        }
    }
    m.hash_pending = hash_present != 0;
    if (m.hash_pending) {
        m.hash_frame = hash_frame;
        m.hash = hash;
        compare_member_hash(s, m);
    }
}

// Gives the frame resending starts from, at most 32 frames back. With 100 complete, 50
// acknowledged gives 68 and 90 acknowledged gives 90; with 20 complete, 5 acknowledged gives 5.
uint32_t first_resend_frame(uint32_t acknowledged, uint32_t complete)
{
    // Compared before subtracting: fewer than 32 complete frames must not wrap.
    if (complete > netplay_frame_window && complete - netplay_frame_window > acknowledged) {
        return complete - netplay_frame_window;
    }
    return acknowledged;
}

void send_host_inputs(netplay_session* s, uint32_t member)
{
    const netplay_member& m = s->members[member];
    uint32_t first = first_resend_frame(m.frames_acknowledged, s->complete_frames);
    uint32_t end = s->complete_frames;
    if (end < first) {
        end = first;
    }
    // The end is cut, not the start: a guest can run frames only in order, so the oldest missing
    // ones go first and the rest follow once these are acknowledged.
    if (end - first > netplay_max_frames_a_message) {
        end = first + netplay_max_frames_a_message;
    }
    uint32_t b = input_bytes(s);
    wire_writer w;
    write_header(s, w, msg_host_inputs);
    put_u8(w, s->game_number);
    put_u8(w, s->out_of_step);
    put_u8(w, s->waiting_member);
    put_u32(w, first);
    put_u8(w, uint8_t(end - first));
    for (uint32_t f = first; f < end; ++f) {
        const lockstep_slot& slot = s->merged_ring[f % netplay_ring_size];
        bool held = slot_holds(slot, f);
        for (uint32_t p = 0; p < 4; ++p) {
            for (uint32_t k = 0; k < b; ++k) {
                put_u8(w, held ? slot.cells[p][k] : 0);
            }
        }
    }
    send_message(s, s->main_socket, m.endpoint, w);
}

void read_host_inputs(netplay_session* s, wire_reader& r)
{
    if (s->state != netplay_playing) {
        return;
    }
    uint32_t b = input_bytes(s);
    uint8_t game_number = get_u8(r);
    uint8_t out_of_step = get_u8(r);
    uint8_t waiting = get_u8(r);
    uint32_t first = get_u32(r);
    uint8_t count = get_u8(r);
    // The waiting index is later used on this device's member table, so a value other than
    // netplay_no_member has to lie inside it.
    if (r.error || game_number != s->game_number || count > netplay_max_frames_a_message ||
        (waiting != netplay_no_member && waiting >= s->member_count)) {
        return;
    }
    uint8_t cells[netplay_max_frames_a_message][4][4]{};
    for (uint32_t j = 0; j < count; ++j) {
        for (uint32_t p = 0; p < 4; ++p) {
            for (uint32_t k = 0; k < b; ++k) {
                cells[j][p][k] = get_u8(r);
            }
        }
    }
    if (r.error) {
        return;
    }
    for (uint32_t j = 0; j < count; ++j) {
        uint32_t g = first + j;
        // Resent frames overlap what is already complete; those are skipped one by one and the
        // rest of the message still counts.
        if (!inside_window(s, g)) {
            continue;
        }
        lockstep_slot& slot = take_slot(s->merged_ring, g);
        slot.complete = 1;
        std::memcpy(slot.cells, cells[j], sizeof slot.cells);
    }
    // Frames may come with a gap. With complete_frames at 40, a message of 42 and 43 is stored but
    // moves nothing; once 40 and 41 arrive the count goes straight to 44.
    for (;;) {
        const lockstep_slot& slot = s->merged_ring[s->complete_frames % netplay_ring_size];
        if (!slot_holds(slot, s->complete_frames) || !slot.complete) {
            break;
        }
        s->complete_frames++;
    }
    s->waiting_member = waiting;
    if (out_of_step) {
        set_out_of_step(s);
    }
}

// Reading guest inputs just fills slots, so the merge here is what completes frames from them. A
// member that has not yet reported this game gets the start again; the others get a message even
// without a new frame, which also tells them the host is alive.
void host_lockstep_tick(netplay_session* s)
{
    merge_host_inputs(s);
    for (uint32_t i = 1; i < s->member_count; ++i) {
        const netplay_member& m = s->members[i];
        if (m.gone) {
            continue;
        }
        if (m.reports_game && m.reported_game == s->game_number) {
            send_host_inputs(s, i);
        } else {
            send_game_start(s, m.endpoint);
        }
    }
}
