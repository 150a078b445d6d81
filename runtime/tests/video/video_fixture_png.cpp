// video_fixture_png: writes the pictures of the renderer's fixture cases as
// PNG files so that a person can look at them.
//
//   video_fixture_png OUTPUT_FOLDER [FIXTURE ...]
//   video_fixture_png --list
//
// With no fixture names every fixture of the table is written. A fixture whose
// last frame was wider than 288 columns is written twice: NAME.png (the
// 288-column frame) and NAME-wide.png (the wide picture).
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/src/video/renderer.h"
#include "runtime/tests/video/png_writer.h"
#include "runtime/tests/video/video_fixtures.h"

int main(int argc, char** argv)
{
    using namespace video_fixtures;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [FIXTURE ...] | --list\n", argv[0]);
        return 2;
    }
    if (std::string(argv[1]) == "--list") {
        for (const video_fixture& f : fixture_table())
            std::printf("%-40s %s\n", f.name.c_str(), f.story.c_str());
        return 0;
    }
    const std::string folder = argv[1];
    std::vector<const video_fixture*> chosen;
    for (int i = 2; i < argc; ++i) {
        const video_fixture* f = find_fixture(argv[i]);
        if (!f) {
            std::fprintf(stderr, "no fixture named %s (see --list)\n", argv[i]);
            return 2;
        }
        chosen.push_back(f);
    }
    if (chosen.empty())
        for (const video_fixture& f : fixture_table())
            chosen.push_back(&f);

    std::vector<uint32_t> frame(frame_pixel_count);
    for (const video_fixture* f : chosen) {
        render_fixture(*f, frame.data());
        std::string path = folder + "/" + f->name + ".png";
        std::string error = write_png(path, frame.data(), frame_width, frame_height, frame_width);
        if (error.empty()) {
            wide_picture_view wide = get_wide_picture();
            if (wide.width > frame_width) {
                path = folder + "/" + f->name + "-wide.png";
                error = write_png(path, wide.pixels, wide.width, frame_height, wide_picture_stride);
            }
        }
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
