// The XLSX writer on the 100,000-row table of the end-to-end conversion and
// on crafted sheets that would turn quadratic without their hash indexes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/json.h"
#include "io/xlsx/write/xlsx_writer.h"
#include "model/cell.h"
#include "model/workbook.h"

namespace {

using lumicel::core::Json;
using lumicel::model::Cell;
using lumicel::model::Sheet;
using lumicel::model::Workbook;

// Times the XLSX export of workbooks built in memory: a realistic table of 100,000 rows and six
// crafted sheets that each stress one lookup. tableWorkbook and craftedWorkbook build the model
// outside the timed loops, and writeOnce exports it and reports the size and warnings of the last
// pass. A separate benchmark pulls the package parts without deflating them, which lets the cost
// of making text be told apart from that of compressing it. The input comes from a fixed seed and
// the options carry a fixed date, so runs are comparable.
constexpr int kRows = 100000;

// Cells refer to these entries by position: 0 is the plain style, 1 the bold header and 2 the date
// format. Reordering them would restyle the table without any error.
Json styleTable() {
    Json styles(Json::Type::Array);
    styles.push(Json(Json::Type::Object));
    styles.push(Json::object({{"font", Json::object({{"bold", Json(true)}})}}));
    styles.push(Json::object({{"numFmt", Json("dd/mm/aaaa")}}));
    return styles;
}

// Columns: id, date, name, city, integer, price, amount, ratio, code, status.
Workbook tableWorkbook() {
    static const char* kFirst[] = {"Ana", "Luis", "Marta", "Pablo", "Lucía", "Jorge", "Elena", "Raúl", "Sara"};
    static const char* kLast[] = {"García", "López", "Martín", "Sánchez", "Pérez", "Gómez", "Ruiz", "Díaz", "Moreno",
                                  "Álvarez"};
    static const char* kCities[] = {"Madrid", "Sevilla", "Valencia", "Bilbao", "Málaga", "Zaragoza", "Murcia", "Vigo"};
    static const char* kStatus[] = {"pendiente", "pagado", "enviado", "anulado"};
    static const char* kHeader[] = {"id", "fecha", "nombre", "ciudad", "unidades", "precio", "importe", "ratio",
                                    "código", "estado"};
    Workbook workbook("Grande");
    auto sheet = std::make_unique<Sheet>("s1", "Datos");
    sheet->styles = lumicel::model::StyleTable(styleTable().asArray());
    sheet->cells.reserve(static_cast<std::size_t>(kRows + 1) * 10);
    for (int col = 1; col <= 10; ++col) sheet->setCell(1, col, Cell::makeString(kHeader[col - 1], 1));
    // The fixed start value gives the same table on every run. The unsigned arithmetic wraps at 64
    // bits by design, and the shift keeps the upper 31 bits because the low bits of such a
    // generator repeat quickly.
    std::uint64_t seed = 42;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 33;
    };
    for (int row = 2; row <= kRows + 1; ++row) {
        // Most columns are cut from this one draw, and the code column takes a second. Adding or
        // moving a call to next() changes all the data after it, and with it the byte counts.
        const std::uint64_t r = next();
        std::string name = std::string(kFirst[r % 9]) + " " + kLast[(r / 9) % 10];
        // About one name in twenty is turned round and gets a comma: for r = 20, "Marta Martín"
        // becomes "Martín, Marta".
        if (r % 20 == 0) name = std::string(kLast[(r / 9) % 10]) + ", " + kFirst[r % 9];
        sheet->setCell(row, 1, Cell::makeNumber(row - 1, 0));
        sheet->setCell(row, 2, Cell::makeDate(44927 + static_cast<double>(r % 1000), 2));
        sheet->setCell(row, 3, Cell::makeString(std::move(name), 0));
        sheet->setCell(row, 4, Cell::makeString(kCities[(r >> 7) % 8], 0));
        sheet->setCell(row, 5, Cell::makeNumber(static_cast<double>(r % 500), 0));
        sheet->setCell(row, 6, Cell::makeNumber(static_cast<double>(r % 100000) / 100, 0));
        sheet->setCell(row, 7, Cell::makeNumber(static_cast<double>((r >> 3) % 1000000) / 100, 0));
        // Dividing by 1000003 gives ratios below 1 that rarely end after a few decimals, unlike
        // the two-decimal price and amount columns.
        sheet->setCell(row, 8, Cell::makeNumber(static_cast<double>(r % 1000003) / 1000003.0, 0));
        sheet->setCell(row, 9, Cell::makeString("X-" + std::to_string(10000 + next() % 90000), 0));
        sheet->setCell(row, 10, Cell::makeString(kStatus[(r >> 11) % 4], 0));
    }
    workbook.adoptSheet(std::move(sheet));
    return workbook;
}

lumicel::io::XlsxExportOptions benchOptions() {
    lumicel::io::XlsxExportOptions options;
    options.modifiedAt = "2025-01-01T00:00:00Z";
    return options;
}

void writeOnce(benchmark::State& state, const Workbook& workbook) {
    std::size_t bytes = 0;
    std::size_t warningCount = 0;
    for (auto _ : state) {
        // A fresh list per pass, so the counter reports the warnings of one export and not a
        // running total.
        std::vector<std::string> warnings;
        auto written = lumicel::io::writeXlsx(workbook, &warnings, benchOptions());
        if (written.index() != 0) state.SkipWithError("export failed");
        bytes = written.index() == 0 ? std::get<0>(written).size() : 0;
        warningCount = warnings.size();
        benchmark::DoNotOptimize(written);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["warnings"] = static_cast<double>(warningCount);
}

void BM_XlsxWriteTable(benchmark::State& state) {
    // Static, so the two registrations of this benchmark share one workbook and building it stays
    // out of the timing.
    static const Workbook workbook = tableWorkbook();
    writeOnce(state, workbook);
}

// The part texts alone, made as the archive would ask for them but not deflated.
void BM_XlsxPackagePartsTable(benchmark::State& state) {
    static const Workbook workbook = tableWorkbook();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto package = lumicel::io::xlsx::writeXlsxPackage(workbook, nullptr, benchOptions());
        if (package.index() != 0) state.SkipWithError("export failed");
        bytes = 0;
        std::string piece;
        for (const auto& part : std::get<0>(package)) {
            // A part without a producer is skipped, so the counter covers streamed text only. The
            // producer's result says whether to call it again, and the piece from the last call is
            // still counted.
            for (bool more = static_cast<bool>(part.produce); more;) {
                more = part.produce(piece);
                bytes += piece.size();
                piece.clear();
            }
        }
        benchmark::DoNotOptimize(package);
    }
    state.counters["streamed_bytes"] = static_cast<double>(bytes);
}

// Each kind loads one feature of the sheet, and count sets how many entries it gets. Kind 2
// ignores count, since its size is the full sheet width, and kind 4 is handled by the final else.
Workbook craftedWorkbook(int kind, int count) {
    Workbook workbook("Crafted");
    auto sheet = std::make_unique<Sheet>("s1", "Hoja1");
    sheet->setCell(1, 1, Cell::makeString("x", 0));
    if (kind == 0) {
        Json rules(Json::Type::Array);
        for (int i = 0; i < count; ++i) {
            rules.push(Json::object({{"ranges", Json::object({})}, {"type", Json("tipo" + std::to_string(i))}}));
            // Replaces the placeholder object with an array, to which the next line adds A1. Both
            // lines reach the rule through back(), so they must directly follow its push.
            rules.makeArray().back().set("ranges", Json(Json::Type::Array));
            rules.makeArray().back().find("ranges")->push(Json("A1"));
        }
        sheet->conditionalFormatting = std::move(rules);
    } else if (kind == 1) {
        Json tables(Json::Type::Array);
        for (int i = 0; i < count; ++i) {
            // Ranges are two rows high and stacked, A1:B2 then A3:B4, so the tables clash by name
            // but never by position.
            tables.push(Json::object({{"name", Json("Tabla")}, {"range", Json("A" + std::to_string(2 * i + 1) + ":B" +
                                                                              std::to_string(2 * i + 2))}}));
        }
        sheet->tables = std::move(tables);
    } else if (kind == 2) {
        Json cols(Json::Type::Array);
        // One heading for each of the 16,384 columns from A to XFD, all the same, so the writer
        // meets a repeated name at every column after the first.
        for (int i = 0; i < 16384; ++i) cols.push(Json("x"));
        Json tables(Json::Type::Array);
        tables.push(Json::object({{"range", Json("A1:XFD2")}, {"cols", std::move(cols)}}));
        sheet->tables = std::move(tables);
    } else if (kind == 3) {
        for (int i = 0; i < count; ++i) {
            // Eight merges of two cells fit side by side in columns A to P: entry 7 is O1:P1 and
            // entry 8 starts the next row with A2:B2. None overlap, and 200,000 of them fill
            // 25,000 rows.
            const std::string row = std::to_string(i / 8 + 1);
            const std::string col = lumicel::model::columnLetters(2 * (i % 8) + 1);
            const std::string col2 = lumicel::model::columnLetters(2 * (i % 8) + 2);
            sheet->merged.push_back(col + row + ":" + col2 + row);
        }
    } else if (kind == 5) {
        // Column numbers start at 1, so a count of 16384 runs from A:A to XFD:XFD, the last column
        // a sheet can have.
        for (int i = 1; i <= count; ++i) {
            const std::string col = lumicel::model::columnLetters(i);
            sheet->merged.push_back(col + ":" + col);
        }
    } else {
        Json comments(Json::Type::Object);
        for (int i = 0; i < count; ++i) {
            comments.set("A" + std::to_string(i + 1), Json::object({{"text", Json("nota")}}));
        }
        sheet->comments = std::move(comments);
    }
    workbook.adoptSheet(std::move(sheet));
    return workbook;
}

void BM_XlsxWriteCrafted(benchmark::State& state) {
    // The two values of each Args pair below are the kind and the count. The workbook isn't static
    // because it depends on them, but it is still built before timing starts.
    const Workbook workbook = craftedWorkbook(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    writeOnce(state, workbook);
}

}  // namespace

// CPU of every thread, the deflating ones included: pinned to one core it is the one-core figure.
BENCHMARK(BM_XlsxWriteTable)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
// Wall time, run unpinned: the figure with the machine's cores.
BENCHMARK(BM_XlsxWriteTable)->Name("BM_XlsxWriteTable/all_cores")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxPackagePartsTable)->Unit(benchmark::kMillisecond);
// 100,000 rules of distinct unsupported types, 30,000 tables named "Tabla",
// 16,384 columns named "x", 200,000 merges, 100,000 notes, 16,384 whole-column merges.
BENCHMARK(BM_XlsxWriteCrafted)
    ->Args({0, 100000})
    ->Args({1, 30000})
    ->Args({2, 0})
    ->Args({3, 200000})
    ->Args({4, 100000})
    ->Args({5, 16384})
    ->Unit(benchmark::kMillisecond);
