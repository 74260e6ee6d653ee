#pragma once

// Scratch files for the io tests: a fresh directory per test, removed after it.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::io::testsupport {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumicel-io-XXXXXX").string();
        root = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path path(std::string_view name) const { return root / name; }

    std::filesystem::path write(std::string_view name, std::string_view bytes) const {
        const std::filesystem::path file = path(name);
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    std::filesystem::path root;
};

// Bytes that do not compress, the same for the same seed.
inline std::string noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A compound file of 512-byte sectors: the FAT in sector 0 and one directory
// sector holding the root entry and an empty stream for each name (ASCII, at
// most three in all). Names in `nestedNames` stand in a storage "ObjectPool"
// of the root, as an embedded object's streams do.
inline std::string compoundFile(const std::vector<std::string>& streamNames,
                                const std::vector<std::string>& nestedNames = {}) {
    std::string bytes(512 * 3, '\0');
    const auto put16 = [&](std::size_t at, unsigned value) {
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
    };
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        put16(at, value & 0xFFFF);
        put16(at + 2, value >> 16);
    };
    bytes.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    put16(0x1C, 0xFFFE);
    put16(0x1E, 9);
    put16(0x20, 6);
    put32(0x2C, 1);
    put32(0x30, 1);
    put32(0x38, 0x1000);
    put32(0x3C, 0xFFFFFFFE);
    put32(0x44, 0xFFFFFFFE);
    for (std::size_t i = 0; i < 109; ++i) put32(0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    for (std::size_t i = 0; i < 128; ++i) put32(512 + 4 * i, i == 0 ? 0xFFFFFFFD : i == 1 ? 0xFFFFFFFE : 0xFFFFFFFF);
    constexpr std::uint32_t none = 0xFFFFFFFF;
    // Each entry's siblings are chained through the right link; a storage's
    // child is its first entry.
    struct Entry {
        std::string name;
        unsigned type;
        std::uint32_t right;
        std::uint32_t child;
    };
    std::vector<Entry> entries = {{"Root Entry", 5, none, streamNames.empty() && nestedNames.empty() ? none : 1}};
    const auto chain = [&](const std::vector<std::string>& names, unsigned type) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto next = static_cast<std::uint32_t>(entries.size() + 1);
            entries.push_back({names[i], type, i + 1 < names.size() ? next : none, none});
        }
    };
    chain(streamNames, 2);
    if (!nestedNames.empty()) {
        if (!streamNames.empty()) entries.back().right = static_cast<std::uint32_t>(entries.size());
        entries.push_back({"ObjectPool", 1, none, static_cast<std::uint32_t>(entries.size() + 1)});
        chain(nestedNames, 2);
    }
    for (std::size_t e = 0; e < entries.size() && e < 4; ++e) {
        const std::size_t at = 1024 + 128 * e;
        const Entry& entry = entries[e];
        for (std::size_t i = 0; i < entry.name.size(); ++i) put16(at + 2 * i, static_cast<unsigned char>(entry.name[i]));
        put16(at + 64, static_cast<unsigned>(2 * (entry.name.size() + 1)));
        bytes[at + 66] = static_cast<char>(entry.type);
        put32(at + 0x44, none);
        put32(at + 0x48, entry.right);
        put32(at + 0x4C, entry.child);
    }
    return bytes;
}

}  // namespace lumicel::io::testsupport
