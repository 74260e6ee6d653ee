// Native document codec on a workbook of 1,000,000 cells: numbers, short
// texts and 100,000 formulas over ten sheets.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "io/gzip.h"
#include "io/native_document.h"
#include "io/native_file.h"
#include "io/native_save.h"
#include "model/cell.h"
#include "model/workbook.h"

namespace {

using lumicel::model::Cell;
using lumicel::model::Workbook;

// Sheets, rows and columns multiply to the cell total: 10 * 10,000 * 10. One column of each row is
// a formula, so the formula count is sheets times rows.
constexpr int kSheets = 10;
constexpr int kRowsPerSheet = 10000;
constexpr int kColumns = 10;

// Fills each sheet row by row through setCell, by the column rule below: 1, 2, 4, 5, 7 and 8 hold
// numbers, 3, 6 and 9 texts, and 10 the formula. The result is the same on every call, so the open
// and save benchmarks work on equal data.
Workbook millionCellWorkbook() {
    Workbook workbook("Grande.xlsx");
    for (int s = 0; s < kSheets; ++s) {
        auto sheet = std::make_unique<lumicel::model::Sheet>("s" + std::to_string(s + 1), "Hoja" + std::to_string(s + 1));
        sheet->cells.reserve(kRowsPerSheet * kColumns);
        for (int row = 1; row <= kRowsPerSheet; ++row) {
            for (int col = 1; col <= kColumns; ++col) {
                Cell cell;
                // The range ends at a literal I, the ninth column, so a change of kColumns needs a
                // change here too. The stored number is simply row * 3.0, not the sum of the
                // range, as no engine runs in this benchmark.
                if (col == kColumns) {
                    cell = Cell::makeNumber(row * 3.0, 0);
                    cell.formula = "=SUMA(A" + std::to_string(row) + ":I" + std::to_string(row) + ")";
                } else if (col % 3 == 0) {
                    // Only 97 different texts occur, "texto 0" to "texto 96", so the same strings
                    // return all through the workbook.
                    cell = Cell::makeString("texto " + std::to_string(row % 97), 0);
                } else {
                    cell = Cell::makeNumber(row * 0.25 + col, 0);
                }
                sheet->setCell(row, col, std::move(cell));
            }
        }
        workbook.adoptSheet(std::move(sheet));
    }
    workbook.activeSheetId = "s1";
    return workbook;
}

// Built on the first call and kept for the rest of the run. Both open benchmarks call it ahead of
// their loops, which keeps building and writing the workbook out of their timings.
const std::string& millionCellText() {
    static const std::string text = lumicel::io::workbookToText(millionCellWorkbook(), -1);
    return text;
}

void BM_OpenNativeText(benchmark::State& state) {
    const std::string& text = millionCellText();
    for (auto _ : state) {
        auto workbook = lumicel::io::workbookFromText(text);
        benchmark::DoNotOptimize(workbook);
    }
    // The library expects the total over the whole run, hence iterations times the size of one
    // text.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_SaveNativeText(benchmark::State& state) {
    const Workbook workbook = millionCellWorkbook();
    for (auto _ : state) {
        std::string text = lumicel::io::workbookToText(workbook, -1);
        benchmark::DoNotOptimize(text);
    }
}

// Each iteration writes the text and then compresses it, so the gap to BM_SaveNativeText is
// roughly the price of compression.
void BM_SaveNativeCompressed(benchmark::State& state) {
    const Workbook workbook = millionCellWorkbook();
    lumicel::io::NativeSaveOptions options;
    options.compress = true;
    for (auto _ : state) {
        std::string bytes = lumicel::io::encodeNativeText(lumicel::io::workbookToText(workbook, -1), options);
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_OpenNativeCompressed(benchmark::State& state) {
    lumicel::io::NativeSaveOptions options;
    options.compress = true;
    const std::string packed = lumicel::io::encodeNativeText(millionCellText(), options);
    for (auto _ : state) {
        // Both stages are timed: inflating the packed bytes and parsing the text they yield.
        auto text = lumicel::io::gunzip(packed);
        auto workbook = lumicel::io::workbookFromText(std::get<0>(text));
        benchmark::DoNotOptimize(workbook);
    }
}

// The document of bench/e2e.sh: 200,000 rows of four values and one formula,
// 1,000,000 cells in one sheet, as compact text.
std::string endToEndDocument() {
    constexpr int kRows = 200000;
    std::string text = R"({"version":1,"app":"lumicel-excel","name":"bench.xlsx","sheets":[{"id":"s1","name":"Hoja1","cells":{)";
    for (int r = 1; r <= kRows; ++r) {
        const std::string row = std::to_string(r);
        if (r > 1) text += ',';
        text += "\"A" + row + "\":{\"t\":\"n\",\"v\":" + row + "},";
        // The ".5" is appended as text after the remainder, so row 98 gets 98 % 97 = 1 and then
        // "1.5".
        text += "\"B" + row + "\":{\"t\":\"n\",\"v\":" + std::to_string(r % 97) + ".5},";
        // The remainder runs from 0 to 12, which keeps the divisor C + 1 of the odd rows' formula
        // between 1 and 13, never zero.
        text += "\"C" + row + "\":{\"t\":\"n\",\"v\":" + std::to_string(r % 13) + "},";
        text += "\"D" + row + "\":{\"t\":\"s\",\"v\":\"t" + row + "\"},";
        text += "\"E" + row + "\":{\"t\":\"n\",\"v\":0,\"f\":\"";
        // Even rows sum a range and odd rows use plain operators: row 2 gets =SUMA(A2:C2), row 1
        // gets =A1*2+B1/(C1+1).
        text += r % 2 == 0 ? "=SUMA(A" + row + ":C" + row + ")" : "=A" + row + "*2+B" + row + "/(C" + row + "+1)";
        text += "\"}";
    }
    return text + R"(}}],"activeSheetId":"s1"})";
}

void BM_OpenEndToEndDocument(benchmark::State& state) {
    const std::string text = endToEndDocument();
    for (auto _ : state) {
        auto workbook = lumicel::io::parseNative(text);
        benchmark::DoNotOptimize(workbook);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Unknown members are merged and sheet ids checked without quadratic scans.
std::string documentWithManyParts(int sheets, int unknownMembers) {
    std::string text = R"({"sheets": [)";
    // All sheets carry the id "s1", so with more than one sheet the id check meets a repeat at
    // each sheet after the first.
    for (int i = 0; i < sheets; ++i) text += (i ? "," : "") + std::string(R"({"id": "s1", "name": "a", "cells": {}})");
    text += "]";
    for (int i = 0; i < unknownMembers; ++i) text += ",\"k" + std::to_string(i) + "\": " + std::to_string(i);
    return text + "}";
}

void BM_RoundTripManyParts(benchmark::State& state) {
    const std::string text = documentWithManyParts(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        auto workbook = lumicel::io::workbookFromText(text);
        std::string written = lumicel::io::workbookToText(std::get<0>(workbook), -1);
        benchmark::DoNotOptimize(written);
    }
}

// The first number is the sheet count, the second the unknown member count. Each pair of runs
// doubles one of them and holds the other still, so linear work should take about twice as long
// and quadratic work about four times.
BENCHMARK(BM_RoundTripManyParts)->Args({1, 10000})->Args({1, 20000})->Args({1000, 0})->Args({2000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenNativeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEndToEndDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNativeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNativeCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenNativeCompressed)->Unit(benchmark::kMillisecond);

}  // namespace
