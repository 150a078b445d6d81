// Network games of real dustmoor programs: two, three or four processes
// headless on loopback, each with its own data folder and a host-input
// script that walks MULTIPLAYER, the name entry, HOST or JOIN; the host
// starts, every device restarts its board with the host's settings and
// plays in lockstep (with simulated loss and reordered datagrams). Their
// board hashes from the network start on are the same; a killed member is
// named and dropped, a poke on one device is OUT OF STEP everywhere, and
// afterwards each device has its own settings file and EEPROM file.
// Run only in a network namespace of its own (in_namespace.sh).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "extended/netplay/tests/netplay_sandbox.h"
#include "runtime/tests/host/front_end_pack.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/test_files.h"

namespace {

const std::string program = DUSTMOOR_PROGRAM;
// DUSTMOOR_MEMBER_PROGRAM: another build's dustmoor for every device but the
// host, so that two builds play one game (tools/compare_builds.sh); such a
// run keeps no shots.
const char* const member_program = std::getenv("DUSTMOOR_MEMBER_PROGRAM");
const std::string unshare_program = "/usr/bin/unshare";
const std::string kept_shots = SCREENSHOT_FOLDER;

// ---- Scripts ----

struct script_writer {
    std::string heading;
    std::vector<std::pair<int, std::string>> lines;
    int pass = 0;
    void at(int p, const std::string& action) { lines.emplace_back(p, std::to_string(p) + " " + action + "\n"); }
    // The lines in the order of their passes (a script is read in order).
    std::string text()
    {
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string all = heading;
        for (const auto& line : lines)
            all += line.second;
        return all;
    }
    void press(const char* key, int after = 12)
    {
        at(pass, std::string("press ") + key);
        pass += after;
    }
    void presses(const char* key, int count, int after = 12)
    {
        for (int k = 0; k < count; ++k)
            press(key, after);
    }
    // Game colours 3-6 told apart for a lobby shot (before the network start
    // only: the board restarts at the start, so the pokes reach no game).
    void lobby_shot(const std::string& name)
    {
        const uint16_t colours[4] = {walk_highlighted_colour, 0x7C1F, 0x7FE0, walk_normal_colour};
        for (int colour = 3; colour <= 6; ++colour)
            for (uint32_t entry = 1; entry <= 2; ++entry) {
                uint32_t address = 0x140000 + 2 * (16 * uint32_t(colour) + entry);
                uint16_t value = colours[colour - 3];
                char poke[64];
                std::snprintf(poke, sizeof poke, "poke %06X %02X", unsigned(address), unsigned(value >> 8));
                at(pass, poke);
                std::snprintf(poke, sizeof poke, "poke %06X %02X", unsigned(address + 1), unsigned(value & 0xFF));
                at(pass, poke);
            }
        at(pass, "shot " + name);
        pass += 4;
    }
};

// A shot that comes due in the pass that starts a network wait is not
// written, so a shot the test needs is asked for several times:
// NAME_0 .. NAME_{count-1}, 10 passes apart.
constexpr int shot_tries = 8;
void repeated_shot(script_writer& w, int pass, const std::string& name)
{
    for (int k = 0; k < shot_tries; ++k)
        w.at(pass + 10 * k, "shot " + name + "_" + std::to_string(k));
}
// The first of those shots written in `folder`, or none.
std::string first_shot(const std::string& folder, const std::string& name)
{
    for (int k = 0; k < shot_tries; ++k) {
        std::string shot = name + "_" + std::to_string(k);
        if (file_exists(folder + "/" + shot + ".png") && file_exists(folder + "/" + shot + ".txt"))
            return shot;
    }
    return "";
}

// The splash left and the main menu's MULTIPLAYER chosen.
void to_multiplayer_menu(script_writer& w)
{
    w.pass = 40;
    w.press("key:Return", 50);
    w.presses("key:Down", 2);
    w.press("key:Return");
}

// What every device does once the game has started (`start` is the host's
// START pass): its rider chosen with SHOOT (pressed again and again, since
// the choice opens after a number of frames that the network's waits
// stretch; a locked rider takes no further press), then a walk to the right
// with jumps and shots.
void play(script_writer& w, int start)
{
    for (int k = 0; k < 6; ++k)
        w.at(start + 700 + 100 * k, "press key:Z");
    w.at(start + 1400, "hold key:Right");
    w.at(start + 1600, "release key:Right");
    for (int k = 0; k < 6; ++k) {
        w.at(start + 1700 + 150 * k, "press key:X");
        w.at(start + 1730 + 150 * k, "press key:Z");
    }
}

struct run_plan {
    int devices = 2;
    int start_pass = 700;   // the host's START
    // Every script stands still here (playing on) until the test has seen
    // what it needs and writes the file `go_file` into the device's folder;
    // the scripts' ends and the host's leave follow it. 0: no such wait.
    int wait_pass = 0;
    bool host_leaves = false; // the host's Escape after the wait
    int end_after_wait = 700; // every script's end, in passes after the wait
    int end_pass = 0;         // without a wait: every script's end
    int kill_device = -1;   // the member killed once its mark shot is written
    int poke_device = -1;   // the member that pokes the palette in the game
    int waiting_shots_from = 0, waiting_shots_to = 0;
    bool lobby_shots = false;
    bool member_by_pad = false; // the first member's lobby and game by its gamepad
};

constexpr int mark_after_start = 2000;
constexpr int poke_after_start = 2000;
const char* const go_file = "go";
// Every script waits for `start_file` just before the host's START, until
// every member is in the room: a member that a loaded machine slowed joins
// late, not never.
const char* const start_file = "start";
constexpr int start_wait_before = 20;
// A member's shots "joined_PASS", every 20 passes from this many after its
// press on the room until its wait for `start_file`.
constexpr int joined_shots_after = 30;
// The host's in_game shots come right after the wait, its Escape after them.
constexpr int leave_after_wait = 100;

// The wait for the test, and the script's end after it (or at end_pass).
void wait_then_end(script_writer& w, const run_plan& plan)
{
    if (plan.wait_pass) {
        w.at(plan.wait_pass, std::string("wait ") + go_file);
        w.at(plan.wait_pass + plan.end_after_wait, "end");
    } else {
        w.at(plan.end_pass, "end");
    }
}

// The host: HOST without a name, "HD" entered, the room, START.
std::string host_script(const run_plan& plan)
{
    script_writer w;
    w.heading = "# the host: MULTIPLAYER, HOST, YOUR NAME, the room, START\n";
    to_multiplayer_menu(w);
    if (plan.lobby_shots)
        w.lobby_shot("lobby_multiplayer");
    w.press("key:Return");
    w.presses("key:Up", 8, 8);  // H
    w.press("key:Right", 8);
    w.presses("key:Up", 4, 8);  // D
    if (plan.lobby_shots)
        w.lobby_shot("lobby_name");
    w.press("key:Return");
    w.at(plan.start_pass - start_wait_before, std::string("wait ") + start_file);
    if (plan.lobby_shots) {
        w.pass = plan.start_pass - 10;
        w.lobby_shot("lobby_room");
    }
    w.at(plan.start_pass, "press key:Return");
    if (plan.lobby_shots)
        repeated_shot(w, plan.start_pass + 30, "cover");
    play(w, plan.start_pass);
    for (int p = plan.waiting_shots_from; p < plan.waiting_shots_to; p += 10)
        w.at(p, "shot wait_" + std::to_string(p));
    wait_then_end(w, plan);
    if (plan.host_leaves) {
        repeated_shot(w, plan.wait_pass + 1, "in_game");
        w.at(plan.wait_pass + leave_after_wait, "press key:Escape");
    }
    return w.text();
}

// A script's keys as the first gamepad's buttons: in the menus START
// accepts and the d-pad moves; in the game A shoots and B jumps.
std::string by_pad(std::string text)
{
    const std::pair<const char*, const char*> buttons[] = {
        {"key:Return", "pad1:start"}, {"key:Down", "pad1:dpdown"}, {"key:Right", "pad1:dpright"},
        {"key:Z", "pad1:a"},          {"key:X", "pad1:b"},
    };
    for (const auto& [key, button] : buttons)
        for (size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, std::strlen(key), button);
    return text;
}

// A member (its name in its settings file): JOIN, the first room.
std::string member_script(const run_plan& plan, int member)
{
    script_writer w;
    w.heading = "# a member: MULTIPLAYER, JOIN, the room\n";
    to_multiplayer_menu(w);
    w.press("key:Down");
    // One device browses at a time: of several sockets bound to the shared
    // port, only the one bound last hears the announcements.
    w.pass = 300 + 200 * (member - 1);
    w.press("key:Return", 150);
    if (plan.lobby_shots && member == 1)
        w.lobby_shot("lobby_join");
    for (int p = w.pass + joined_shots_after; p < plan.start_pass - start_wait_before; p += 20)
        w.at(p, "shot joined_" + std::to_string(p));
    w.press("key:Return");
    w.at(plan.start_pass - start_wait_before, std::string("wait ") + start_file);
    play(w, plan.start_pass);
    if (member == plan.kill_device)
        repeated_shot(w, plan.start_pass + mark_after_start, "mark");
    if (member == plan.poke_device)
        w.at(plan.start_pass + poke_after_start, "poke 140FFE 55");
    if (member == 1)
        for (int p = plan.waiting_shots_from; p < plan.waiting_shots_to; p += 10)
            w.at(p, "shot wait_" + std::to_string(p));
    wait_then_end(w, plan);
    return plan.member_by_pad && member == 1 ? by_pad(w.text()) : w.text();
}

// ---- Devices ----

// Each device's own settings: the host's go into the game, each device has
// its own back afterwards.
const char* const own_settings[4] = {
    "difficulty=4\nlives=4\ncontinues=5\ncoins=insert\nwide=16:9\ndemo_sound=0\nscreen=normal\nsound=mono\n"
    "auto_shoot=1\nmenu_screen=title\n",
    "difficulty=7\nlives=2\ncontinues=unlimited\ncoins=unlimited\nwide=off\ndemo_sound=1\nscreen=flipped\n"
    "sound=stereo\nauto_shoot=2\nmenu_screen=scenery\nname=MEMBER1\n",
    "difficulty=1\nlives=9\ncontinues=0\ncoins=unlimited\nwide=20:9\ndemo_sound=1\nscreen=normal\nsound=stereo\n"
    "auto_shoot=34\nmenu_screen=poster\nname=MEMBER2\n",
    "difficulty=2\nlives=1\ncontinues=3\ncoins=insert\nwide=auto\ndemo_sound=0\nscreen=flipped\nsound=mono\n"
    "auto_shoot=none\nmenu_screen=title\nname=MEMBER3\n",
};
const char* const device_names[4] = {"HD", "MEMBER1", "MEMBER2", "MEMBER3"};

// The keys of a settings file that a network game must leave as they were.
std::map<std::string, std::string> game_keys(const std::string& text)
{
    std::map<std::string, std::string> values;
    for (const std::string& line : lines_of(text)) {
        size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        for (const char* k : {"difficulty", "lives", "continues", "coins", "wide", "demo_sound", "screen", "sound",
                              "auto_shoot", "menu_screen"})
            if (key == k)
                values[key] = line.substr(equals + 1);
    }
    return values;
}

// A device's own EEPROM image: the factory's with a byte of its own, sealed.
std::vector<uint8_t> own_eeprom(int device)
{
    std::array<uint8_t, 128> image = boot_factory_eeprom();
    image[40] = uint8_t(image[40] ^ (0x11 * (device + 1)));
    seal_settings_image(image);
    return std::vector<uint8_t>(image.begin(), image.end());
}

struct device_run {
    std::string folder;
    pid_t pid = -1;
    int status = -1;
    std::string err;
    std::vector<std::string> hashes; // the lines from the network start on
};

struct network_runs : testing::Test {
    static std::string folder, pack;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("network_runs");
        pack = folder + "/front_end.assets";
        const char* message = write_front_end_pack(pack.c_str());
        ASSERT_EQ(message, nullptr) << message;
    }
    // A failed run's folders stay for a look.
    static void TearDownTestSuite()
    {
        if (testing::UnitTest::GetInstance()->failed_test_count() == 0)
            remove_folder(folder);
    }

    std::vector<device_run> devices;

    void SetUp() override
    {
        // The programs send their announcements to the broadcast address:
        // only inside a namespace of their own.
        if (network_fallback())
            GTEST_SKIP() << "no network namespace here: the network runs are left out";
    }
    // A test that stopped early leaves no device waiting for its files.
    void TearDown() override
    {
        for (device_run& d : devices)
            if (d.status < 0 && d.pid > 0) {
                kill(d.pid, SIGKILL);
                waitpid(d.pid, nullptr, 0);
                d.status = 128 + SIGKILL;
            }
    }

    // With `no_network` the program runs in a network namespace of its own
    // whose loopback is down: its sockets open, but no datagram goes out.
    void start_device(int index, const std::string& name, const std::string& script, int loss, bool reorder,
                      bool no_network = false)
    {
        device_run d;
        d.folder = folder + "/" + name + "_" + std::to_string(index);
        ASSERT_EQ(std::system(("mkdir -p " + d.folder).c_str()), 0);
        write_text(d.folder + "/dustmoor.ini", own_settings[index]);
        write_file(d.folder + "/dustmoor.nv", own_eeprom(index));
        write_text(d.folder + "/run.script", script);
        d.pid = fork();
        if (d.pid == 0) {
            setenv("BRIMVAULT_DATA", (d.folder + "/").c_str(), 1);
            setenv("DUSTMOOR_SCREENSHOTS", d.folder.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("DUSTMOOR_NETPLAY_LOSS", std::to_string(loss).c_str(), 1);
            if (reorder)
                setenv("DUSTMOOR_NETPLAY_REORDER", "1", 1);
            int err = open((d.folder + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int in = open("/dev/null", O_RDONLY);
            if (err < 0 || in < 0 || dup2(err, 2) < 0 || dup2(in, 0) < 0 || chdir(d.folder.c_str()) != 0)
                _exit(126);
            const std::string device_program = index > 0 && member_program ? std::string(member_program) : program;
            std::vector<std::string> arguments = {"--assets", pack, "--script", d.folder + "/run.script", "--hashes",
                                                  d.folder + "/hashes.txt", "--eeprom", d.folder + "/dustmoor.nv"};
            if (no_network) {
                arguments.insert(arguments.begin(), {"-rn", device_program});
                exec_program(unshare_program, arguments);
            }
            exec_program(device_program, arguments);
        }
        ASSERT_GT(d.pid, 0);
        devices.push_back(d);
    }

    // Starts every device, and lets them on to START once every member is
    // in the room.
    void start_all(const run_plan& plan, const std::string& name, int loss, bool reorder)
    {
        for (int k = 0; k < plan.devices; ++k)
            ASSERT_NO_FATAL_FAILURE(
                start_device(k, name, k == 0 ? host_script(plan) : member_script(plan, k), loss, reorder));
        std::string outside;
        auto all_in_room = [&] {
            outside.clear();
            for (int k = 1; k < plan.devices; ++k)
                if (!shot_in_room(devices[size_t(k)].folder))
                    outside += " " + std::string(device_names[k]);
            return outside.empty();
        };
        ASSERT_TRUE(play_until(all_in_room, 120, start_file)) << "not in the room in 120 seconds:" << outside;
    }

    // Whether one of the member's "joined" shots shows the room's screen.
    static bool shot_in_room(const std::string& folder)
    {
        for (const std::string& name : folder_names(folder))
            if (name.rfind("joined_", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".txt" &&
                read_text(folder + "/" + name).find(" ROOM\n") != std::string::npos)
                return true;
        return false;
    }

    // Waits for every device not yet ended (at most `seconds`; then they are
    // killed).
    void wait_all(int seconds)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (device_run& d : devices) {
            if (d.status >= 0)
                continue;
            int status = 0;
            while (waitpid(d.pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(d.pid, SIGKILL);
                    waitpid(d.pid, &status, 0);
                    ADD_FAILURE() << d.folder << " did not end in time";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            d.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            d.err = read_text(d.folder + "/err.txt");
            read_hashes(d);
        }
    }

    // The hash lines from the network start on, as far as they are written:
    // the board restart at the start begins the file's frames again at 1.
    static void read_hashes(device_run& d)
    {
        std::vector<std::string> lines = lines_of(read_text(d.folder + "/hashes.txt"));
        size_t first = lines.size();
        for (size_t i = lines.size(); i-- > 1;)
            if (lines[i].rfind("1 ", 0) == 0) {
                first = i;
                break;
            }
        d.hashes.assign(lines.begin() + long(first), lines.end());
    }

    // The devices in `which` play on until they share `frames` frames from
    // the network start on (their hash files read as they grow, for at most
    // `seconds`); then every running device's script goes past its wait.
    // Fails naming how many were shared when the time ran out.
    void play_until_shared(const std::vector<int>& which, size_t frames, int seconds)
    {
        size_t shared = 0;
        if (!play_until([&] { return (shared = live_shared_frames(which)) >= frames; }, seconds))
            ADD_FAILURE() << shared << " of the " << frames << " shared frames were reached in " << seconds
                          << " seconds";
    }

    // The devices play on until `reached` (asked every 200 ms, for at most
    // `seconds`); then every device's script goes past its wait for `file`.
    // False when the time ran out.
    template <typename Reached>
    bool play_until(Reached reached, int seconds, const char* file = go_file)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        bool done = false;
        while (!(done = reached()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (const device_run& d : devices)
            write_text(d.folder + "/" + file, "");
        return done;
    }

    size_t live_shared_frames(const std::vector<int>& which)
    {
        for (int k : which)
            read_hashes(devices[size_t(k)]);
        return shared_frames(which);
    }

    // The lines from the network start on that every listed device shares.
    size_t shared_frames(const std::vector<int>& which) const
    {
        size_t n = 0;
        for (;; ++n) {
            const device_run& a = devices[size_t(which[0])];
            if (n >= a.hashes.size())
                return n;
            for (int k : which) {
                const device_run& b = devices[size_t(k)];
                if (n >= b.hashes.size() || b.hashes[n] != a.hashes[n])
                    return n;
            }
        }
    }

    void expect_own_files_back(int index)
    {
        const device_run& d = devices[size_t(index)];
        SCOPED_TRACE(d.folder);
        EXPECT_EQ(game_keys(read_text(d.folder + "/dustmoor.ini")), game_keys(own_settings[index]));
        EXPECT_NE(read_text(d.folder + "/dustmoor.ini").find(std::string("\nname=") + device_names[index] + "\n"),
                  std::string::npos);
        EXPECT_EQ(read_file(d.folder + "/dustmoor.nv"), own_eeprom(index)) << "the EEPROM file as before the game";
        EXPECT_FALSE(file_exists(d.folder + "/dustmoor.nv.new"));
        EXPECT_FALSE(file_exists(d.folder + "/dustmoor.nv.bad"));
    }

    void expect_clean_ends(const std::vector<int>& which)
    {
        for (int k : which) {
            const device_run& d = devices[size_t(k)];
            EXPECT_EQ(d.status, 0) << d.folder << "\n" << d.err;
            EXPECT_EQ(d.err.find("68000 stopped"), std::string::npos) << d.err;
            EXPECT_NE(d.err.find("MULTIPLAYER: the game starts, player " + std::to_string(k + 1) + "\n"),
                      std::string::npos)
                << d.err;
        }
    }

    void keep(const std::string& from, const std::string& name, const std::string& kept_as = "")
    {
        if (member_program)
            return;
        std::string as = kept_shots + "/" + (kept_as.empty() ? name : kept_as);
        std::system(("mkdir -p " + kept_shots + " && cp " + from + "/" + name + ".png " + as + ".png && cp " + from +
                     "/" + name + ".txt " + as + ".txt")
                        .c_str());
    }
};

std::string network_runs::folder, network_runs::pack;

// After the last of play's presses.
constexpr int play_passes = 2700;

void lockstep_game(network_runs& t, int devices, const char* name)
{
    run_plan plan;
    plan.devices = devices;
    plan.start_pass = devices == 2 ? 600 : 1100;
    plan.wait_pass = plan.start_pass + play_passes;
    plan.host_leaves = true;
    plan.lobby_shots = devices == 2;
    // Of two devices, the member reaches the lobby and plays by its gamepad.
    plan.member_by_pad = devices == 2;
    ASSERT_NO_FATAL_FAILURE(t.start_all(plan, name, 30, true));
    std::vector<int> all;
    for (int k = 0; k < devices; ++k)
        all.push_back(k);
    // With a loss of 30 in 100 datagrams fewer than half of the passes run
    // a frame among four devices; the game goes on until 3000 are shared.
    t.play_until_shared(all, 3000, 480);
    t.wait_all(120);
    t.expect_clean_ends(all);
    size_t shared = t.shared_frames(all);
    EXPECT_GE(shared, 3000u) << "the board hashes of the lockstep frames are the same on every device";
    // Past the host's leave each device plays on alone with its own settings.
    for (int k = 0; k < devices; ++k) {
        EXPECT_GT(t.devices[size_t(k)].hashes.size(), shared) << "the devices go on after the game";
        t.expect_own_files_back(k);
    }
    EXPECT_NE(t.devices[0].err.find("MULTIPLAYER: the game is over: LEFT WITH THE PAUSE KEY\n"), std::string::npos)
        << t.devices[0].err;
    // The riders were chosen and the game played.
    std::string shot = first_shot(t.devices[0].folder, "in_game");
    ASSERT_NE(shot, "");
    std::string in_game = read_text(t.devices[0].folder + "/" + shot + ".txt");
    EXPECT_EQ(in_game.find("CHOOSE YOUR RIDER"), std::string::npos) << in_game;
    t.keep(t.devices[0].folder, shot, std::string("in_game_") + name);
    for (int k = 1; k < devices; ++k)
        EXPECT_NE(t.devices[size_t(k)].err.find("MULTIPLAYER: the game is over: HOST GONE\n"), std::string::npos)
            << t.devices[size_t(k)].err;
}

TEST_F(network_runs, two_devices_play_3000_frames_alike_through_loss_and_reordering)
{
    ASSERT_NO_FATAL_FAILURE(lockstep_game(*this, 2, "two"));
    // The four lobby screens, as the host and the member saw them.
    struct shot_text {
        int device;
        const char* name;
        std::vector<std::string> lines;
    } shots[] = {
        {0, "lobby_multiplayer",
         {"56 40 2 1000004 MULTIPLAYER", "40 76 1 1000003 HOST", "40 90 1 1000006 JOIN", "40 104 1 1000006 NAME",
          "40 132 1 1000006 BACK", "200 104 1 1000005 PLAYER"}},
        {0, "lobby_name",
         {"72 40 2 1000004 YOUR NAME", "68 90 1 1000006 H", "84 90 1 1000003 D", "100 90 1 1000006  ",
          "116 90 1 1000006  ", "132 90 1 1000006  ", "148 90 1 1000006  ", "164 90 1 1000006  ",
          "180 90 1 1000006  ", "196 90 1 1000006  ", "212 90 1 1000006  ",
          "36 132 1 1000005 UP DOWN: LETTER  ACCEPT: OK"}},
        {1, "lobby_join", {"112 40 2 1000004 JOIN", "40 76 1 1000003 HD         1 OF 4", "40 90 1 1000006 BACK"}},
        {0, "lobby_room",
         {"112 40 2 1000004 ROOM", "40 76 1 1000006 1P HD         HOST YOU", "40 90 1 1000006 2P MEMBER1   ",
          "40 146 1 1000003 START", "40 160 1 1000006 LEAVE"}},
    };
    for (const shot_text& s : shots) {
        SCOPED_TRACE(s.name);
        const std::string& from = devices[size_t(s.device)].folder;
        std::vector<std::string> lines = lines_of(read_text(from + "/" + s.name + ".txt"));
        // A member whose lobby datagrams the loss took for more than 20
        // frames is shown WAITING for a while.
        for (std::string& line : lines)
            if (line.size() > 8 && line.compare(line.size() - 8, 8, " WAITING") == 0)
                line.erase(line.size() - 8);
        EXPECT_EQ(lines, s.lines);
        keep(from, s.name);
    }
    // The network start's cover: one centred status line over black, no
    // menu behind it.
    std::string cover = first_shot(devices[0].folder, "cover");
    ASSERT_NE(cover, "");
    std::vector<std::string> lines = lines_of(read_text(devices[0].folder + "/" + cover + ".txt"));
    ASSERT_EQ(lines.size(), 1u) << read_text(devices[0].folder + "/" + cover + ".txt");
    EXPECT_TRUE(lines[0] == "112 112 1 1000003 STARTING" || lines[0].find(" 112 1 1000003 WAITING FOR ") != std::string::npos)
        << lines[0];
    keep(devices[0].folder, cover, "network_start_cover");
}

TEST_F(network_runs, four_devices_play_3000_frames_alike_through_loss_and_reordering)
{
    lockstep_game(*this, 4, "four");
}

TEST_F(network_runs, a_killed_member_is_waited_for_by_name_then_the_others_play_on_alike)
{
    run_plan plan;
    plan.devices = 3;
    plan.start_pass = 1000;
    plan.kill_device = 2;
    plan.waiting_shots_from = plan.start_pass + mark_after_start;
    plan.waiting_shots_to = plan.waiting_shots_from + 700;
    plan.wait_pass = plan.waiting_shots_to;
    plan.host_leaves = true;
    plan.end_after_wait = 500;
    ASSERT_NO_FATAL_FAILURE(start_all(plan, "killed", 10, true));
    for (int wait = 0; wait < 2400 && first_shot(devices[2].folder, "mark").empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_NE(first_shot(devices[2].folder, "mark"), "") << "the member reached the game";
    kill(devices[2].pid, SIGKILL);
    int killed_status = 0;
    waitpid(devices[2].pid, &killed_status, 0);
    devices[2].status = WIFSIGNALED(killed_status) ? 128 + WTERMSIG(killed_status) : 0;
    devices[2].err = read_text(devices[2].folder + "/err.txt");
    read_hashes(devices[2]);
    // The two go on in step long after the kill.
    size_t killed_at = devices[2].hashes.size();
    play_until_shared({0, 1}, killed_at + 1000, 300);
    wait_all(120);
    expect_clean_ends({0, 1});
    EXPECT_EQ(devices[2].status, 128 + SIGKILL);
    // Both the host and the other member named the silent device.
    for (int k : {0, 1}) {
        bool named = false;
        for (const std::string& name : folder_names(devices[size_t(k)].folder))
            if (!named && name.rfind("wait_", 0) == 0 && name.size() > 4 &&
                name.substr(name.size() - 4) == ".txt" &&
                read_text(devices[size_t(k)].folder + "/" + name).find(" WAITING FOR MEMBER2\n") !=
                    std::string::npos) {
                named = true;
                if (k == 1)
                    keep(devices[1].folder, name.substr(0, name.size() - 4), "waiting_for_a_killed_member");
            }
        EXPECT_TRUE(named) << devices[size_t(k)].folder;
    }
    EXPECT_GE(shared_frames({0, 1}), killed_at + 1000);
    for (int k : {0, 1})
        expect_own_files_back(k);
}

TEST_F(network_runs, host_without_a_usable_network_says_no_network_and_logs_why)
{
    if (!file_exists(unshare_program))
        GTEST_SKIP() << "no " << unshare_program << ": no namespace without a network";
    // A device with a name (MEMBER1's settings): MULTIPLAYER, HOST.
    script_writer w;
    w.heading = "# MULTIPLAYER, HOST, with no network\n";
    to_multiplayer_menu(w);
    w.press("key:Return", 30);
    w.at(w.pass, "shot after_host");
    w.at(w.pass + 10, "end");
    ASSERT_NO_FATAL_FAILURE(start_device(1, "no_network", w.text(), 0, false, true));
    wait_all(120);
    const device_run& d = devices[0];
    EXPECT_EQ(d.status, 0) << d.err;
    EXPECT_NE(d.err.find("MULTIPLAYER: HOST: the room cannot be opened: " + std::string(std::strerror(ENETUNREACH)) +
                         "\n"),
              std::string::npos)
        << d.err;
    // Still the MULTIPLAYER menu, with the status line.
    std::vector<std::string> lines = lines_of(read_text(d.folder + "/after_host.txt"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "56 40 2 1000004 MULTIPLAYER"), lines.end())
        << testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "104 160 1 1000003 NO NETWORK"), lines.end())
        << testing::PrintToString(lines);
}

TEST_F(network_runs, a_poke_on_one_device_is_out_of_step_on_every_device)
{
    run_plan plan;
    plan.devices = 2;
    plan.start_pass = 600;
    plan.poke_device = 1;
    plan.wait_pass = plan.start_pass + poke_after_start + 200;
    ASSERT_NO_FATAL_FAILURE(start_all(plan, "poke", 0, false));
    const char* out_of_step = "MULTIPLAYER: the game is over: OUT OF STEP\n";
    EXPECT_TRUE(play_until(
        [&] {
            for (int k : {0, 1})
                if (read_text(devices[size_t(k)].folder + "/err.txt").find(out_of_step) == std::string::npos)
                    return false;
            return true;
        },
        300))
        << "the game did not end OUT OF STEP on both devices in 300 seconds";
    wait_all(120);
    expect_clean_ends({0, 1});
    for (int k : {0, 1}) {
        const device_run& d = devices[size_t(k)];
        EXPECT_NE(d.err.find(out_of_step), std::string::npos) << d.err;
        expect_own_files_back(k);
    }
    // Step for step until the poke; the game ended soon after it.
    size_t shared = shared_frames({0, 1});
    EXPECT_GT(shared, 800u);
    EXPECT_LT(shared, size_t(poke_after_start + 100));
}

} // namespace
