/*
 * Finds a native document's name and modification stamp, from the start of its text where
 * possible. peekNativeInfo tells gzip from plain by the first two bytes, takes the first 8192
 * bytes of decoded text and scans them for both keys as raw text, without following nesting. When
 * a key yields no string there, the whole file is decoded and parsed, and what is still absent
 * comes from the file's path or last write time. Failures travel as message texts in the variant's
 * second alternative.
 */
#include "io/native_info.h"

#include <juce_core/juce_core.h>

#include <array>
#include <chrono>
#include <memory>
#include <system_error>

#include "core/json.h"
#include "core/paths.h"
#include "io/gzip.h"
#include "io/native_file.h"
#include "io/native_json_error.h"
#include "io/native_save.h"
#include "io/paths.h"

namespace lumicel::io {
namespace {

// Counted in decoded bytes, so for a gzip file it limits the inflated text, not the bytes read
// from disk.
constexpr std::size_t kHeadSize = 8192;

using InfoResult = std::variant<NativeInfo, std::string>;

InfoResult failure(std::string message) { return InfoResult(std::in_place_index<1>, std::move(message)); }

bool isBlank(char c) { return (c >= 9 && c <= 13) || c == ' '; }

std::size_t skipBlanks(std::string_view text, std::size_t position) {
    while (position < text.size() && isBlank(text[position])) ++position;
    return position;
}

// The string value after the key occurrence that ends at `position`.
std::optional<std::string> stringValueAt(std::string_view text, std::size_t position) {
    position = skipBlanks(text, position);
    if (position >= text.size() || text[position] != ':') return std::nullopt;
    position = skipBlanks(text, position + 1);
    if (position >= text.size() || text[position] != '"') return std::nullopt;
    const std::size_t open = position;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string.
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (text[i] != '"') continue;
        // The slice keeps both quotes and is thus a JSON document of its own, so the parser
        // decodes the escapes. A bad escape gives no value, and findStringMember goes on to the
        // next occurrence.
        auto parsed = core::Json::parse(text.substr(open, i - open + 1));
        const auto* value = std::get_if<core::Json>(&parsed);
        if (value && value->isString()) return value->asString();
        return std::nullopt;
    }
    return std::nullopt;
}

std::string readHead(juce::InputStream& source) {
    std::string head(kHeadSize, '\0');
    std::size_t filled = 0;
    while (filled < head.size()) {
        const int got = source.read(head.data() + filled, static_cast<int>(head.size() - filled));
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    head.resize(filled);
    return head;
}

// Fills the members still missing from the whole decoded document.
std::optional<std::string> fillFromWholeFile(const std::filesystem::path& path, std::optional<std::string>& name,
                                             std::optional<std::string>& modifiedAt) {
    auto bytes = readFileBytes(path);
    if (bytes.index() == 1) return std::get<1>(bytes);
    auto text = decodeNativeBytes(std::get<0>(bytes));
    if (text.index() == 1) return std::get<1>(text);
    auto parsed = core::Json::parse(std::get<0>(text));
    if (auto* message = std::get_if<std::string>(&parsed))
        return std::string(kInvalidWorkbookPrefix) + nativeJsonFailure(*message);
    const core::Json& root = std::get<core::Json>(parsed);
    if (!root.isObject()) return std::string(kInvalidWorkbookPrefix) + "El libro no es un objeto JSON";
    // A value found in the head is kept; one that is not a string here stays unset for the
    // caller's default.
    if (!name && root.get("name").isString()) name = root.get("name").asString();
    if (!modifiedAt && root.get("modifiedAt").isString()) modifiedAt = root.get("modifiedAt").asString();
    return std::nullopt;
}

std::string lastWriteText(const std::filesystem::path& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) return nowUtcText();
    // File times run on a clock of their own, so the file's age is carried over to the system
    // clock: written 10 s before the file clock's now becomes the system's now less 10 s.
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        written - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
    return formatUtcTime(system);
}

}  // namespace

std::optional<std::string> findStringMember(std::string_view text, std::string_view key) {
    const std::string needle = "\"" + std::string(key) + "\"";
    // An occurrence without a string value is passed over: in {"title": "name", "name": "x"} the
    // first hit is followed by a comma, the second gives x.
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1))
        if (std::optional<std::string> value = stringValueAt(text, at + needle.size())) return value;
    return std::nullopt;
}

std::variant<NativeInfo, std::string> peekNativeInfo(const std::filesystem::path& path) {
    juce::FileInputStream file(toJuceFile(path));
    if (!file.openedOk()) return failure(readErrorText(path));

    std::array<char, 2> signature{};
    const int got = file.read(signature.data(), static_cast<int>(signature.size()));
    NativeInfo info;
    info.compressed = isGzip(std::string_view(signature.data(), got > 0 ? static_cast<std::size_t>(got) : 0)) ? 1 : 0;
    // The signature took two bytes, and both branches below need the file from its start.
    if (!file.setPosition(0)) return failure(readErrorText(path));

    std::string head;
    if (info.compressed) {
        // The false keeps ownership here, as file is a local object the inflater must not delete;
        // -1 says the inflated length is unknown.
        juce::GZIPDecompressorInputStream inflater(&file, false, juce::GZIPDecompressorInputStream::gzipFormat, -1);
        head = readHead(inflater);
    } else {
        head = readHead(file);
    }
    // The inflater drops what it inflated in a read that ends in a data error,
    // so a small damaged file looks empty: only the whole file can tell.
    if (head.empty() && info.compressed) {
        auto bytes = readFileBytes(path);
        if (bytes.index() == 1) return failure(std::move(std::get<1>(bytes)));
        auto text = decodeNativeBytes(std::get<0>(bytes));
        if (text.index() == 1) return failure(std::move(std::get<1>(text)));
        head = std::get<0>(text).substr(0, kHeadSize);
    }
    if (head.empty()) return failure(std::string(kEmptyFileMessage));

    std::optional<std::string> name = findStringMember(head, "name");
    std::optional<std::string> modifiedAt = findStringMember(head, "modifiedAt");
    // One missing member is enough to read everything, and a failure there fails the peek even if
    // the other was found. With both in the head, the rest of the file is not looked at.
    if (!name || !modifiedAt)
        if (std::optional<std::string> message = fillFromWholeFile(path, name, modifiedAt))
            return failure(std::move(*message));

    info.name = name ? std::move(*name) : core::pathToUtf8(path.stem()) + ".xlsx";
    info.modifiedAt = modifiedAt ? std::move(*modifiedAt) : lastWriteText(path);
    return InfoResult(std::in_place_index<0>, std::move(info));
}

}  // namespace lumicel::io
