#include "io/open_document.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <unordered_set>

#include "io/compound_file.h"
#include "io/exchange_formats.h"
#include "io/file_kinds.h"
#include "io/paths.h"
#include "io/native_file.h"

namespace lumicel::io {
namespace {

constexpr std::string_view kUnsupportedMessage = "Solo se admiten archivos .lumicel, .json, .xlsx, .xml, .csv y .tsv";
constexpr std::string_view kImportedXlsxName = "Importado.xlsx";

OpenResult failure(std::string message) { return OpenResult(std::in_place_index<1>, std::move(message)); }

OpenResult fromNative(std::variant<model::Workbook, std::string> loaded, FormatId format,
                      std::vector<std::string> warnings) {
    if (auto* message = std::get_if<std::string>(&loaded)) return failure(std::move(*message));
    OpenedDocument document;
    document.format = format;
    // What the native reader warns of is what it cut to fit the model.
    document.losses = warnings;
    document.warnings = std::move(warnings);
    document.workbook = std::move(std::get<model::Workbook>(loaded));
    return OpenResult(std::in_place_index<0>, std::move(document));
}

OpenResult fromImport(FormatId format, ImportResult imported) {
    if (auto* message = std::get_if<std::string>(&imported)) {
        return namesFileKind(*message) ? failure(std::move(*message)) : importError(format, *message);
    }
    ImportedWorkbook& result = std::get<ImportedWorkbook>(imported);
    OpenedDocument document;
    document.format = format;
    document.workbook = std::move(result.workbook);
    appendWarnings(document.warnings, result.warnings);
    appendWarnings(document.losses, result.losses);
    document.needsSaveAs = !findFormat(format)->keepsWorkbook;
    document.incomplete = result.incomplete;
    return OpenResult(std::in_place_index<0>, std::move(document));
}

// The cause when a file that exists cannot be opened for reading.
std::optional<std::string> unreadableFileText(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return openFailureText(pathText(path), errno);
    std::fclose(file);
    return std::nullopt;
}

// Old binary workbooks and encrypted packages share a container that no reader takes.
std::optional<OpenResult> compoundFileFailure(const std::filesystem::path& path, FormatId format) {
    auto refusal = compoundFileRefusal(path);
    if (!refusal) return std::nullopt;
    if (format == FormatId::Xlsx && !namesFileKind(*refusal)) return importError(format, *refusal);
    return failure(std::move(*refusal));
}

OpenResult openExchange(const std::filesystem::path& path, FormatId format, const OpenOptions& options) {
    const ExchangeFormats& readers = exchangeFormats();
    switch (format) {
        case FormatId::Xlsx:
            if (!readers.readXlsx) break;
            return fromImport(format, readers.readXlsx(path, {options.xlsxMaxCells, std::string(kImportedXlsxName)}));
        case FormatId::Csv:
        case FormatId::Tsv:
            if (!readers.readCsvFile) break;
            return fromImport(format, readers.readCsvFile(path, options.limits));
        case FormatId::Xml:
            if (!readers.readXmlData) break;
            return fromImport(format, readers.readXmlData(path, options.limits, options.xmlStreamThreshold));
        default:
            return failure(std::string(kUnsupportedMessage));
    }
    return importError(format, unavailableFormatText(formatExtension(format)));
}

// A file named as a native one is read whole anyway: its format is told from
// those bytes rather than from a second reading.
OpenResult openNamedNative(const std::filesystem::path& path, const OpenOptions& options) {
    auto bytes = readFileBytes(path);
    if (auto* message = std::get_if<1>(&bytes)) return failure(std::move(*message));
    const FormatId format = detectFormat(path, std::get<0>(bytes));
    if (!isNativeFormat(format)) return openExchange(path, format, options);
    std::vector<std::string> warnings;
    auto parsed = parseNative(std::get<0>(bytes), &warnings);
    return fromNative(std::move(parsed), format, std::move(warnings));
}

}  // namespace

OpenResult importError(FormatId format, const std::string& readerMessage) {
    std::string_view extension = formatExtension(format);
    if (!extension.empty()) extension.remove_prefix(1);
    return failure("No se pudo importar el ." + std::string(extension) + ": " + readerMessage);
}

void appendWarnings(std::vector<std::string>& list, const std::vector<std::string>& newWarnings) {
    // Reserving first keeps the views into the list valid while it grows.
    list.reserve(list.size() + newWarnings.size());
    std::unordered_set<std::string_view> present(list.begin(), list.end());
    for (const std::string& warning : newWarnings)
        if (present.insert(warning).second) list.push_back(warning);
}

OpenResult openDocument(const std::filesystem::path& path, const OpenOptions& options) {
    FormatId format = options.format.value_or(FormatId::Unknown);
    if (format == FormatId::Unknown) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(std::filesystem::status(path, error))) return failure(readErrorText(path));
        if (auto refusal = unreadableFileText(path)) return failure(std::move(*refusal));
        if (isNativeFormat(formatFromExtension(path))) return openNamedNative(path, options);
        const std::string head = readFormatHead(path);
        // Web pages saved under a workbook's name are common: no reader would tell what they are.
        if (isHtmlHead(head)) return failure(std::string(kHtmlPageText));
        format = detectFormat(path, head);
        if (auto refused = compoundFileFailure(path, format)) return std::move(*refused);
    } else if (format == FormatId::Xlsx) {
        if (auto refused = compoundFileFailure(path, format)) return std::move(*refused);
    }
    if (isNativeFormat(format)) {
        std::vector<std::string> warnings;
        auto loaded = loadNative(path, &warnings);
        return fromNative(std::move(loaded), format, std::move(warnings));
    }
    return openExchange(path, format, options);
}

}  // namespace lumicel::io
