#pragma once

// Helpers of the PDF tests: a written file's objects and streams read back,
// its structure checked, and external tools (qpdf, poppler's) asked what they
// make of it.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include "render/juce_graphics_lean.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::render::test {

// Standard output and error of a shell command.
inline std::string runTool(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
        ::pclose(pipe);
    }
    return output;
}

// A missing tool fails the test with a message instead of skipping it.
inline void requireTools(std::initializer_list<const char*> tools) {
    for (const char* tool : tools)
        ASSERT_EQ(std::system((std::string("command -v ") + tool + " > /dev/null").c_str()), 0)
            << tool << " is missing: run tools/deps.sh (it installs qpdf and poppler-utils)";
}

inline std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A page's content after its first line, the page transform.
inline std::string afterPageTransform(const std::string& content) { return content.substr(content.find('\n') + 1); }

inline std::string inflateZlib(std::string_view data) {
    juce::MemoryInputStream source(data.data(), data.size(), false);
    juce::GZIPDecompressorInputStream inflater(&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryOutputStream out;
    out.writeFromInputStream(inflater, -1);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

// RunLengthDecode: a count byte below 128 copies that many plus one bytes,
// above 128 repeats the next byte 257 minus it times, 128 ends the data.
inline std::string runLengthDecode(std::string_view data) {
    std::string out;
    std::size_t at = 0;
    while (at < data.size()) {
        const auto count = static_cast<unsigned char>(data[at++]);
        if (count == 128) break;
        if (count < 128) {
            out.append(data.substr(at, count + 1u));
            at += count + 1u;
        } else if (at < data.size()) {
            out.append(257u - count, data[at++]);
        }
    }
    return out;
}

// The body of object `number` of a serialised file, between "n 0 obj\n" and "\nendobj".
inline std::string objectBody(const std::string& file, int number) {
    const std::string head = "\n" + std::to_string(number) + " 0 obj\n";
    const std::size_t start = file.find(head);
    if (start == std::string::npos) return {};
    const std::size_t bodyStart = start + head.size();
    return file.substr(bodyStart, file.find("\nendobj\n", bodyStart) - bodyStart);
}

// The stored data of a stream body.
inline std::string streamData(const std::string& body) {
    const std::size_t start = body.find(">>\nstream\n");
    if (start == std::string::npos) return {};
    const std::size_t dataStart = start + 10;
    return body.substr(dataStart, body.rfind("\nendstream") - dataStart);
}

// A stream's data as its text, inflated when it carries the Flate filter and
// then run-length decoded when it also carries that filter.
inline std::string streamText(const std::string& body) {
    std::string data = streamData(body);
    if (body.find("/FlateDecode") != std::string::npos) data = inflateZlib(data);
    return body.find("/RunLengthDecode") != std::string::npos ? runLengthDecode(data) : data;
}

// The identifier the trailer must carry: two 64-bit hashes of every byte before it.
inline std::string expectedIdentifier(std::string_view bytes) {
    std::uint64_t first = 0x14650FB0739D0383ULL;
    std::uint64_t second = 0x100000001B3ULL;
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        first = (first ^ b) * 0x100000001B3ULL;
        second = (second ^ b) * 0x14650FB0739D0383ULL + 7;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%016llX%016llX", static_cast<unsigned long long>(first),
                  static_cast<unsigned long long>(second));
    return text;
}

// Cross references, startxref, /ID and the compression rule of every stream.
// Deflate with a 32 KB window and no preset dictionary, at any level.
inline void expectZlibHeader(std::string_view data, int object) {
    ASSERT_GE(data.size(), 2u) << "object " << object;
    const auto method = static_cast<unsigned char>(data[0]);
    const auto flags = static_cast<unsigned char>(data[1]);
    EXPECT_EQ(method, 0x78) << "object " << object;
    EXPECT_EQ((method * 256 + flags) % 31, 0) << "object " << object;
    EXPECT_EQ(flags & 0x20, 0) << "object " << object;
}

inline void expectSoundStructure(const std::string& file) {
    const std::size_t xref = file.rfind("\nxref\n") + 1;
    ASSERT_NE(xref, std::string::npos);
    EXPECT_EQ(std::stoull(file.substr(file.rfind("startxref\n") + 10)), xref);
    const int count = std::stoi(file.substr(xref + 7)) - 1;
    const std::size_t rows = file.find('\n', xref + 5) + 1 + 20;
    for (int n = 1; n <= count; ++n) {
        const std::size_t offset = std::stoull(file.substr(rows + static_cast<std::size_t>(n - 1) * 20, 10));
        const std::string head = std::to_string(n) + " 0 obj\n";
        EXPECT_EQ(file.compare(offset, head.size(), head), 0) << "object " << n;

        const std::string body = objectBody(file, n);
        if (body.find(">>\nstream\n") == std::string::npos) continue;
        const std::string data = streamData(body);
        if (body.find("/DCTDecode") != std::string::npos) continue;
        if (data.size() > 32 || body.find("/FlateDecode") != std::string::npos) {
            EXPECT_TRUE(body.find("/Filter /FlateDecode") != std::string::npos ||
                        body.find("/Filter [/FlateDecode /RunLengthDecode]") != std::string::npos)
                << "object " << n;
            expectZlibHeader(data, n);
            EXPECT_GT(streamText(body).size(), 32u) << "object " << n;
        } else {
            EXPECT_EQ(body.find("/Filter"), std::string::npos) << "object " << n;
        }
    }
    const std::size_t trailer = file.rfind("trailer\n");
    const std::string id = expectedIdentifier(std::string_view(file).substr(0, trailer));
    EXPECT_NE(file.find("/ID [<" + id + "> <" + id + ">]", trailer), std::string::npos);
}

// "page width height object" of every image pdfimages lists, in order.
inline std::vector<std::string> pdfImageRows(const std::filesystem::path& pdf) {
    std::istringstream lines(runTool("pdfimages -list '" + pdf.string() + "'"));
    std::vector<std::string> rows;
    std::string line;
    for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
    }
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string page, number, type, width, height, colour, components, bits, encoding, interpolate, object;
        fields >> page >> number >> type >> width >> height >> colour >> components >> bits >> encoding >>
            interpolate >> object;
        if (type == "image") rows.push_back(page + " " + width + " " + height + " " + object);
    }
    return rows;
}

// Whether the i-th image that pdfimages writes into the directory holds the colour.
inline bool pdfImageHolds(const std::filesystem::path& pdf, const std::filesystem::path& directory, int index,
                          juce::Colour colour) {
    runTool("pdfimages -png '" + pdf.string() + "' '" + (directory / "img").string() + "'");
    char name[32];
    std::snprintf(name, sizeof name, "img-%03d.png", index);
    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File((directory / name).string()));
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            if (image.getPixelAt(x, y).withAlpha(1.0f) == colour) return true;
        }
    }
    return false;
}

}  // namespace lumicel::render::test
