// The conversion of a forged ROM set (a folder, and a zip when Info-ZIP's zip
// is there) and inflate_raw's speed against zlib's on the same streams.
#include "assets/inflate.h"
#include "assets/rom_set_import.h"
#include "assets/tests/forged_rom_set.h"
#include "tests/support/test_files.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Compresses in one call: the output is sized by deflateBound for the whole input, so Z_FINISH can
// end the stream without a refill loop, and total_out then trims the unused tail.
std::vector<uint8_t> raw_deflate(const std::vector<uint8_t>& data, int level)
{
    z_stream stream = {};
    // Negative window bits ask zlib for a bare deflate stream with a 32 KB window and no zlib
    // header or checksum, the form inflate_raw is compared on.
    deflateInit2(&stream, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&stream, uLong(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The caller sizes out to the unpacked length beforehand. Only Z_STREAM_END counts as success, so
// a stream that is cut short or needs more room than out has gives false.
bool zlib_inflate(const std::vector<uint8_t>& packed, std::vector<uint8_t>& out)
{
    z_stream stream = {};
    inflateInit2(&stream, -15);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = uInt(packed.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

void compare_inflate(const char* what, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> packed = raw_deflate(data, 6);
    std::vector<uint8_t> out(data.size());
    const int rounds = 5;
    auto start = std::chrono::steady_clock::now();
    // In both loops the decoder call stands left of &&, so it still runs after a failed round. The
    // other way round, later rounds would be skipped and the mean over five would come out too
    // small.
    bool ours_ok = true;
    for (int i = 0; i < rounds; ++i)
        ours_ok = inflate_raw(packed.data(), packed.size(), out.data(), out.size()) && ours_ok;
    double ours = seconds_since(start) / rounds;
    start = std::chrono::steady_clock::now();
    bool zlib_ok = true;
    for (int i = 0; i < rounds; ++i)
        zlib_ok = zlib_inflate(packed, out) && zlib_ok;
    double zlib = seconds_since(start) / rounds;
    // The last figure is a ratio of mean times: 6 ms against zlib's 4 ms prints 1.5, so above 1
    // means slower than zlib.
    std::printf("inflate_raw, %s (%zu bytes from %zu): %.2f ms, zlib %.2f ms: %.1f times zlib's time%s\n", what,
                data.size(), packed.size(), ours * 1e3, zlib * 1e3, ours / zlib,
                ours_ok && zlib_ok ? "" : " (A DECODE FAILED)");
}

void time_conversion(const char* what, const std::string& set, const std::string& pack)
{
    char message[700];
    auto start = std::chrono::steady_clock::now();
    bool converted = convert_rom_set(set.c_str(), pack.c_str(), message, sizeof message);
    double time = seconds_since(start);
    std::printf("conversion of the forged set, %s: %.1f ms%s%s\n", what, time * 1e3, converted ? "" : " FAILED: ",
                converted ? "" : message);
}

} // namespace

int main()
{
    const forged_rom_set& set = forged_set();
    std::string folder = make_test_folder("benchmark");
    std::string loose = folder + "/loose";
    run_shell("mkdir '" + loose + "'");
    write_loose_rows(loose);
    std::string pack = folder + "/dustmoor.assets";
    std::fflush(stdout);
    time_conversion("a folder of loose files", loose, pack);
    // Zipping from inside the folder keeps its path out of the entry names, and writing the
    // archive one level up keeps it out of its own input. A missing tool just skips the case.
    if (tool_is_installed("zip") && run_shell("cd '" + loose + "' && zip -q -6 ../dustmoor.zip *") == 0)
        time_conversion("a deflated zip", folder + "/dustmoor.zip", pack);
    if (tool_is_installed("7zz") && run_shell("cd '" + loose + "' && 7zz a -bso0 -bsp0 -mx=1 ../dustmoor.7z . >/dev/null") == 0)
        time_conversion("a 7z archive (LZMA2)", folder + "/dustmoor.7z", pack);

    compare_inflate("the forged sample ROM", set.rows[9]);
    std::vector<uint8_t> text;
    // The fixed seed gives the same words and noise on every run, so timings can be compared
    // between builds.
    std::mt19937 generator(7);
    static const char* const words[] = {"dust ", "moor ", "rider ", "gallows ", "iron ", "brand ", "\n"};
    // The size is checked only between words, so the text can overshoot: at 1,999,999 bytes, the
    // eight-byte "gallows " ends it at 2,000,007.
    while (text.size() < 2000000) {
        const char* word = words[generator() % 7];
        while (*word)
            text.push_back(uint8_t(*word++));
    }
    compare_inflate("text-like words", text);
    // Random bytes barely compress, so this case times streams about as long as their output.
    std::vector<uint8_t> noise(1000000);
    for (uint8_t& b : noise)
        b = uint8_t(generator());
    compare_inflate("random bytes", noise);
    remove_folder(folder);
    return 0;
}
