// Conditional formats while painting: every cell of a region asked and
// evaluated as a painter does, many rules asked about a large region, and
// a sheet of many expression rules printed and painted end to end.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cli/options.h"
#include "cli/render_target.h"
#include "core/json.h"
#include "edit/session.h"
#include "edit/cf_evaluate.h"
#include "model/model_dates.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace {

using lumicel::core::Json;
using lumicel::model::Cell;

// Measures conditional formats at three levels: asking and evaluating cell by cell, only asking
// against many rules, and rendering a whole sheet to a file. Rules are written as JSON text and
// turned into values by parseJson, whose std::get throws if parsing gave anything but a Json. The
// first two benchmarks keep one cache slot and clear it at the start of each iteration, so no
// iteration profits from the previous one. The third goes through a session and the command line's
// renderer instead.
Json parseJson(const std::string& text) { return std::get<Json>(Json::parse(text)); }

// A1:J10000 of numbers under three rules: a comparison, a formula and a colour scale.
void BM_CfEvaluateRegion(benchmark::State& state) {
    auto workbook = lumicel::model::Workbook::createDefault("Libro");
    lumicel::model::Sheet& sheet = *workbook.sheets().front();
    for (int row = 1; row <= 10000; ++row) {
        // Values rise by 13 along a row and wrap at 1000, so A1>B1 holds in few places: row 1 has
        // 20 and 33, but row 140 has 993 and 6.
        for (int col = 1; col <= 10; ++col) sheet.setCell(row, col, Cell::makeNumber((row * 7 + col * 13) % 1000, 0));
    }
    sheet.conditionalFormatting = parseJson(R"j([
        {"type":"cellIs","operator":"gt","values":[500],"ranges":["A1:J10000"],"format":{"fill":"#FFC7CE"}},
        {"type":"formula","formula":"=A1>B1","ranges":["A1:J10000"],"format":{"bold":true}},
        {"type":"colorScale","ranges":["A1:J10000"],"scale":{"colors":["#F8696B","#FFEB84","#63BE7B"]}}])j");
    const auto clock = lumicel::model::systemClock();
    std::unique_ptr<lumicel::edit::CfCache> slot;
    lumicel::edit::makeCfCache(slot);
    std::size_t painted = 0;
    for (auto _ : state) {
        // Without this, later iterations would find what the first one cached, and the cost of
        // preparing the rules would vanish from the average.
        lumicel::edit::clearCfCache(slot);
        for (int row = 1; row <= 10000; ++row) {
            for (int col = 1; col <= 10; ++col) {
                if (!lumicel::edit::hasConditionalFormat(sheet, row, col, slot)) continue;
                auto result = lumicel::edit::evaluateConditionalFormats(sheet, workbook, row, col, slot, clock);
                // Adds 1 for a cell that got a result and 0 otherwise.
                painted += result.has_value();
                benchmark::DoNotOptimize(result);
            }
        }
    }
    // 10000 rows by 10 columns, the cells visited in one iteration.
    state.counters["cells"] = 100000;
    benchmark::DoNotOptimize(painted);
}
BENCHMARK(BM_CfEvaluateRegion)->Unit(benchmark::kMillisecond);

// 10000 rules, rule i over Ai:Ji, and a million questions over A1:J100000.
void BM_CfHasFormatManyRules(benchmark::State& state) {
    auto workbook = lumicel::model::Workbook::createDefault("Libro");
    lumicel::model::Sheet& sheet = *workbook.sheets().front();
    Json rules(Json::Type::Array);
    for (int i = 1; i <= 10000; ++i) {
        const std::string range = "A" + std::to_string(i) + ":J" + std::to_string(i);
        // Each rule covers a single row, so no two rules overlap and a cell in the first 10000
        // rows belongs to exactly one.
        rules.push(parseJson(R"({"type":"cellIs","operator":"gt","values":[0],"ranges":[")" + range + R"("]})"));
    }
    sheet.conditionalFormatting = std::move(rules);
    std::unique_ptr<lumicel::edit::CfCache> slot;
    lumicel::edit::makeCfCache(slot);
    std::size_t covered = 0;
    for (auto _ : state) {
        lumicel::edit::clearCfCache(slot);
        for (int row = 1; row <= 100000; ++row) {
            for (int col = 1; col <= 10; ++col) covered += lumicel::edit::hasConditionalFormat(sheet, row, col, slot);
        }
    }
    // The sum runs over all iterations. Each adds 10000 rows of 10 covered cells, and rows 10001
    // to 100000 add nothing, so the total must be a multiple of 100000 whatever the iteration
    // count.
    if (covered % 100000 != 0) state.SkipWithError("wrong number of covered cells");
    benchmark::DoNotOptimize(covered);
}
BENCHMARK(BM_CfHasFormatManyRules)->Unit(benchmark::kMillisecond);

// 10,000 rules MOD(A1;k)=0 for k = 2..10001 over A1:T200 of numbers: 0 to PNG, 1 to PDF.
void BM_RenderManyExpressionRules(benchmark::State& state) {
    auto workbook = lumicel::model::Workbook::createDefault("Libro");
    lumicel::model::Sheet& sheet = *workbook.sheets().front();
    // Fills the cells with consecutive numbers, from 20 in A1 to 4019 in T200. Divisors above 4019
    // therefore match no cell, yet their rules still belong to the sheet.
    for (int row = 1; row <= 200; ++row)
        for (int col = 1; col <= 20; ++col) sheet.setCell(row, col, Cell::makeNumber(row * 20 + col - 1, 0));
    Json rules(Json::Type::Array);
    for (int k = 2; k <= 10001; ++k)
        rules.push(parseJson(R"({"type":"formula","formula":"=MOD(A1;)" + std::to_string(k) +
                             R"()=0","ranges":["A1:T200"],"format":{"fill":"#FFC7CE"}})"));
    sheet.conditionalFormatting = std::move(rules);
    // The workbook is moved from here, so the sheet must be complete by now. The session is built
    // once, outside the timed loop.
    lumicel::edit::Session session(std::move(workbook), "");
    // The file extension is the only thing that differs between the two runs.
    const char* extension = state.range(0) == 0 ? "lumicel-bench-cf.png" : "lumicel-bench-cf.pdf";
    const std::string path = (std::filesystem::temp_directory_path() / extension).string();
    const lumicel::cli::ParsedArgs noOptions;
    for (auto _ : state) benchmark::DoNotOptimize(lumicel::cli::renderOutput(session, path, noOptions));
    // Every iteration writes to the same path, so one removal at the end is enough.
    std::filesystem::remove(path);
}
BENCHMARK(BM_RenderManyExpressionRules)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
