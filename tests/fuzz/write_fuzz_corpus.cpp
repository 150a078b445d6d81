// Writes the starting corpus of every fuzz target into a folder, one folder a
// target: valid files made by the system's own writers (the pack, the assets
// folder, the controls file, the EEPROM file) and by the real tools the tests
// use (Info-ZIP's zip, 7-Zip's 7zz, SDL's BMP writer).
//   write_fuzz_corpus FOLDER
#include "assets/assets_pack.h"
#include "assets/rom_set.h"
#include "assets/tests/forged_rom_set.h"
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
// way of storing them), and the whole set.
void write_archives()
{
    std::string work = make_test_folder("corpus");
    write_loose_rows(work);
    std::string small = std::string(" '") + rom_rows[4].name + "' '" + rom_rows[10].name + "'";
    std::string zip = target_folder("zip_strict");
    std::string cd = "cd '" + work + "' && ";
    shell(cd + "zip -q -9 '" + zip + "/small.zip'" + small);
    shell(cd + "zip -q -0 '" + zip + "/stored.zip'" + small);
    shell(cd + "zip -q -9 '" + zip + "/whole.zip' q17*");
    shell(cd + "echo 'a comment' | zip -q -z '" + zip + "/small.zip' >/dev/null");
    shell("mkdir -p '" + out + "/zip_lenient' && cp '" + zip + "'/*.zip '" + out + "/zip_lenient/'");
    std::string seven = target_folder("7z");
    shell(cd + "7zz a -bd -bso0 -t7z '" + seven + "/small.7z'" + small);
    shell(cd + "7zz a -bd -bso0 -t7z -m0=LZMA '" + seven + "/lzma.7z'" + small);
    shell(cd + "7zz a -bd -bso0 -t7z -m0=PPMd '" + seven + "/ppmd.7z'" + small);
    shell(cd + "7zz a -bd -bso0 -t7z '" + seven + "/whole.7z' q17*");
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
    return failures ? 1 : 0;
}
