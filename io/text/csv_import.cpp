/*
 * Turns delimited bytes into a workbook with one sheet, or into a message when the input is
 * refused. The readCsv() overloads and readCsvFile() wrap their source as a reader for
 * parseDelimited(), which gathers the head, detects encoding and delimiter from it and then feeds
 * a DelimitedPipeline. There the bytes pass through decoder, splitter, typing and row store, while
 * the first records are held back until the header question is settled. The pipeline has to be fed
 * in input order, then finished, released and completed, before the workbook takes over the sheet.
 */
#include "io/text/csv_import.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <unordered_set>

#include "core/unicode.h"
#include "io/text/csv_fields.h"
#include "io/text/csv_record_typing.h"
#include "io/text/csv_row_store.h"
#include "io/text/delimited_decoder.h"
#include "io/text/delimited_splitter.h"
#include "io/text/import_sheet.h"
#include "io/text/import_values.h"
#include "io/text/text_decoding.h"
#include "model/cell_address.h"

namespace lumicel::io {
namespace {

// The header is judged over at most this many records; later data cannot change the decision.
// Shorter inputs are released by endHoldingBack().
constexpr std::size_t kHeldBackRecords = 20;
constexpr std::string_view kNoDataMessage = "El archivo CSV no tiene ninguna fila de datos";
constexpr std::string_view kFallbackWarning =
    "Algunos campos no eran texto UTF-8 válido y se han leído como Windows-1252";
constexpr std::string_view kSheetId = "s1";

using Record = std::vector<std::string>;

DelimitedResult failure(std::string message) { return DelimitedResult(std::in_place_index<1>, std::move(message)); }

// A field made up of blanks counts as empty, so an input of ",," lines has no data even though it
// has records.
bool hasNonBlankField(const std::vector<Record>& records) {
    for (const Record& record : records) {
        for (const std::string& field : record) {
            if (!trimBlanks(field).empty()) return true;
        }
    }
    return false;
}

// The cells the whole input should give, from the fields of its first
// records, within the caps.
std::size_t expectedCells(const std::vector<Record>& records, std::size_t inputSize, const DataImportLimits& limits) {
    std::size_t fields = 0;
    std::size_t bytes = 0;
    for (const Record& record : records) {
        fields += record.size();
        // The extra byte stands for the delimiter or line end after each field, and it keeps
        // `bytes` above zero when all fields are empty.
        for (const std::string& field : record) bytes += field.size() + 1;
    }
    if (fields == 0 || inputSize == 0) return 0;
    const double perByte = static_cast<double>(fields) / static_cast<double>(bytes);
    const double perRecord = static_cast<double>(fields) / static_cast<double>(records.size());
    // The smallest of three estimates wins. With 20 records of 3 five-byte fields there are 60
    // fields in 360 bytes; an input of 36,000 bytes then gives 6,000 cells, or 6,300 with the 5%
    // margin, unless a row or cell cap is lower.
    const double expected = std::min({perByte * static_cast<double>(inputSize) * 1.05,
                                      perRecord * static_cast<double>(limits.maxRowsPerSheet),
                                      static_cast<double>(limits.maxCellsPerSheet)});
    // A negative cap would make the estimate negative, and converting a negative double to an
    // unsigned type is undefined.
    return static_cast<std::size_t>(std::max(expected, 0.0));
}

// One import: the stages between the decoded text and the sheet.
class DelimitedPipeline {
public:
    // Head, sheet and limits are kept by reference or pointer and must outlive the pipeline. The
    // splitter gets one column more than the sheet may take, 4 for a cap of 3, and a negative cap
    // counts as 0.
    DelimitedPipeline(const DelimitedHead& head, model::Sheet& sheet, const DataImportLimits& limits,
                      std::size_t inputSize)
        : head(head),
          sheet(sheet),
          inputSize(inputSize),
          decoder(head),
          splitter(head.delimiter, static_cast<std::size_t>(std::max(limits.maxColumnsPerSheet, 0)) + 1),
          writer(&sheet, &limits),
          validateFields(head.encoding == TextEncoding::Utf8) {}

    bool stopped() const { return writer.stopped; }

    // The bytes may end inside a character, a quoted field or a CR LF pair, so pieces must come in
    // input order. The caller reuses its buffer after this returns, so no stage may keep a view of
    // it.
    void feed(std::string_view bytes) {
        decoded.clear();
        decoder.decode(bytes, decoded);
        splitter.append(decoded.size(), decoded.data());
        drain();
    }

    // The decoder's tail has to reach the splitter before the splitter closes the last record, or
    // the final characters would be lost.
    void finish() {
        decoded.clear();
        decoder.finish(decoded);
        splitter.append(decoded.size(), decoded.data());
        splitter.finish();
        drain();
    }

    // False when no held-back record holds data.
    bool endHoldingBack() {
        // Once 20 records have been released, the input is accepted even if they were all blank:
        // 25 lines of ",," import as 25 empty rows, whereas two such lines are refused.
        if (!holdingBack) return true;
        if (!hasNonBlankField(held)) return false;
        release();
        return true;
    }

    // Call it after endHoldingBack(), since hasHeader and the rows of a short input are not
    // settled before that.
    void complete(DelimitedImport& result) {
        for (std::size_t index = 0; index < writer.columnWidths.size(); ++index) {
            const int width = writer.columnWidths[index];
            if (width == 0 || width == 64) continue;
            // The index counts from 0 and columns from 1, so index 1 asks for column 2, which is
            // "B".
            const auto letters = model::columnLettersChecked(static_cast<double>(index + 1));
            if (letters.index() == 0) sheet.colWidths[std::get<0>(letters)] = static_cast<double>(width);
        }
        sheet.freezeRows = hasHeader ? 1 : 0;
        sheet.freezeCols = 0;
        // The fields are kept, only read under a guessed encoding.
        if (usedFallback) writer.warnings.add(std::string(kFallbackWarning));
        result.losses = writer.warnings.lossTexts();
        // Taken after the fallback warning was added, or that warning would be missing from the
        // result.
        result.warnings = writer.warnings.release();
        // The header row is not data: a last row of 3 with a header gives 2. The lower bound
        // covers a header when no row was accepted.
        result.dataRows = std::max(writer.lastRow - (hasHeader ? 1 : 0), 0);
        result.cellCount = writer.cellCount;
        result.sheetCount = 1;
        result.delimiter = head.delimiter;
        result.encoding = head.encoding;
        result.hasHeader = hasHeader;
    }

private:
    void drain() {
        while (!writer.stopped && splitter.takeRecords(records)) {
            std::size_t next = 0;
            // If the first batch has 50 records, 0 to 19 are held, the twentieth triggers
            // release(), and store() goes on from 20. A batch of 5 is held whole and nothing is
            // stored yet.
            for (; holdingBack && next < records.size(); ++next) hold(next);
            if (!holdingBack) store(next);
        }
    }

    void hold(std::size_t index) {
        Record& record = held.emplace_back();
        for (std::size_t i = 0; i < records.fieldCount(index); ++i) {
            // The field is copied because `records` is refilled by the next takeRecords().
            std::string field(records.field(index, i));
            if (validateFields && !core::isValidUtf8(field)) field = fieldToUtf8(field, usedFallback);
            record.push_back(std::move(field));
        }
        if (held.size() == kHeldBackRecords) release();
    }

    // The records from `first` on, typed together, then stored one by one.
    void store(std::size_t first) {
        typeRecords(records, first, head.delimiter, validateFields, typed);
        std::size_t at = 0;
        for (std::size_t index = first; index < records.size() && !writer.stopped; ++index) {
            // `typed` is one flat list for the batch. With records of 3 and 2 fields, the first
            // spans entries 0 to 2 and the second 3 to 4, so `at` has to advance by each record's
            // field count.
            const std::span<TypedField> fields(typed.data() + at, records.fieldCount(index));
            at += fields.size();
            // Checked row by row, so rows left out after the writer stops do not cause a fallback
            // warning.
            for (const TypedField& field : fields) usedFallback = usedFallback || field.readAsFallback;
            writer.writeRow(fields, ++row);
        }
    }

    // The header is decided over all held records before the first one is typed, because that
    // changes how row 1 is typed. The loop does not look at writer.stopped, so writeRow() has to
    // cope with rows beyond the cap.
    void release() {
        holdingBack = false;
        hasHeader = looksLikeHeader(held, head.delimiter);
        sheet.cells.reserve(expectedCells(held, inputSize, *writer.limits));
        for (const Record& heldRecord : held) {
            ++row;
            typed.clear();
            for (const std::string& field : heldRecord) {
                // hold() has already converted fields with invalid UTF-8, so they are not checked
                // again here.
                typed.push_back(typeRecordField(field, head.delimiter, row == 1 && hasHeader, false));
            }
            writer.writeRow(typed, row);
        }
        held.clear();
    }

    const DelimitedHead& head;
    model::Sheet& sheet;
    std::size_t inputSize;
    DelimitedDecoder decoder;
    DelimitedSplitter splitter;
    CsvRowStore writer;
    bool validateFields;
    bool holdingBack = true;
    std::vector<Record> held;
    bool hasHeader = false;
    bool usedFallback = false;
    // The number of the last row handed to the writer, shared by release() and store(). Blank
    // records count too, so rows keep their position in the input.
    int row = 0;
    std::string decoded;
    DelimitedRecords records;
    std::vector<TypedField> typed;
};

}  // namespace

DelimitedResult parseDelimited(const std::function<std::size_t(char*, std::size_t)>& reader, std::string_view name,
                               const DataImportLimits& limits, const std::function<bool()>& readFailed,
                               std::size_t inputSize) {
    std::vector<char> buffer(kDelimitedChunkSize);
    // An empty std::function would throw when called, so a reader without a failure check counts
    // as never broken.
    auto broke = [&] { return readFailed && readFailed(); };

    // The head is gathered over as many reads as it takes, so that detection
    // does not depend on how the reader cuts the input.
    std::size_t headSize = 0;
    bool ended = false;
    while (headSize < kDelimitedHeadSize) {
        const std::size_t count = reader(buffer.data() + headSize, buffer.size() - headSize);
        if (count == 0) {
            ended = true;
            break;
        }
        headSize += count;
    }
    // Asked before the head is checked; otherwise a source that fails on its first read would be
    // reported as an empty file.
    if (ended && broke()) return failure(readErrorText(name));
    const std::string_view firstPiece(buffer.data(), headSize);
    auto checked = checkDelimitedHead(firstPiece);
    if (auto* message = std::get_if<std::string>(&checked)) return failure(std::move(*message));
    const DelimitedHead head = std::get<DelimitedHead>(checked);

    DelimitedImport result;
    result.workbook = model::Workbook(std::string(name));
    std::unordered_set<std::string> usedNames;
    auto sheet = std::make_unique<model::Sheet>(std::string(kSheetId),
                                                makeSheetName(usedNames, sheetNameFromSource(name)));
    // The default styles have to be in place first, as typing percent fields can add further
    // styles after them.
    sheet->styles = defaultImportStyles();

    DelimitedPipeline pipeline(head, *sheet, limits, inputSize);
    // The bytes used for detection are also the start of the data, and they must be fed before the
    // loop overwrites the buffer.
    pipeline.feed(firstPiece);
    while (!ended && !pipeline.stopped()) {
        const std::size_t count = reader(buffer.data(), buffer.size());
        if (count == 0) {
            ended = true;
            break;
        }
        pipeline.feed(std::string_view(buffer.data(), count));
    }
    // After a stop at a cap the rest of the input does not matter, so neither a read error nor an
    // unfinished record is looked at.
    if (!pipeline.stopped()) {
        if (broke()) return failure(readErrorText(name));
        pipeline.finish();
    }
    if (!pipeline.endHoldingBack()) return failure(std::string(kNoDataMessage));
    // This writes column widths and frozen rows into the sheet, so it comes before the sheet is
    // moved into the workbook.
    pipeline.complete(result);

    result.workbook.adoptSheet(std::move(sheet));
    result.workbook.activeSheetId = std::string(kSheetId);
    return DelimitedResult(std::in_place_index<0>, std::move(result));
}

DelimitedResult readCsv(std::string_view text, std::string_view name, const DataImportLimits& limits) {
    std::size_t position = 0;
    auto reader = [&](char* destination, std::size_t capacity) {
        const std::size_t count = std::min(capacity, text.size() - position);
        std::copy_n(text.data() + position, count, destination);
        position += count;
        return count;
    };
    return parseDelimited(reader, name, limits, {}, text.size());
}

namespace {

DelimitedResult readStream(std::istream& in, std::string_view name, const DataImportLimits& limits,
                           std::size_t inputSize) {
    auto reader = [&](char* destination, std::size_t capacity) {
        in.read(destination, static_cast<std::streamsize>(capacity));
        // A short last read still reports its bytes through gcount(); the next read extracts
        // nothing and returns 0, which ends the input.
        return static_cast<std::size_t>(in.gcount());
    };
    // bad() is used rather than fail(), because reading up to the normal end of a stream sets
    // failbit as well.
    return parseDelimited(reader, name, limits, [&] { return in.bad(); }, inputSize);
}

}  // namespace

DelimitedResult readCsv(std::istream& in, std::string_view name, const DataImportLimits& limits) {
    // The size of a stream is not known; 0 means that no cells are reserved ahead.
    return readStream(in, name, limits, 0);
}

DelimitedResult readCsvFile(const std::filesystem::path& path, const DataImportLimits& limits) {
    const std::string name = path.filename().string();
    // Binary mode keeps the platform from translating line ends, which would damage UTF-16 input.
    std::ifstream in(path, std::ios::binary);
    if (!in) return failure(readErrorText(name));
    std::error_code error;
    // This overload reports trouble through `error` instead of throwing. The size is merely a hint
    // for reserving cells, so on an error 0 is passed and the import goes on.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return readStream(in, name, limits, error ? 0 : static_cast<std::size_t>(size));
}

}  // namespace lumicel::io
