// Writes sound/ym2151_tables.h, the YM2151 model's logarithmic sine and power
// tables, to standard output:
//     sine(i)  = round(-log2(sin((2i + 1) x pi / 1024)) x 256), i = 0-255
//     power(i) = round((2^((255 - i) / 256) - 1) x 1024),        i = 0-255
// The model keeps the printed values as constants, so its output does not
// depend on how a C library rounds sin, log2 or pow. The kept values are part
// of the sound hashes: never replace them with a run that prints others.
//
// Run from the project folder:
//     g++ -std=c++20 -O2 -o /tmp/generate_ym2151_tables tools/ym2151_tables/generate_ym2151_tables.cpp
//     /tmp/generate_ym2151_tables > sound/ym2151_tables.h
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

namespace {

void print_table(const char* name, const char* comment, const uint16_t (&table)[256])
{
    std::printf("// %s\ninline constexpr uint16_t %s[256] = {\n", comment, name);
    for (int i = 0; i < 256; i += 16) {
        std::printf("   ");
        for (int k = i; k < i + 16; ++k)
            std::printf(" %u,", unsigned(table[k]));
        std::printf("\n");
    }
    std::printf("};\n");
}

} // namespace

int main()
{
    uint16_t sine[256];
    uint16_t power[256];
    for (int i = 0; i < 256; ++i) {
        double s = std::sin((2 * i + 1) * std::numbers::pi / 1024.0);
        sine[i] = uint16_t(std::lround(-std::log2(s) * 256.0));
        power[i] = uint16_t(std::lround((std::pow(2.0, (255 - i) / 256.0) - 1.0) * 1024.0));
    }
    std::printf("// The YM2151 model's logarithmic sine and power tables, written by\n"
                "// tools/ym2151_tables/generate_ym2151_tables.cpp (the formulas are there).\n"
                "// These values are part of the sound hashes: do not edit them.\n"
                "#pragma once\n\n#include <cstdint>\n\n");
    print_table("ym2151_sine_table",
                "A quarter of a sine wave as attenuation, in 1/256 of a halving, by the\n"
                "// phase's low 8 bits.",
                sine);
    std::printf("\n");
    print_table("ym2151_power_table",
                "The fraction of a halving back to amplitude: (2^((255 - i) / 256) - 1) in\n"
                "// 1/1024.",
                power);
    return 0;
}
