/*
 * Builds the file-dialog filter lists and turns free text or a document's path into a file name to
 * propose. suggestFileName cleans the text with sanitizeFileName and then sets the extension with
 * withExtension. suggestSaveName and needsSaveAs both look up the path's format in the table of
 * file_format.cpp and turn on its keepsWorkbook flag. No state is kept between calls.
 */
#include "io/file_names.h"

#include <array>
#include <unordered_set>

#include "core/paths.h"

namespace lumicel::io {
namespace {

constexpr std::size_t kMaxNameCharacters = 120;
constexpr std::string_view kDefaultFileName = "Libro.xlsx";
constexpr std::string_view kDefaultStem = "Libro";
constexpr std::string_view kReservedCharacters = "\\/:*?\"<>|";
// The order here is the order of the entries in the dialog. Each id must have a row in the format
// table, because exportFilters dereferences findFormat's result unchecked.
constexpr std::array<FormatId, 4> kExportFormats{FormatId::Xlsx, FormatId::Xml, FormatId::Json, FormatId::Csv};

FileFilter exportFilter(const FileFormat& format) {
    const std::string extension(format.extension);
    return {std::string(format.label) + " (*" + extension + ")", "*" + extension};
}

// A stray continuation byte counts as a sequence of one, so the result is at least 1 and a walk
// over malformed text still advances.
std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

const FileFormat* formatOfPath(std::string_view pathText) {
    return findFormat(formatFromExtension(core::pathFromUtf8(pathText)));
}

}  // namespace

std::vector<FileFilter> openFilters() {
    return {
        {"Todos los libros admitidos", "*.lumicel;*.json;*.xlsx;*.csv;*.tsv;*.xml"},
        {"Libro de Lumicel (*.lumicel, *.json)", "*.lumicel;*.json"},
        {"Libro de Excel (*.xlsx)", "*.xlsx"},
        {"Texto delimitado (*.csv, *.tsv)", "*.csv;*.tsv"},
        {"Datos XML (*.xml)", "*.xml"},
    };
}

std::vector<FileFilter> saveAsFilters() {
    return {
        {"Libro de Lumicel (*.lumicel)", "*.lumicel"},
        {"Libro de Excel (*.xlsx)", "*.xlsx"},
        {"Libro de Lumicel en JSON (*.json)", "*.json"},
    };
}

std::vector<FileFilter> exportFilters(FormatId only) {
    std::vector<FileFilter> filters;
    // A format absent from the list, such as Tsv or Native, matches no entry and gives an empty
    // result.
    for (FormatId id : kExportFormats)
        if (only == FormatId::Unknown || only == id) filters.push_back(exportFilter(*findFormat(id)));
    return filters;
}

std::string joinFilterPatterns(const FileFilter* first, std::size_t count) {
    std::string joined;
    // Shared by all the filters, so a pattern is kept only where it first appears: "*.a;*.b"
    // followed by "*.b;*.c" gives "*.a;*.b;*.c".
    std::unordered_set<std::string> taken;
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view rest = first[i].pattern;
        while (true) {
            const std::size_t separator = rest.find(';');
            // Without a separator the count is npos, which takes everything that is left.
            const std::string_view chunk = rest.substr(0, separator);
            if (!chunk.empty() && taken.emplace(chunk).second) {
                if (!joined.empty()) joined += ';';
                joined += chunk;
            }
            if (separator == std::string_view::npos) break;
            rest.remove_prefix(separator + 1);
        }
    }
    return joined;
}

std::string sanitizeFileName(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        // Where char is signed, the bytes of non-ASCII characters are negative and would pass for
        // control characters below 0x20; the cast keeps "ñ" intact.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue;
        cleaned += kReservedCharacters.find(c) == std::string_view::npos ? c : '_';
    }
    const std::size_t first = cleaned.find_first_not_of(' ');
    // Nothing but spaces, or nothing at all, survived the cleaning.
    if (first == std::string::npos) return std::string(kDefaultFileName);
    cleaned = cleaned.substr(first, cleaned.find_last_not_of(' ') - first + 1);

    std::size_t end = 0;
    // Counts characters by their lead bytes, so the cut never falls inside a well-formed sequence.
    // When the text ends in a broken sequence, end can pass the size: 119 letters and two bytes of
    // a three-byte character give 122 against 121, and the name is left whole.
    for (std::size_t characters = 0; characters < kMaxNameCharacters && end < cleaned.size(); ++characters)
        end += utf8SequenceLength(static_cast<unsigned char>(cleaned[end]));
    if (end < cleaned.size()) cleaned.resize(end);

    // "." and ".." name directories, not files.
    if (cleaned == "." || cleaned == "..") return std::string(kDefaultFileName);
    return cleaned;
}

std::string withExtension(std::string_view name, std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    const std::size_t slash = name.find_last_of("/\\");
    // Both separators are searched on every platform, so "a\b\c.json" has the base "c.json"
    // everywhere.
    const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    const std::string_view stem = dot == std::string_view::npos ? base : base.substr(0, dot);
    const std::string_view current = dot == std::string_view::npos ? std::string_view{} : base.substr(dot + 1);
    // A name that already has the extension, in any ASCII case, returns untouched with its
    // directories. Otherwise only the base name is used: "datos/informe.csv" with ".xlsx" becomes
    // "informe.xlsx".
    if (equalIgnoringAsciiCase(current, extension)) return std::string(name);
    // A name such as ".xlsx" has nothing before its dot and takes the default stem.
    return std::string(stem.empty() ? kDefaultStem : stem) + "." + std::string(extension);
}

std::string suggestFileName(std::string_view text, FormatId format) {
    // Cleaning goes first so that a slash in the text becomes "_"; withExtension would otherwise
    // take "2024/03" for a directory and a file.
    const std::string safe = sanitizeFileName(text);
    const std::string_view extension = formatExtension(format);
    return extension.empty() ? safe : withExtension(safe, extension);
}

std::string suggestSaveName(std::string_view documentPath, const model::Workbook& workbook) {
    if (documentPath.empty()) return suggestFileName(workbook.name, FormatId::Native);
    const std::string fileName = core::pathToUtf8(core::pathFromUtf8(documentPath).filename());
    const FileFormat* format = formatOfPath(documentPath);
    // A format that holds the whole workbook keeps the file's own name and letter case; others,
    // and unknown ones, are proposed as .xlsx.
    if (format && format->keepsWorkbook) return fileName;
    return withExtension(fileName, ".xlsx");
}

bool needsSaveAs(std::string_view documentPath) {
    if (documentPath.empty()) return true;
    const FileFormat* format = formatOfPath(documentPath);
    // Being able to save is not enough: .csv can be written but does not keep the workbook, so it
    // still asks for another name.
    if (format && format->canSave) return !format->keepsWorkbook;
    return true;
}

}  // namespace lumicel::io
