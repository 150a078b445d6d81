// Writes the starting corpus of every fuzz target into a folder, one folder a
// target: valid files made by the system's own writers (the pack, the assets
// folder, the controls file, the EEPROM file, the settings file), datagrams
// from the network tests' builders, and files from the real tools the tests
// use (Info-ZIP's zip, 7-Zip's 7zz, SDL's BMP writer).
//   write_fuzz_corpus FOLDER
#include "assets/assets_pack.h"
#include "assets/rom_set.h"
#include "assets/tests/forged_rom_set.h"
#include "extended/host/settings.h"
#include "extended/netplay/fuzz/netplay_fuzz_input.h"
#include "tests/support/test_files.h"
#include "runtime/src/host/eeprom_file.h"
#include "runtime/src/host/host_input.h"
#include "tests/fuzz/fuzz_support.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string out;
int failures = 0;

void fail(const std::string& what)
{
    std::fprintf(stderr, "write_fuzz_corpus: %s\n", what.c_str());
    ++failures;
}

std::string target_folder(const char* target)
{
    std::string folder = out + "/" + target;
    if (run_shell("mkdir -p '" + folder + "'") != 0)
        fail("cannot make " + folder);
    return folder;
}

void write_text(const std::string& path, const std::string& text)
{
    write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void shell(const std::string& command)
{
    if (run_shell(command) != 0)
        fail("failed: " + command);
}

// Zip and 7z archives of the forged set: the two small files alone (each
// way of storing them), the smallest file alone (128 bytes, each way) and a
// file of no row. The archives of the whole set inflate about 5 MB each,
// which takes seconds in a fuzz build: they go into large/TARGET, which a
// short run leaves out (it would spend most of its time loading them).
void write_archives()
{
    std::string work = make_test_folder("corpus");
    write_loose_rows(work);
    write_text(work + "/readme.txt", "not a file of the set\n");
    std::string small = std::string(" '") + rom_rows[4].name + "' '" + rom_rows[10].name + "'";
    std::string tiny = std::string(" '") + rom_rows[10].name + "'";
    std::string zip = target_folder("zip_strict");
    std::string large_zip = target_folder("large/zip_strict");
    std::string cd = "cd '" + work + "' && ";
    shell(cd + "zip -q -9 '" + zip + "/small.zip'" + small);
    shell(cd + "zip -q -0 '" + zip + "/stored.zip'" + small);
    shell(cd + "zip -q -9 '" + large_zip + "/whole.zip' q17*");
    shell(cd + "echo 'a comment' | zip -q -z '" + zip + "/small.zip' >/dev/null");
    shell(cd + "zip -q -9 '" + zip + "/tiny.zip'" + tiny);
    shell(cd + "zip -q -0 '" + zip + "/tiny_stored.zip'" + tiny);
    shell(cd + "zip -q -9 '" + zip + "/other.zip' readme.txt");
    shell("cp '" + zip + "'/*.zip '" + target_folder("zip_lenient") + "/'");
    shell("cp '" + large_zip + "'/*.zip '" + target_folder("large/zip_lenient") + "/'");
    std::string seven = target_folder("7z");
    shell(cd + "7zz a -bd -bso0 -t7z '" + seven + "/small.7z'" + small);
    shell(cd + "7zz a -bd -bso0 -t7z -m0=LZMA '" + seven + "/lzma.7z'" + small);
    shell(cd + "7zz a -bd -bso0 -t7z -m0=PPMd '" + seven + "/ppmd.7z'" + small);
    shell(cd + "7zz a -bd -bso0 -t7z '" + target_folder("large/7z") + "/whole.7z' q17*");
    shell(cd + "7zz a -bd -bso0 -t7z '" + seven + "/tiny.7z'" + tiny);
    remove_folder(work);
}

// Packs of the small layout from the pack writer's image builder.
const uint8_t* span_bytes(const void* context, int region, uint32_t, const assets_span& span)
{
    const uint8_t* const* images = static_cast<const uint8_t* const*>(context);
    return images[region] + span.start;
}

void write_packs()
{
    std::string folder = target_folder("pack");
    uint8_t whole[64], pieces[32];
    for (int filled = 0; filled < 2; ++filled) {
        for (size_t i = 0; i < sizeof whole; ++i)
            whole[i] = uint8_t(filled ? i * 7 + 1 : 0);
        for (size_t i = 0; i < sizeof pieces; ++i)
            pieces[i] = uint8_t(filled ? 0xA0 + i : 0);
        const uint8_t* images[2] = {whole, pieces};
        size_t size = 0;
        char message[512];
        uint8_t* pack = build_pack_image(small_pack_spec, span_bytes, images, &size, message, sizeof message);
        if (!pack) {
            fail(message);
            continue;
        }
        write_file(folder + "/pack" + std::to_string(filled) + ".assets", std::vector<uint8_t>(pack, pack + size));
        std::free(pack);
    }
}

void write_host_files()
{
    // The controls file: the defaults, as the program writes them when there is none.
    std::string controls = target_folder("controls") + "/controls.ini";
    read_controls_file(controls.c_str());
    write_text(target_folder("controls") + "/pads.ini",
               "version = 1\n[player 1]\nshoot = Z, X | a, rightshoulder\n[player 2]\n  left = Left | dpleft\n"
               "; comment\n[player 9]\nshoot = Q\n");

    std::string eeprom = target_folder("eeprom_file") + "/dustmoor.nv";
    load_eeprom_file(eeprom.c_str());
    for (uint32_t i = 0; i < eeprom_size; ++i)
        board.eeprom_image[i] = uint8_t(i * 3);
    save_eeprom_file();

    write_text(target_folder("input_script") + "/all.script",
               "# every action\n10 press coin1\n+2 press shoot1 5\n20 hold left2\n+30 release left2\n"
               "40 poke 5C0601 80\n40 poke 0x5C0605 0\n3199 end\n");
    write_text(target_folder("input_script") + "/end.script", "3199 end\n");

    write_text(target_folder("gamecontrollerdb") + "/gamecontrollerdb.txt",
               "# Game controller mappings\n"
               "030000005e0400008e02000014010000,X360 Controller,a:b0,b:b1,x:b2,y:b3,platform:Linux,\r\n"
               "030000005e0400008e02000000000000,X360 Controller,a:b0,b:b1,platform:Windows,\n"
               "\n"
               "03000000de280000ff11000001000000,Steam Pad,a:b0,b:b1,\n");
}

// BMP pictures of a font-sized grid from SDL's writer: 8-bit with a palette,
// 24-bit and 32-bit.
void write_pictures()
{
    std::string folder = target_folder("bmp");
    const struct {
        int depth;
        Uint32 format;
        const char* name;
    } kinds[] = {
        {8, SDL_PIXELFORMAT_INDEX8, "font8.bmp"},
        {24, SDL_PIXELFORMAT_RGB24, "font24.bmp"},
        {32, SDL_PIXELFORMAT_ARGB8888, "font32.bmp"},
    };
    for (const auto& kind : kinds) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 48, 32, kind.depth, kind.format);
        if (!surface) {
            fail(SDL_GetError());
            continue;
        }
        if (surface->format->palette) {
            SDL_Color colours[2] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
            SDL_SetPaletteColors(surface->format->palette, colours, 0, 2);
        }
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        for (int glyph = 0; glyph < 6; ++glyph) {
            SDL_Rect stroke = {(glyph % 3) * 16 + 2, (glyph / 3) * 16 + 2, 2 + glyph, 10};
            SDL_FillRect(surface, &stroke, SDL_MapRGB(surface->format, 255, 255, 255));
        }
        if (SDL_SaveBMP(surface, (folder + "/" + kind.name).c_str()) != 0)
            fail(SDL_GetError());
        SDL_FreeSurface(surface);
    }
}

// Each text file of the forged set's assets folder, behind the byte that
// chooses it.
void write_folder_texts()
{
    std::string folder = target_folder("folder_text");
    std::string assets = make_test_folder("corpus") + "/assets";
    if (const char* failure = write_forged_assets_folder(assets)) {
        fail(failure);
        return;
    }
    std::vector<std::string> names = folder_text_files(assets);
    for (size_t k = 0; k < names.size(); ++k) {
        std::vector<uint8_t> bytes = read_file(assets + "/" + names[k]);
        bytes.insert(bytes.begin(), uint8_t(k));
        write_file(folder + "/" + std::to_string(k) + ".txt", bytes);
    }
    remove_folder(assets.substr(0, assets.size() - std::strlen("/assets")));
}

// The settings file as the program writes it: the defaults, and a file by
// hand (comments, CRLF line ends, an unknown key, values out of range and
// every setting off its default) as the program reads and writes it back.
void write_settings_files()
{
    std::string folder = target_folder("settings");
    settings = default_settings;
    read_settings_file((folder + "/defaults.ini").c_str());
    write_settings_file();
    write_text(folder + "/by_hand.ini",
               "# by hand\r\n; another comment\r\nwindow_scale=9\r\nwindow_scale=5\r\nfull_screen=1\r\n"
               "pixels=crt\r\nwide=20:9\r\ninteger_scale=1\r\nvsync=0\r\nfps=1\r\nscreen=flipped\r\n"
               "volume=-1\r\nvolume=9\r\ndemo_sound=1\r\nsound=mono\r\ndifficulty=8\r\nlives=9\r\n"
               "continues=unlimited\r\nvelkor_code=1\r\nauto_shoot=24\r\ncoins=insert\r\n"
               "menu_screen=scenery\r\nunknown=1\r\nname=LONGER THAN TEN\r\n");
    read_settings_file((folder + "/by_hand.ini").c_str());
    read_settings_file((folder + "/rewritten.ini").c_str());
    write_settings_file();
    settings = default_settings;
}

// Datagrams each session takes, from the network tests' builders: one
// seed a session, its messages in an order that plays them (a join, a
// game's inputs and hashes, a start, a leave).
void write_netplay_seeds()
{
    std::string folder = target_folder("netplay");
    auto seed = [&](const char* name, netplay_fuzz_session session,
                    std::initializer_list<std::pair<uint8_t, byte_list>> records) {
        std::vector<uint8_t> input = {uint8_t(session)};
        for (const auto& [control, datagram] : records)
            append_fuzz_record(input, control, datagram);
        write_file(folder + "/" + name, input);
    };
    // The senders by their index in the control byte (bits 2-4).
    const uint8_t member_1 = 0 << 2, member_2 = 1 << 2, member_3 = 2 << 2, fake_host = 3 << 2, loopback = 4 << 2;
    const uint8_t host_socket = 2, browse_socket = 1;
    static netplay_session host{};
    host.own_id = fuzz_host_id;
    byte_list leave = header_bytes(msg_leave_notice, 0x101, fuzz_host_id);
    byte_list query = header_bytes(msg_room_query, 0x777, 0);
    seed("host_in_room", fuzz_host_in_room,
         {{uint8_t(member_3 | fuzz_tick_after), join_request_bytes(0x103, fuzz_host_id, 1, "THIRD")},
          {member_1, join_request_bytes(0x101, fuzz_host_id, 1, "GUEST1")},
          {uint8_t(loopback | host_socket), query},
          {uint8_t(member_1 | fuzz_tick_after), leave}});
    seed("host_playing", fuzz_host_playing,
         {{uint8_t(member_1 | fuzz_play_after | fuzz_tick_after), guest_inputs_bytes(&host, 1, 0, 0, 4, 2, 0x81)},
          {uint8_t(member_1 | fuzz_play_after | fuzz_tick_after),
           guest_inputs_bytes(&host, 1, 2, 4, 4, 2, 0x82, true, 0, 0x1234)},
          {uint8_t(member_2 | fuzz_play_after), guest_inputs_bytes(&host, 1, 0, 0, 8, 2, 0x83, false, 0, 0, 0x102)},
          {member_1, leave}});
    const std::initializer_list<std::pair<uint32_t, uint32_t>> room = {{fake_host_id, 1}, {fuzz_member_id, 1}};
    byte_list refused = header_bytes(msg_join_refused, fake_host_id, fake_host_id);
    add_u8(refused, 2);
    seed("member_joining", fuzz_member_joining,
         {{fake_host, refused}, {uint8_t(fake_host | fuzz_tick_after), member_list_bytes(nullptr, room)}});
    byte_list host_leave = header_bytes(msg_leave_notice, fake_host_id, fake_host_id);
    seed("member_in_room", fuzz_member_in_room,
         {{uint8_t(fake_host | fuzz_tick_after), member_list_bytes(nullptr, room)},
          {uint8_t(fake_host | fuzz_tick_after), game_start_bytes(1, room)},
          {fake_host, host_leave}});
    seed("member_playing", fuzz_member_playing,
         {{uint8_t(fake_host | fuzz_play_after | fuzz_tick_after), host_inputs_bytes(1, 0, 8, 0x81)},
          {uint8_t(fake_host | fuzz_play_after | fuzz_tick_after), host_inputs_bytes(1, 8, 16, 0x82, 0, 1)},
          {uint8_t(fake_host | fuzz_tick_after), host_inputs_bytes(1, 24, 4, 0x83, 1)},
          {fake_host, member_list_bytes(nullptr, room)}});
    byte_list announce = header_bytes(msg_room_announce, 0x60, 0x60);
    add_name(announce, "ROOM");
    add_u8(announce, 2);
    add_u8(announce, 2);
    add_u8(announce, 0);
    seed("browsing", fuzz_browsing,
         {{uint8_t(loopback | browse_socket | fuzz_tick_after), announce},
          {uint8_t(member_3 | browse_socket), announce}});
    auto game_data = [](uint32_t sender, uint32_t room_id, uint8_t game, uint32_t length) {
        byte_list b = header_bytes(msg_game_data, sender, room_id);
        add_u8(b, game);
        add_u8(b, 0);
        add_u16(b, length);
        for (uint32_t i = 0; i < length; ++i)
            add_u8(b, i * 5);
        return b;
    };
    seed("peer_host_playing", fuzz_peer_host_playing,
         {{uint8_t(member_1 | fuzz_tick_after), game_data(0x101, fuzz_host_id, 1, 0)},
          {uint8_t(member_1 | fuzz_tick_after), game_data(0x101, fuzz_host_id, 1, 40)},
          {member_1, leave}});
    seed("peer_member_playing", fuzz_peer_member_playing,
         {{uint8_t(fake_host | fuzz_tick_after), game_data(fake_host_id, fake_host_id, 1, 16)},
          {fake_host, game_start_bytes(1, room)},
          {uint8_t(fake_host | fuzz_tick_after), member_list_bytes(nullptr, room)},
          {fake_host, host_leave}});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fuzz_corpus FOLDER\n");
        return 2;
    }
    out = argv[1];
    for (const char* tool : {"zip", "7zz"})
        if (!tool_is_installed(tool))
            fail(std::string(tool) + " is not installed (bash tools/install_deps.sh)");
    write_archives();
    write_packs();
    write_host_files();
    write_pictures();
    write_folder_texts();
    write_settings_files();
    write_netplay_seeds();
    return failures ? 1 : 0;
}
