/*
 * Runs a short Python script through a pipe and parses its text into a DecodedPng, so that a test
 * can compare single pixels. Bytes held in memory go to a scratch file first, since the script
 * opens its input by name. An unopened pipe, an unreadable header line or a wrong pixel count
 * gives a default DecodedPng with zero sizes and no pixels.
 */
#pragma once

// Decodes PNG files with an independent decoder (python3-png) for the tests.

#include "io/test_files.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace lumicel::render::testing {

struct DecodedPng {
    int width = 0;
    int height = 0;
    int planes = 0;
    bool alpha = true;
    int bitDepth = 0;
    std::vector<std::uint32_t> pixels;  // 0xffRRGGBB, row by row

    // Needs 0 <= x < width and 0 <= y < height. With width 5, pixel (4, 2) is element 2 * 5 + 4 =
    // 14.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Debian's interpreter, where python3-png installs its module.
inline DecodedPng decodePngFile(const std::filesystem::path& file) {
    // asRGB8() converts the rows, so a second reader takes planes, alpha and bit depth from the
    // file's own header.
    const std::string script =
        "import png,sys\n"
        "w,h,rows,info=png.Reader(filename=sys.argv[1]).asRGB8()\n"
        "r=png.Reader(filename=sys.argv[1]); r.preamble()\n"
        "print(w,h,r.planes,int(r.alpha),r.bitdepth)\n"
        "for row in rows:\n"
        " row=list(row)\n"
        " print(' '.join('%02x%02x%02x'%(row[i],row[i+1],row[i+2]) for i in range(0,len(row),3)))\n";
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + file.string() + "' 2>&1";
    DecodedPng png;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return png;
    std::string output;
    char buffer[65536];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    ::pclose(pipe);
    std::istringstream in(output);
    int alpha = 1;
    // Python's error text arrives here too because of 2>&1; a traceback does not start with a
    // number, so the extraction fails.
    if (!(in >> png.width >> png.height >> png.planes >> alpha >> png.bitDepth)) return DecodedPng{};
    png.alpha = alpha != 0;
    std::string hex;
    while (in >> hex) png.pixels.push_back(0xff000000u | static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
    // Output that stops early is rejected here: a 5 by 3 image must yield 15 values.
    if (png.pixels.size() != static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height))
        return DecodedPng{};
    return png;
}

inline DecodedPng decodePngBytes(const juce::MemoryBlock& bytes) {
    const io::testsupport::ScratchDir dir;
    const auto file = dir.write("image.png", {static_cast<const char*>(bytes.getData()), bytes.getSize()});
    return decodePngFile(file);
}

}  // namespace lumicel::render::testing
