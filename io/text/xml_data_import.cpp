/*
 * Turns XML text or a file into a workbook, or into an error text when it cannot. The in-memory
 * road parses the whole tree, finds its tables, makes sheets of them and adds them to a workbook.
 * The streaming road wraps the input in a source and leaves the rest to importXmlSource.
 * importXmlText and readXmlData choose between the two by size.
 */
#include "io/text/xml_data_import.h"

#include <fstream>
#include <system_error>

#include "io/text/import_sheet.h"
#include "io/text/xml_import_parse.h"
#include "io/text/xml_sheets.h"
#include "io/text/xml_stream_import.h"
#include "io/text/xml_tables.h"

namespace lumicel::io {
XmlDataResult importXmlInMemory(std::string_view text, std::string_view name, const DataImportLimits& limits) {
    std::variant<ParsedXml, std::string> parsed = parseXmlForImport(text);
    if (auto* message = std::get_if<std::string>(&parsed)) return std::move(*message);
    // Reached through `parsed`, which therefore has to outlive the tables and sheets built from it
    // below.
    const xml::Node& root = *std::get<ParsedXml>(parsed).root;

    MappingWarnings mapping;
    std::vector<XmlTable> tables = findXmlTables(mapping, root);
    UniqueTexts limitWarnings;
    std::vector<std::unique_ptr<model::Sheet>> sheets = xmlTablesToSheets(mapping, tables, root, limits, limitWarnings);

    XmlDataImport imported{model::Workbook(std::string(name)), {}};
    adoptImportedSheets(imported.workbook, sheets);
    UniqueTexts warnings;
    // The order of the warnings is fixed here: leading ones that are not ordinary, then those of
    // the limits, then the mapping's own.
    for (const std::string& text : mapping.leadingWarnings())
        if (!mapping.isOrdinary(text)) warnings.push(text);
    warnings.pushAll(limitWarnings.items());
    warnings.pushAll(mapping.warnings());
    imported.warnings = warnings.items();
    return imported;
}

XmlDataResult importXmlView(std::string_view text, std::string_view name, const DataImportLimits& limits) {
    // The import holds only the address of this local, so it must not be used after the function
    // returns.
    ViewSource source(text);
    XmlStreamImport import;
    import.source = &source;
    import.limits = &limits;
    import.inputSize = text.size();
    return importXmlSource(import, name);
}

XmlDataResult importXmlStream(std::istream& stream, std::string_view name, const DataImportLimits& limits,
                              std::size_t inputSize) {
    StreamSource source(stream);
    XmlStreamImport import;
    import.source = &source;
    import.limits = &limits;
    import.inputSize = inputSize;
    // Kept instead of returned at once, because a failed read is known only after the import has
    // run; it then replaces even a successful result.
    XmlDataResult result = importXmlSource(import, name);
    // A broken read can look like a cut document; say what happened instead.
    if (source.readFailed()) return readErrorText(name);
    return result;
}

XmlDataResult importXmlText(std::string_view text, std::string_view name, const DataImportLimits& limits,
                            std::size_t streamThreshold) {
    // A text of exactly the threshold size still goes in memory.
    if (text.size() > streamThreshold) return importXmlView(text, name, limits);
    return importXmlInMemory(text, name, limits);
}

XmlDataResult readXmlData(const std::filesystem::path& path, const DataImportLimits& limits,
                          std::size_t streamThreshold) {
    const std::string name = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before `size` is used: on error file_size returns the largest value, which would
    // pass for a huge file.
    if (!in || error) return readErrorText(name);
    if (size > streamThreshold) return importXmlStream(in, name, limits, static_cast<std::size_t>(size));
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // Only bad() is an error. A file that shrank since it was measured sets eof and fail, and is
    // cut to the bytes read.
    if (in.bad()) return readErrorText(name);
    text.resize(static_cast<std::size_t>(in.gcount()));
    return importXmlInMemory(text, name, limits);
}

}  // namespace lumicel::io
