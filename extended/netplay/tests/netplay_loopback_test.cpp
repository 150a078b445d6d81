// Several netplay_probe processes play one game over loopback: through
// loss and reordering, a killed member, a killed host, a desync, the
// datagram injector and its flood. Every device must print the same frames.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "extended/netplay/tests/netplay_sandbox.h"
#include "extended/netplay/tools/probe_support.h"

namespace {

// A child process whose standard output and error come back line by line.
struct child {
    std::string name;
    pid_t pid = -1;
    int out = -1;
    std::string partial;
    std::vector<std::string> lines;
    int status = -1;  // exit status, 128 + signal once it ended
    bool killed = false;
};

void start_child(child& c, const std::vector<std::string>& args)
{
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    c.pid = fork();
    ASSERT_GE(c.pid, 0);
    if (c.pid == 0) {
        dup2(pipe_ends[1], 1);
        dup2(pipe_ends[1], 2);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipe_ends[1]);
    c.out = pipe_ends[0];
    fcntl(c.out, F_SETFL, O_NONBLOCK);
}

// A run of children: reads every line as it comes, hands each to the
// watcher (which may kill or start children), and ends when all have ended
// or the time is up (then every child is killed and the run fails).
struct run {
    std::vector<child> children;
    std::function<void(run&, size_t, const std::string&)> watch;

    size_t add(const std::string& name, const std::vector<std::string>& args)
    {
        children.emplace_back();
        children.back().name = name;
        start_child(children.back(), args);
        return children.size() - 1;
    }

    void kill_child(size_t i)
    {
        if (children[i].status < 0 && !children[i].killed) {
            kill(children[i].pid, SIGKILL);
            children[i].killed = true;
        }
    }

    bool wait_all(int seconds)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            bool open = false;
            std::vector<pollfd> fds;
            for (child& c : children) {
                if (c.out >= 0) {
                    fds.push_back({c.out, POLLIN, 0});
                    open = true;
                }
            }
            if (!open) {
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                for (size_t i = 0; i < children.size(); ++i) {
                    kill_child(i);
                }
                reap();
                return false;
            }
            poll(fds.data(), fds.size(), 100);
            for (size_t i = 0; i < children.size(); ++i) {
                read_lines(i);
            }
        }
        reap();
        return true;
    }

    void read_lines(size_t i)
    {
        char buffer[4096];
        for (;;) {
            child& c = children[i];
            if (c.out < 0) {
                return;
            }
            ssize_t n = read(c.out, buffer, sizeof buffer);
            if (n < 0 && errno == EAGAIN) {
                return;
            }
            if (n <= 0) {
                close(c.out);
                c.out = -1;
                return;
            }
            c.partial.append(buffer, size_t(n));
            size_t end;
            while ((end = children[i].partial.find('\n')) != std::string::npos) {
                std::string line = children[i].partial.substr(0, end);
                children[i].partial.erase(0, end + 1);
                children[i].lines.push_back(line);
                if (watch) {
                    watch(*this, i, line);
                }
            }
        }
    }

    void reap()
    {
        for (child& c : children) {
            int status = 0;
            if (c.status < 0 && waitpid(c.pid, &status, 0) == c.pid) {
                c.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
            }
        }
    }
};

// One device of a game.
struct device {
    bool host;
    uint32_t seed;
    std::vector<std::string> extra;
};

std::vector<std::string> probe_args(const device& d, uint32_t frames, uint16_t port, uint32_t players)
{
    std::vector<std::string> a = {NETPLAY_PROBE};
    if (d.host) {
        a.insert(a.end(), {"--host", "HOST", "--players", std::to_string(players)});
    } else {
        a.push_back("--join");
    }
    // A tick each 4 ms: a member is gone after 180 silent ticks, and on a
    // loaded machine a process can be left without a core for a good part
    // of a second; at 1 ms a tick such a wait took a live member out.
    a.insert(a.end(), {"--frames", std::to_string(frames), "--seed", std::to_string(d.seed), "--port",
                       std::to_string(port), "--tick-ms", "4"});
    if (network_fallback()) {
        a.push_back("--no-broadcast");
    }
    a.insert(a.end(), d.extra.begin(), d.extra.end());
    return a;
}

// Starts the devices of one game (the host first, then its members a
// little later, so they find its room).
std::vector<size_t> start_game(run& r, const std::vector<device>& devices, uint32_t frames, uint16_t port)
{
    std::vector<size_t> ids;
    for (const device& d : devices) {
        ids.push_back(r.add((d.host ? "host " : "member ") + std::to_string(d.seed),
                            probe_args(d, frames, port, uint32_t(devices.size()))));
        if (d.host) {
            usleep(50000);
        }
    }
    return ids;
}

bool is_frame_line(const std::string& line)
{
    return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

std::vector<std::string> frame_lines(const child& c)
{
    std::vector<std::string> frames;
    for (const std::string& line : c.lines) {
        if (is_frame_line(line)) {
            frames.push_back(line);
        }
    }
    return frames;
}

bool has_line(const child& c, const std::string& text)
{
    for (const std::string& line : c.lines) {
        if (line == text) {
            return true;
        }
    }
    return false;
}

int first_slot(const child& c)
{
    for (const std::string& line : c.lines) {
        unsigned slot;
        if (std::sscanf(line.c_str(), "SLOT %u", &slot) == 1) {
            return int(slot);
        }
    }
    return -1;
}

// The 2 bytes of a slot in a frame line, as hex.
std::string slot_bytes(const std::string& line, int slot)
{
    size_t space = line.find(' ');
    return line.substr(space + 1 + size_t(slot) * 4, 4);
}

std::string hex_input(uint32_t seed, uint32_t frame)
{
    uint8_t input[2];
    probe_input(seed, frame, 0, input);
    char text[5];
    std::snprintf(text, sizeof text, "%02x%02x", input[0], input[1]);
    return text;
}

void expect_clean(const child& c)
{
    for (const std::string& line : c.lines) {
        EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << c.name << ": " << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << c.name << ": " << line;
        EXPECT_NE(line, "TIMEOUT") << c.name;
    }
}

// Every device printed the same frames, frames 0-2 empty, and each device's
// input of frame n in its slot at frame n (it gave it at n - 3).
void expect_same_game(const run& r, const std::vector<size_t>& ids, const std::vector<device>& devices,
                      uint32_t frames)
{
    std::vector<std::string> first = frame_lines(r.children[ids[0]]);
    ASSERT_EQ(first.size(), frames) << r.children[ids[0]].name;
    for (size_t k = 0; k < ids.size(); ++k) {
        const child& c = r.children[ids[k]];
        expect_clean(c);
        EXPECT_EQ(c.status, 0) << c.name;
        EXPECT_TRUE(frame_lines(c) == first) << c.name << " printed other frames";
        EXPECT_EQ(c.lines.back(), "END " + std::to_string(frames)) << c.name;
        int slot = first_slot(c);
        ASSERT_GE(slot, 0) << c.name;
        for (uint32_t f = 0; f < frames; ++f) {
            std::string expected = f < 3 ? "0000" : hex_input(devices[k].seed, f);
            if (slot_bytes(first[f], slot) != expected) {
                ADD_FAILURE() << c.name << " frame " << f << ": " << first[f];
                break;
            }
        }
    }
}

std::vector<uint16_t> ports(size_t n)
{
    std::vector<uint16_t> p;
    for (size_t i = 0; i < n; ++i) {
        p.push_back(network_fallback() ? sandbox_port() : uint16_t(27800 + 10 * i));
    }
    return p;
}

std::vector<device> devices_of(uint32_t n, uint32_t base_seed, std::vector<std::string> extra = {})
{
    std::vector<device> d;
    for (uint32_t i = 0; i < n; ++i) {
        d.push_back({i == 0, base_seed + i, extra});
    }
    return d;
}

void play_side_by_side(const std::vector<std::string>& extra)
{
    run r;
    std::vector<uint16_t> p = ports(3);
    std::vector<std::vector<device>> games;
    std::vector<std::vector<size_t>> ids;
    for (uint32_t n = 2; n <= 4; ++n) {
        games.push_back(devices_of(n, n * 10, extra));
        ids.push_back(start_game(r, games.back(), 5000, p[n - 2]));
    }
    ASSERT_TRUE(r.wait_all(240)) << "the games did not end in time";
    for (size_t g = 0; g < games.size(); ++g) {
        SCOPED_TRACE(std::to_string(g + 2) + " devices");
        expect_same_game(r, ids[g], games[g], 5000);
    }
}

TEST(NetplayLoopback, TwoThreeAndFourDevicesPlayTheSameFrames)
{
    play_side_by_side({});
}

TEST(NetplayLoopback, LossAndReorderingChangeNothing)
{
    play_side_by_side({"--loss", "30", "--reorder"});
}

uint32_t frame_of(const std::string& line)
{
    return uint32_t(std::strtoul(line.c_str(), nullptr, 10));
}

TEST(NetplayLoopback, AKilledMemberIsNamedThenGoneAndTheOthersPlayOn)
{
    run r;
    std::vector<device> devices = devices_of(3, 1);
    std::vector<size_t> ids = start_game(r, devices, 3000, ports(1)[0]);
    r.watch = [&](run& self, size_t i, const std::string& line) {
        if (i == ids[2] && is_frame_line(line) && frame_of(line) == 1500) {
            self.kill_child(i);
        }
    };
    ASSERT_TRUE(r.wait_all(180));
    const child& host = r.children[ids[0]];
    const child& other = r.children[ids[1]];
    const child& killed = r.children[ids[2]];
    EXPECT_EQ(killed.status, 128 + SIGKILL);
    EXPECT_TRUE(has_line(host, "WAITING DEV3 21")) << "named after 21 silent ticks";
    EXPECT_TRUE(has_line(host, "GONE DEV3 181")) << "gone after 181";
    std::vector<std::string> frames = frame_lines(host);
    ASSERT_EQ(frames.size(), 3000u);
    EXPECT_TRUE(frame_lines(other) == frames);
    for (const child* c : {&host, &other}) {
        expect_clean(*c);
        EXPECT_EQ(c->status, 0) << c->name;
        EXPECT_EQ(c->lines.back(), "END 3000") << c->name;
    }
    // The killed member's slot: its input until it went, zeros after.
    int slot = first_slot(killed);
    ASSERT_GE(slot, 0);
    uint32_t zero_from = 3000;
    while (zero_from > 0 && slot_bytes(frames[zero_from - 1], slot) == "0000") {
        zero_from--;
    }
    // It ran the frames it printed with its own input, and can have given
    // input for at most 4 frames beyond them (the delay and the frame it
    // was giving).
    uint32_t ran = uint32_t(frame_lines(killed).size());
    EXPECT_GE(ran, 1501u);
    EXPECT_GE(zero_from, ran);
    EXPECT_LE(zero_from, ran + 4);
    for (uint32_t f = 3; f < zero_from; ++f) {
        ASSERT_EQ(slot_bytes(frames[f], slot), hex_input(3, f)) << f;
    }
}

TEST(NetplayLoopback, AKilledHostIsHostGone)
{
    run r;
    std::vector<device> devices = devices_of(3, 1);
    std::vector<size_t> ids = start_game(r, devices, 3000, ports(1)[0]);
    r.watch = [&](run& self, size_t i, const std::string& line) {
        if (i == ids[0] && is_frame_line(line) && frame_of(line) == 1500) {
            self.kill_child(i);
        }
    };
    ASSERT_TRUE(r.wait_all(120));
    EXPECT_EQ(r.children[ids[0]].status, 128 + SIGKILL);
    std::vector<std::string> a = frame_lines(r.children[ids[1]]);
    std::vector<std::string> b = frame_lines(r.children[ids[2]]);
    EXPECT_GE(a.size(), 1500u);
    EXPECT_LT(a.size(), 3000u);
    size_t common = std::min(a.size(), b.size());
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(common), b.begin()));
    for (size_t k : {ids[1], ids[2]}) {
        const child& c = r.children[k];
        expect_clean(c);
        EXPECT_EQ(c.status, 0) << c.name;
        EXPECT_TRUE(has_line(c, "STATUS HOST GONE")) << c.name;
    }
}

TEST(NetplayLoopback, ADesyncIsOutOfStepOnEveryDevice)
{
    run r;
    std::vector<device> devices = devices_of(3, 1);
    devices[2].extra = {"--desync-at", "2000"};
    std::vector<size_t> ids = start_game(r, devices, 3000, ports(1)[0]);
    ASSERT_TRUE(r.wait_all(120));
    std::vector<std::string> host = frame_lines(r.children[ids[0]]);
    EXPECT_GT(host.size(), 2000u);
    EXPECT_LT(host.size(), 2100u);
    for (size_t k : ids) {
        const child& c = r.children[k];
        expect_clean(c);
        EXPECT_EQ(c.status, 0) << c.name;
        EXPECT_TRUE(has_line(c, "STATUS OUT OF STEP")) << c.name;
        EXPECT_FALSE(has_line(c, "STATUS HOST GONE")) << c.name;
        std::vector<std::string> mine = frame_lines(c);
        ASSERT_GE(mine.size(), 2000u) << c.name;
        EXPECT_TRUE(std::equal(mine.begin(), mine.begin() + 2000, host.begin())) << c.name;
    }
}

// "ID id PORT port" of a probe.
std::pair<std::string, std::string> id_and_port(const child& c)
{
    unsigned id = 0;
    unsigned port = 0;
    for (const std::string& line : c.lines) {
        if (std::sscanf(line.c_str(), "ID %u PORT %u", &id, &port) == 2) {
            break;
        }
    }
    return {std::to_string(id), std::to_string(port)};
}

TEST(NetplayLoopback, HostileDatagramsChangeNothing)
{
    run r;
    uint16_t port = ports(1)[0];
    std::vector<device> devices = devices_of(3, 1);
    std::vector<size_t> ids = start_game(r, devices, 3000, port);
    std::vector<size_t> injectors;
    r.watch = [&](run& self, size_t i, const std::string& line) {
        if (i != ids[0] || !is_frame_line(line) || frame_of(line) != 500) {
            return;
        }
        auto [host_id, host_port] = id_and_port(self.children[ids[0]]);
        auto [member_id, member_port] = id_and_port(self.children[ids[1]]);
        // Against the host: everything, a member's id from another port
        // among it; against a member; and queries at the host's query port.
        injectors.push_back(self.add("inject host", {NETPLAY_INJECT, host_port, "all", member_id, host_id}));
        injectors.push_back(self.add("inject member", {NETPLAY_INJECT, member_port, "all", host_id, host_id}));
        injectors.push_back(
            self.add("inject queries", {NETPLAY_INJECT, std::to_string(port + 1), "queries", member_id}));
    };
    ASSERT_TRUE(r.wait_all(180));
    ASSERT_EQ(injectors.size(), 3u);
    expect_same_game(r, ids, devices, 3000);
    for (size_t k : injectors) {
        EXPECT_EQ(r.children[k].status, 0) << r.children[k].name;
    }
    unsigned answers = 99;
    for (const std::string& line : r.children[injectors[2]].lines) {
        std::sscanf(line.c_str(), "ANSWERS %u", &answers);
    }
    EXPECT_GE(answers, 1u);
    EXPECT_LE(answers, 16u);
}

// A flood of junk at the host's main port for the whole of a game at the
// game's own pace (a tick each 16 ms): the host reads past it and hears
// its member, no one is marked gone, and the game plays to its end.
// NETPLAY_FLOOD_RATE sets another rate (datagrams a second) to try.
TEST(NetplayLoopback, AFloodAtTheHostChangesNothing)
{
    const char* rate_text = std::getenv("NETPLAY_FLOOD_RATE");
    const unsigned long rate = rate_text != nullptr ? std::strtoul(rate_text, nullptr, 10) : 50000;
    ASSERT_GT(rate, 0u);
    // The flood stops by itself after a minute; the test ends it sooner,
    // when the host has played its game.
    const int flood_seconds = 60;
    run r;
    std::vector<device> devices = devices_of(2, 1, {"--tick-ms", "16"});
    std::vector<size_t> ids = start_game(r, devices, 600, ports(1)[0]);
    size_t injector = 0;
    r.watch = [&](run& self, size_t i, const std::string& line) {
        if (i != ids[0]) {
            return;
        }
        if (injector == 0 && is_frame_line(line) && frame_of(line) == 0) {
            std::string host_port = id_and_port(self.children[ids[0]]).second;
            injector = self.add("flood", {NETPLAY_INJECT, host_port,
                                          "flood:" + std::to_string(rate) + ":" + std::to_string(flood_seconds)});
        }
        if (injector != 0 && line.rfind("END ", 0) == 0 && self.children[injector].status < 0) {
            kill(self.children[injector].pid, SIGTERM);
        }
    };
    bool ended = r.wait_all(180);
    ASSERT_TRUE(ended) << "the game did not end in time: the host reached " << frame_lines(r.children[ids[0]]).size()
                       << " frames of 600, the member " << frame_lines(r.children[ids[1]]).size();
    ASSERT_NE(injector, 0u) << "the host never reached its first frame";
    const child& host = r.children[ids[0]];
    for (const std::string& line : host.lines) {
        EXPECT_NE(line.rfind("GONE ", 0), 0u) << "a live member was marked gone: " << line;
    }
    expect_same_game(r, ids, devices, 600);
    // The flood ran the whole game at its rate (it was still going when
    // the host ended it).
    const child& flood = r.children[injector];
    EXPECT_EQ(flood.status, 0) << flood.name;
    unsigned long long sent = 0;
    double seconds = 0;
    for (const std::string& line : flood.lines) {
        std::sscanf(line.c_str(), "FLOOD SENT %llu IN %lf SECONDS", &sent, &seconds);
    }
    ASSERT_GT(seconds, 0) << "the flood did not report what it sent";
    EXPECT_LT(seconds, flood_seconds) << "the flood ended before the game";
    std::printf("flood: %llu datagrams in %.2f s (%.0f a second) at the host's main port\n", sent, seconds,
                double(sent) / seconds);
    EXPECT_GE(double(sent) / seconds, 0.5 * double(rate)) << "the flood fell far behind its rate";
}

}  // namespace
