/*
 * Works out a file's format from its extension and its first bytes, and answers what each format
 * can do from one constant table. detectFormat asks formatFromExtension and sniffFormat
 * independently and lets reconcileFormat settle a disagreement between them. The overload that
 * takes only a path first fetches the bytes with readFormatHead. The table is constant and nothing
 * else is kept between calls, so the functions can be called in any order.
 */
#include "io/file_format.h"

#include <cerrno>

#include "io/gzip.h"

#include <array>
#include <fstream>
#include <string>

namespace lumicel::io {
namespace {

// Row i must hold the format whose FormatId value is i + 1, because findFormat indexes by value
// instead of searching. Extensions are written in lower case, since formatFromExtension folds only
// the path's side. The three flags are canOpen, canSave and keepsWorkbook.
constexpr std::array<FileFormat, 6> kFormats{{
    {FormatId::Native, ".lumicel", "Libro de Lumicel", true, true, true},
    {FormatId::Json, ".json", "Libro de Lumicel en JSON", true, true, true},
    {FormatId::Xlsx, ".xlsx", "Libro de Excel", true, true, true},
    {FormatId::Csv, ".csv", "Texto delimitado por comas", true, true, false},
    {FormatId::Tsv, ".tsv", "Texto delimitado por tabulaciones", true, true, false},
    {FormatId::Xml, ".xml", "Datos XML", true, true, false},
}};

constexpr std::size_t kHeadSize = 4096;

bool isBlank(unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Tsv is never an answer here: tab-separated content sniffs as Csv, and only the extension tells
// the two apart.
FormatId formatOfDecidingByte(unsigned char c) {
    if (c == '{') return FormatId::Json;
    if (c == '<') return FormatId::Xml;
    return FormatId::Csv;
}

bool startsWith(std::string_view head, std::string_view prefix) {
    return head.size() >= prefix.size() && head.substr(0, prefix.size()) == prefix;
}

// Skipping zero bytes lets one loop serve both byte orders: "{" is 7B 00 in little-endian and 00
// 7B in big-endian, and both reach the 7B.
FormatId scanUtf16(std::string_view body) {
    for (unsigned char c : body) {
        if (c == 0 || isBlank(c)) continue;
        if (c > 0x20) return formatOfDecidingByte(c);
        return FormatId::Csv;
    }
    return FormatId::Unknown;
}

// A NUL anywhere makes the content undecidable, even after the deciding byte.
FormatId scanGeneral(std::string_view body) {
    FormatId decided = FormatId::Unknown;
    // The loop goes on after the decision because a later NUL must still cancel it: "abc\0def" is
    // Csv at the 'a' and ends as Unknown.
    for (unsigned char c : body) {
        if (c == 0) return FormatId::Unknown;
        if (decided == FormatId::Unknown && !isBlank(c)) decided = formatOfDecidingByte(c);
    }
    return decided;
}

std::string foldAsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::span<const FileFormat> fileFormats() { return kFormats; }

const FileFormat* findFormat(FormatId id) {
    const auto index = static_cast<int32_t>(id);
    // Unknown (0) and values cast from outside the enum stop here, so callers get null rather than
    // a row beyond the table.
    if (index < 1 || index > static_cast<int32_t>(kFormats.size())) return nullptr;
    return &kFormats[static_cast<std::size_t>(index - 1)];
}

std::string_view formatExtension(FormatId id) {
    const FileFormat* row = findFormat(id);
    return row ? row->extension : std::string_view{};
}

bool canOpen(FormatId id) {
    const FileFormat* row = findFormat(id);
    return row && row->canOpen;
}

bool canSave(FormatId id) {
    const FileFormat* row = findFormat(id);
    return row && row->canSave;
}

bool isNativeFormat(FormatId id) { return id == FormatId::Native || id == FormatId::Json; }

FormatId sniffFormat(std::string_view head) {
    if (head.empty()) return FormatId::Unknown;
    // Signatures are tested before any text scan, which would call a ZIP head Csv for its 'P', or
    // Unknown for a NUL after it.
    if (isGzip(head)) return FormatId::Native;
    if (startsWith(head, std::string_view("PK\x03\x04", 4)) || startsWith(head, std::string_view("PK\x05\x06", 4)))
        return FormatId::Xlsx;
    if (startsWith(head, "\xEF\xBB\xBF")) {
        if (head.size() == 3) return FormatId::Unknown;
        return scanGeneral(head.substr(3));
    }
    // UTF-16 text needs its own scan: the zero halves of its ASCII characters would make
    // scanGeneral answer Unknown.
    if (startsWith(head, "\xFF\xFE") || startsWith(head, "\xFE\xFF")) return scanUtf16(head.substr(2));
    return scanGeneral(head);
}

FormatId reconcileFormat(FormatId byExtension, FormatId byContent) {
    switch (byExtension) {
        case FormatId::Xlsx:
            // An .xlsx name gives way only to content recognised as Native or Json; plain text or
            // an undecided head leaves it Xlsx.
            return isNativeFormat(byContent) ? byContent : FormatId::Xlsx;
        case FormatId::Csv:
        case FormatId::Tsv:
        case FormatId::Xml:
            // Delimited text and XML data keep the format of their name whatever the content, so a
            // ZIP named datos.csv stays Csv.
            return byExtension;
        case FormatId::Native:
        case FormatId::Json:
            return byContent == FormatId::Xlsx ? FormatId::Xlsx : byExtension;
        default:
            return byContent;
    }
}

FormatId formatFromExtension(const std::filesystem::path& path) {
    // std::filesystem gives no extension for a name such as ".xlsx", so that path ends as Unknown
    // and the content decides.
    const std::string extension = foldAsciiLower(path.extension().string());
    for (const FileFormat& row : kFormats)
        if (extension == row.extension) return row.id;
    return FormatId::Unknown;
}

std::string readFormatHead(const std::filesystem::path& path) {
    std::string head;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        head.resize(kHeadSize);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // A file shorter than the buffer fails the read, but gcount still tells how much arrived.
        // Without this cut the zero bytes left by the first resize would make scanGeneral answer
        // Unknown.
        head.resize(static_cast<std::size_t>(in.gcount()));
    }
    return head;
}

// An unreadable file gives an empty head, which sniffs as Unknown, so the extension alone decides:
// a missing "missing.csv" is Csv.
FormatId detectFormat(const std::filesystem::path& path) { return detectFormat(path, readFormatHead(path)); }

std::string openFailureText(std::string_view name, int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR: return "Archivo no encontrado: " + std::string(name);
        case EACCES:
        case EPERM: return "Permiso denegado: " + std::string(name);
        case EISDIR: return "Es una carpeta, no un archivo: " + std::string(name);
        default: return "No se pudo leer el archivo: " + std::string(name);
    }
}

FormatId detectFormat(const std::filesystem::path& path, std::string_view bytes) {
    // Callers may pass the whole file; the cut makes both overloads judge the same bytes.
    return reconcileFormat(formatFromExtension(path), sniffFormat(bytes.substr(0, kHeadSize)));
}

}  // namespace lumicel::io
