#include "runtime/tests/host/scene_last_boss_moves.h"

#include <stdexcept>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_last_boss.h"
#include "tests/support/boot_pack.h"

namespace {

constexpr uint32_t landing_patch = 0x029DF2; // columns, rows, then a word a metatile
constexpr uint32_t patch_columns = 16;
constexpr uint32_t metatile_attributes = 0x05E1DA; // 16 bytes a set, 4 cell rows of 4 from the top
constexpr uint32_t attribute_words = 0x05E9DA;     // a word for every attribute byte

// The floor's step: an unused attribute set whose top cell row is solid
// with result code 3 (a step's face), the rest solid; the stage's words of
// both attributes are the bytes themselves. It takes the floor's upper row
// in the patch's column 8, where the boss walks from x 352 to 383 and the
// riders, who stand beside it there, do not.
constexpr uint8_t step_face = 0x3B, solid = 0x38;
constexpr uint8_t set_floor_step = 0x77;
constexpr uint32_t floor_row = 0, step_column = 8;

constexpr int crouch_from = 15485, crouch_frames = 240;

void put_floor_step(synthetic_program& program)
{
    for (uint8_t attribute : {step_face, solid})
        if (program.image.at(attribute_words + 2 * attribute) != 0 ||
            program.image.at(attribute_words + 2 * attribute + 1) != attribute)
            throw std::logic_error("last boss moves: the floor step's attribute words are not the bytes");
    for (uint32_t k = 0; k < 16; ++k)
        if (program.image.at(metatile_attributes + 16 * set_floor_step + k) != 0)
            throw std::logic_error("last boss moves: the floor step's attribute set is taken");
    for (uint32_t k = 0; k < 16; ++k)
        put_bytes(program, metatile_attributes + 16 * set_floor_step + k, {k < 4 ? step_face : solid});
    put_word(program, landing_patch + 2 + 2 * (patch_columns * floor_row + step_column), uint16_t(set_floor_step << 9));
}

} // namespace

synthetic_program last_boss_moves_program()
{
    synthetic_program program = campaign_last_boss_fight_program();
    put_floor_step(program);
    return program;
}

std::string last_boss_moves_script(size_t frames)
{
    return campaign_last_boss_fight_script(frames, crouch_from, crouch_frames);
}

const char* write_last_boss_moves_pack(const char* path)
{
    return write_program_pack(path, last_boss_moves_program(), paint_attract_graphics);
}
