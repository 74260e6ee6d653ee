// The autofilter over a million data rows of a live session: re-applying a
// values filter, and listing a column's distinct values.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "edit/autofilter_commands.h"
#include "edit/filter_visibility.h"
#include "edit/session.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace {

using lumicel::core::Json;
using lumicel::model::Cell;

// Times applying a values filter and listing distinct values on one big text column.
// sessionWithColumn builds the sheet for both benchmarks, with a header in row 1 and data from row
// 2, and hands the workbook to a session whose engine they then pass on. Each benchmark derives
// its texts from the row number, so the correct count is known beforehand, and a different result
// after the loop marks the run as failed.
constexpr int kDataRows = 1000000;

// Column A under a header, each data row's text chosen by `text`.
template <typename Text>
std::unique_ptr<lumicel::edit::Session> sessionWithColumn(Text&& text) {
    auto workbook = lumicel::model::Workbook::createDefault("Libro");
    lumicel::model::Sheet& sheet = *workbook.sheets().front();
    sheet.setCell(1, 1, Cell::makeString("Ciudad", 0));
    for (int row = 2; row <= kDataRows + 1; ++row) sheet.setCell(row, 1, Cell::makeString(text(row), 0));
    sheet.autofilter = Json::object({{"range", Json("A1:A" + std::to_string(kDataRows + 1))}});
    return std::make_unique<lumicel::edit::Session>(std::move(workbook), "");
}

void BM_AutoFilterApplyValues(benchmark::State& state) {
    auto session = sessionWithColumn([](int row) { return "Ciudad " + std::to_string(row % 100 + 1); });
    lumicel::model::Sheet& sheet = session->activeSheet();
    std::vector<std::string> accepted;
    // Accepts the even numbers 2 to 100, while the rows cycle through 1 to 100, so half of them
    // match.
    for (int i = 1; i <= 50; ++i) accepted.push_back("Ciudad " + std::to_string(i * 2));
    // sessionWithColumn stores only "range", and the next statement dereferences the "filters"
    // entry, so this call has to come first.
    lumicel::edit::autoFilterRange(sheet.autofilter);
    sheet.autofilter.find("filters")->set("0", lumicel::edit::columnFilterToJson(
                                                  lumicel::edit::ColumnFilter::makeValues(accepted)));
    lumicel::edit::AutoFilterSession filters;
    filters.engine = &session->engine();
    for (auto _ : state) {
        // Each timed apply starts with its rows unhidden again, and that undoing is not counted.
        state.PauseTiming();
        filters.unhideRows(sheet);
        state.ResumeTiming();
        filters.apply(sheet);
    }
    if (sheet.hiddenRows.size() != kDataRows / 2) state.SkipWithError("wrong number of hidden rows");
}
BENCHMARK(BM_AutoFilterApplyValues)->Unit(benchmark::kMillisecond);

// 5000 distinct texts in runs of 200 rows; the list fills up after 200000 rows.
void BM_AutoFilterDistinctValues(benchmark::State& state) {
    auto session = sessionWithColumn([](int row) { return "Texto " + std::to_string((row - 2) / 200 + 1); });
    const lumicel::model::Sheet& sheet = session->activeSheet();
    std::size_t listed = 0;
    for (auto _ : state) {
        auto values = lumicel::edit::distinctColumnValues(sheet, 0, &session->engine());
        listed = values.size();
        benchmark::DoNotOptimize(values);
    }
    // 200000 rows in runs of 200 give 1000 texts, not all 5000.
    if (listed != 1000) state.SkipWithError("wrong number of listed values");
}
BENCHMARK(BM_AutoFilterDistinctValues)->Unit(benchmark::kMillisecond);

}  // namespace
