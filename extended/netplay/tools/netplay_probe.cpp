// A test device: hosts or joins a room through the network layer, plays a
// seeded game of N frames in lockstep and prints a line a frame
// ("FRAME BYTES HASH": the merged inputs and their chained hash) and every
// status it meets. Run it only where no datagram can leave 127.0.0.0/8.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "extended/netplay/netplay_holdback.h"
#include "extended/netplay/netplay_internal.h"
#include "extended/netplay/tools/probe_support.h"

namespace {

struct probe_options {
    bool host = false;
    std::string name;
    uint32_t frames = 0;
    uint32_t seed = 0;
    uint32_t players = 2;  // on the host: the room's players a game waits for
    uint16_t port = 27800;
    uint32_t loss = 0;
    bool reorder = false;
    int64_t desync_at = -1;
    uint32_t tick_ms = 16;
    bool no_broadcast = false;
};

probe_options options;

// Datagrams held back by --reorder, each until its tick comes.
datagram_holdback holdback;
uint32_t probe_tick = 0;


bool allowed_destination(uint64_t endpoint)
{
    uint32_t address = endpoint_address(endpoint);
    if ((address >> 24) == 127) {
        return true;
    }
    // The room announcement's broadcast, tried only inside a namespace of
    // its own (where it cannot leave the machine).
    return address == broadcast_address && !options.no_broadcast;
}

bool probe_send(udp_socket socket, uint64_t endpoint, const uint8_t* bytes, size_t length)
{
    if (!allowed_destination(endpoint)) {
        return false;
    }
    if (options.reorder && hold_back_datagram(&holdback, socket, endpoint, bytes, length)) {
        return true;
    }
    return send_datagram_now(socket, endpoint, bytes, length);
}

void release_held(bool all)
{
    holdback.tick = probe_tick;
    release_held_datagrams(&holdback, all, send_datagram_now);
}

[[noreturn]] void usage()
{
    std::fprintf(stderr,
                 "usage: netplay_probe (--host NAME | --join) --frames N --seed S [--players P] [--port P]\n"
                 "       [--loss L] [--reorder] [--desync-at F] [--tick-ms T] [--no-broadcast]\n");
    std::exit(2);
}

uint32_t number(const char* text)
{
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != 0) {
        usage();
    }
    return uint32_t(value);
}

void read_options(int argc, char** argv)
{
    bool role = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                usage();
            }
            return argv[++i];
        };
        if (a == "--host") {
            options.host = true;
            options.name = next();
            role = true;
        } else if (a == "--join") {
            role = true;
        } else if (a == "--frames") {
            options.frames = number(next());
        } else if (a == "--seed") {
            options.seed = number(next());
        } else if (a == "--players") {
            options.players = number(next());
        } else if (a == "--port") {
            options.port = uint16_t(number(next()));
        } else if (a == "--loss") {
            options.loss = number(next());
        } else if (a == "--reorder") {
            options.reorder = true;
        } else if (a == "--desync-at") {
            options.desync_at = number(next());
        } else if (a == "--tick-ms") {
            options.tick_ms = number(next());
        } else if (a == "--no-broadcast") {
            options.no_broadcast = true;
        } else {
            usage();
        }
    }
    if (!role || options.frames == 0 || options.players < 1 || options.players > 4) {
        usage();
    }
    if (!options.host) {
        options.name = "DEV" + std::to_string(options.seed);
    }
}

// The host's view of its members: a line when one holds the game up and
// when one is marked gone, with the ticks it has been silent.
struct member_watch {
    uint8_t gone[netplay_max_members];
    char waiting[11];
};

void watch_members(netplay_session* s, member_watch& w)
{
    char name[11];
    if (netplay_lagging_member(s, name)) {
        if (std::strcmp(name, w.waiting) != 0) {
            std::memcpy(w.waiting, name, sizeof name);
            for (uint32_t i = 0; i < s->member_count; ++i) {
                if (std::strcmp(s->members[i].name, name) == 0) {
                    std::printf("WAITING %s %u\n", name, s->tick - s->members[i].last_heard);
                }
            }
        }
    } else {
        w.waiting[0] = 0;
    }
    if (!netplay_is_host(s)) {
        return;
    }
    for (uint32_t i = 1; i < s->member_count; ++i) {
        if (s->members[i].gone && !w.gone[i]) {
            std::printf("GONE %s %u\n", s->members[i].name, s->tick - s->members[i].last_heard);
        }
        w.gone[i] = s->members[i].gone;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    read_options(argc, argv);
    holdback.seed = options.seed * 2654435761u + 1;
    netplay_send_hook = probe_send;

    netplay_config config = netplay_shipped_config;
    config.port = options.port;
    config.second_port = uint16_t(options.port + 1);
    config.simulated_loss = options.loss;
    netplay_session* s = netplay_create(config, options.name.c_str(), 1);
    if (s == nullptr) {
        std::printf("STATUS NO NETWORK\n");
        return 1;
    }
    std::printf("ID %u PORT %u\n", s->own_id, socket_port(s->main_socket));
    if (options.host) {
        netplay_host(s);
    } else {
        netplay_browse(s);
    }

    const uint32_t b = config.input_bytes_per_player;
    const uint32_t tick_limit = options.frames * 20 + 20000;
    uint64_t hash = probe_hash_start;
    bool hash_pending = false;
    uint32_t frames_run = 0;
    bool started = false;
    uint32_t finish_wait = 0;
    uint32_t held_since = 0;
    member_watch watch{};
    int result = 0;

    for (;; ++probe_tick) {
        if (probe_tick > tick_limit) {
            std::printf("TIMEOUT\n");
            result = 3;
            break;
        }
        release_held(false);
        if (hash_pending) {
            netplay_put_state_hash(s, frames_run - 1, hash);
            hash_pending = false;
        }
        netplay_tick(s);
        if (const char* text = netplay_take_message(s)) {
            std::printf("STATUS %s\n", text);
            if (std::strcmp(text, netplay_text_out_of_step) == 0) {
                break;
            }
        }
        uint8_t state = netplay_state(s);
        if (started && state != netplay_playing) {
            break;
        }
        if (!started && state == netplay_idle) {
            // Refused or no answer before the game: look for the room again.
            if (options.host) {
                netplay_host(s);
            } else {
                netplay_browse(s);
            }
        }
        if (state == netplay_browsing) {
            room_entry rooms[netplay_max_rooms];
            if (netplay_rooms(s, rooms) > 0) {
                netplay_join(s, &rooms[0]);
            }
        }
        if (state == netplay_in_room && options.host && count_players(s) >= options.players) {
            uint8_t settings[8];
            for (uint32_t i = 0; i < 8; ++i) {
                settings[i] = uint8_t(options.seed >> (i % 4 * 8));
            }
            netplay_start_game(s, settings, sizeof settings);
        }
        if (state == netplay_playing) {
            uint32_t slot = 0;
            if (netplay_take_start_settings(s, nullptr, nullptr, &slot)) {
                started = true;
                std::printf("SLOT %u\n", slot);
            }
            watch_members(s, watch);
            if (frames_run < options.frames) {
                uint8_t input[8];
                for (uint32_t p = 0; p < s->local_players; ++p) {
                    probe_input(options.seed, s->next_input_frame, p, input + p * b);
                }
                netplay_put_input(s, input);
                uint8_t merged[16];
                if (netplay_get_frame_inputs(s, merged)) {
                    hash = probe_hash(hash, merged, 4 * b);
                    if (int64_t(frames_run) == options.desync_at) {
                        hash ^= 1;
                    }
                    std::printf("%u ", frames_run);
                    for (uint32_t i = 0; i < 4 * b; ++i) {
                        std::printf("%02x", merged[i]);
                    }
                    std::printf(" %016llx\n", static_cast<unsigned long long>(hash));
                    frames_run++;
                    hash_pending = true;
                }
            } else if (netplay_is_host(s)) {
                // The host leaves once every member holds the last frame and
                // has had the ticks to run what it holds (or after a bounded
                // wait), so no member's game is cut short by the leave.
                if (netplay_members_hold_frames(s, options.frames) && held_since == 0) {
                    held_since = probe_tick;
                }
                if ((held_since != 0 && probe_tick - held_since > 60) || ++finish_wait > 600) {
                    break;
                }
            }
        }
        usleep(options.tick_ms * 1000);
    }
    // What --reorder still holds goes out before the leave notices.
    release_held(true);
    options.reorder = false;
    netplay_destroy(s);
    std::printf("END %u\n", frames_run);
    return result;
}
