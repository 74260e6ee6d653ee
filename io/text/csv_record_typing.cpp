/*
 * Turns raw field text into TypedField results, singly or for a run of records on parallel tasks.
 * A field passes through the encoding fallback, then the cut to cell length, then typing, and each
 * step reads the text the one before it left. typeRecords gives each task its own range of slots
 * in the result, so the tasks need no lock between them.
 */
#include "io/text/csv_record_typing.h"

#include <algorithm>

#include "core/parallel_tasks.h"
#include "core/unicode.h"
#include "io/text/csv_fields.h"
#include "io/text/csv_row_store.h"
#include "io/text/import_sheet.h"
#include "io/text/import_values.h"
#include "io/text/text_decoding.h"

namespace lumicel::io {
namespace {

// Enough fields per task that starting it costs little beside typing them.
constexpr std::size_t kFieldsPerTask = 8192;

}  // namespace

TypedField typeRecordField(std::string_view field, char delimiter, bool isHeader, bool validateUtf8) {
    TypedField typed;
    // Declared at function level, like `cut` below, because `field` may view either string until
    // the width is taken at the end.
    std::string converted;
    if (validateUtf8 && !core::isValidUtf8(field)) {
        converted = fieldToUtf8(field, typed.readAsFallback);
        field = converted;
    }
    const std::optional<std::string> cut = cutToCellText(field);
    typed.cutToCell = cut.has_value();
    if (cut) field = *cut;
    if (isHeader) {
        typed.cell = headerCell(field);
    } else {
        CsvFieldValue value = typeCsvField(field, delimiter);
        typed.cell = std::move(value.cell);
        typed.percentFormat = std::move(value.percentFormat);
    }
    if (typed.cell) typed.width = columnWidthForText(trimBlanks(field));
    return typed;
}

void typeRecords(const DelimitedRecords& records, std::size_t firstRecord, char delimiter, bool validateUtf8,
                 std::vector<TypedField>& typed) {
    // A `firstRecord` past the last record leaves a count of 0, which empties `typed`.
    const std::size_t first = firstRecord < records.size() ? records.firstField(firstRecord) : records.totalFields();
    const std::size_t count = records.totalFields() - first;
    // Fields left from earlier records are replaced on the tasks, not cleared here first.
    typed.resize(count);
    // The division rounds up: 20000 fields give (20000 + 8191) / 8192 = 3 tasks, the last typing
    // fields 16384 to 19999.
    core::runInParallel((count + kFieldsPerTask - 1) / kFieldsPerTask, [&](std::size_t task) {
        const std::size_t end = std::min(count, (task + 1) * kFieldsPerTask);
        for (std::size_t i = task * kFieldsPerTask; i < end; ++i) {
            typed[i] = typeRecordField(records.field(first + i), delimiter, false, validateUtf8);
        }
    });
}

}  // namespace lumicel::io
