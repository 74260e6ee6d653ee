// Opening a native document of many sheets into a session, as a command does:
// reading the text, building the workbook, moving it into the session,
// indexing and recalculating. Each sheet references the one before it, so
// every formula looks up another sheet by name. Freeing is not timed.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <variant>

#include "edit/session.h"
#include "io/native_document.h"

namespace {

using namespace lumicel;

std::string sheetChainDocument(int sheets) {
    std::string text = R"({"version":1,"sheets":[)";
    for (int k = 1; k <= sheets; ++k) {
        const std::string number = std::to_string(k);
        if (k > 1) text += ',';
        text += R"({"id":"s)" + number + R"(","name":"H)" + number + R"(","cells":)";
        text += k == 1 ? std::string(R"({"A1":{"v":1}})") : R"({"A1":{"f":"=H)" + std::to_string(k - 1) + R"(!A1+1"}})";
        text += '}';
    }
    return text + "]}";
}

void BM_OpenSheetChainIntoSession(benchmark::State& state) {
    const auto sheets = static_cast<int>(state.range(0));
    const std::string text = sheetChainDocument(sheets);
    std::unique_ptr<edit::Session> session;
    for (auto _ : state) {
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
        auto read = io::workbookFromText(text);
        auto* workbook = std::get_if<model::Workbook>(&read);
        if (!workbook) {
            state.SkipWithError("document not read");
            return;
        }
        session = std::make_unique<edit::Session>(std::move(*workbook), std::string());
    }
    const model::Workbook& book = session->workbook();
    const model::Cell* last = book.sheetAt(book.ownedSheets.size() - 1).findCell(1, 1);
    const double* computed = last ? std::get_if<double>(&last->value) : nullptr;
    if (!computed || *computed != sheets) state.SkipWithError("chain not computed");
    state.SetComplexityN(sheets);
}
BENCHMARK(BM_OpenSheetChainIntoSession)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Complexity(benchmark::oN);

}  // namespace
