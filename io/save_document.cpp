/*
 * Settles the target's format, hands the workbook to the writer for it, and returns either the
 * saved format with the writer's warnings or one message for the user. The format check comes
 * first, so an unsupported target is refused before a writer runs. Xlsx is built whole in memory
 * and then written, delimited text and XML are streamed into the file as they are produced, and
 * the native and JSON formats go through saveNative. Writers for exchange formats are looked up at
 * each save and may be absent.
 */
#include "io/save_document.h"

#include "io/open_document.h"
#include "io/safe_write.h"

namespace lumicel::io {
namespace {

using SaveResult = std::variant<SavedDocument, std::string>;

// The alternative is picked by index: 1 is the message, 0 the saved document.
SaveResult failure(std::string message) { return SaveResult(std::in_place_index<1>, std::move(message)); }

SaveResult saved(FormatId format, const std::vector<std::string>& writerWarnings) {
    SavedDocument document;
    document.format = format;
    // Repeated warnings are folded here: "w", "w", "x" from a writer reaches the caller as "w",
    // "x".
    appendWarnings(document.warnings, writerWarnings);
    return SaveResult(std::in_place_index<0>, std::move(document));
}

SaveResult writeOut(const std::filesystem::path& target, std::string_view bytes, FormatId format,
                    const std::vector<std::string>& warnings) {
    if (std::optional<std::string> message = writeFileSafely(target, bytes)) return failure(std::move(*message));
    return saved(format, warnings);
}

SaveResult saveXlsx(const model::Workbook& workbook, const std::filesystem::path& target, const SaveOptions& options) {
    const ExchangeFormats& writers = exchangeFormats();
    // An empty slot means the format has no writer in this program. Testing it before any write
    // keeps the target untouched and avoids calling an empty function.
    if (!writers.writeXlsx) return failure(saveErrorText(target, unavailableFormatText(".xlsx")));
    std::vector<std::string> warnings;
    auto package = writers.writeXlsx(workbook, &warnings, options.xlsx);
    // The writer's message is passed on as it stands, without the target's path, and warnings
    // gathered so far are dropped.
    if (package.index() == 1) return failure(std::move(std::get<1>(package)));
    const std::vector<uint8_t>& bytes = std::get<0>(package);
    // The view borrows the bytes held by package, which stays alive until writeOut has returned.
    return writeOut(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    FormatId::Xlsx, warnings);
}

SaveResult saveDelimited(const model::Workbook& workbook, const std::filesystem::path& target, FormatId format,
                         const SaveOptions& options) {
    const ExchangeFormats& writers = exchangeFormats();
    if (!writers.writeCsv) return failure(saveErrorText(target, unavailableFormatText(formatExtension(format))));
    CsvExportOptions csv = options.csv;
    // Tab replaces even a delimiter the caller chose, and only in this copy of the options. The
    // format decides, not the extension: "datos.tsv" saved as Csv keeps ";".
    if (format == FormatId::Tsv) csv.delimiter = '\t';
    // The text goes straight into the temporary file: a sheet's text can be far
    // larger than the memory it takes as cells.
    std::vector<std::string> warnings;
    std::optional<std::string> message = writeFileSafely(target, [&](const TextSink& sink) {
        auto written = writers.writeCsv(workbook, csv, sink);
        // A refusal returned from the callback comes back as the result of writeFileSafely, so it
        // ends in the same failure path as a disk error.
        if (auto* refusal = std::get_if<1>(&written)) return std::optional<std::string>(std::move(*refusal));
        warnings = std::move(std::get<0>(written));
        return std::optional<std::string>();
    });
    if (message) return failure(std::move(*message));
    return saved(format, warnings);
}

SaveResult saveXml(const model::Workbook& workbook, const std::filesystem::path& target) {
    const ExchangeFormats& writers = exchangeFormats();
    if (!writers.writeXmlData) return failure(saveErrorText(target, unavailableFormatText(".xml")));
    // Streamed like delimited text: the XML repeats each column's name twice per cell.
    std::vector<std::string> warnings;
    std::optional<std::string> message = writeFileSafely(target, [&](const TextSink& sink) {
        warnings = writers.writeXmlData(workbook, sink);
        return std::optional<std::string>();
    });
    if (message) return failure(std::move(*message));
    return saved(FormatId::Xml, warnings);
}

SaveResult saveNativeFormat(model::Workbook& workbook, const std::filesystem::path& target, FormatId format,
                            const SaveOptions& options) {
    NativeSaveOptions native = options.native;
    // With no choice made, large text would be gzipped. JSON turns that into a plain no so the
    // file stays readable text, while an explicit true still compresses it.
    if (format == FormatId::Json && !native.compress) native.compress = false;
    if (std::optional<std::string> message = saveNative(workbook, target, native)) return failure(std::move(*message));
    return saved(format, {});
}

}  // namespace

std::string unsupportedSaveText(std::span<const std::string_view> moreExtensions) {
    std::vector<std::string_view> extensions;
    for (const FileFormat& format : fileFormats())
        if (format.canSave) extensions.push_back(format.extension);
    extensions.insert(extensions.end(), moreExtensions.begin(), moreExtensions.end());
    std::string text = "Formato no soportado: use ";
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        // The last item is joined with " o ", the others with commas: three extensions give ".a,
        // .b o .c", and a single one gets no separator.
        if (i > 0) text += i + 1 == extensions.size() ? " o " : ", ";
        text += extensions[i];
    }
    return text;
}

std::variant<FormatId, std::string> checkSaveFormat(const std::filesystem::path& target,
                                                    std::optional<FormatId> requested) {
    // A requested format wins over the extension. Unknown counts as a request too, so it is
    // refused even for "libro.xlsx".
    const FormatId format = requested.value_or(formatFromExtension(target));
    if (canSave(format)) return format;
    return unsupportedSaveText();
}

std::variant<SavedDocument, std::string> saveDocument(model::Workbook& workbook, const std::filesystem::path& target,
                                                      const SaveOptions& options) {
    auto checked = checkSaveFormat(target, options.format);
    if (auto* message = std::get_if<std::string>(&checked)) return failure(std::move(*message));
    const FormatId format = std::get<FormatId>(checked);
    switch (format) {
        case FormatId::Xlsx: return saveXlsx(workbook, target, options);
        case FormatId::Csv:
        case FormatId::Tsv: return saveDelimited(workbook, target, format, options);
        case FormatId::Xml: return saveXml(workbook, target);
        case FormatId::Native:
        case FormatId::Json: return saveNativeFormat(workbook, target, format, options);
        // Reached if canSave accepts a format that has no case here; a new savable format needs
        // its own case above.
        default: return failure(unsupportedSaveText());
    }
}

}  // namespace lumicel::io
