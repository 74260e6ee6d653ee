/*
 * Times the Spanish-locale formula parser, first over a million prepared texts and then on one
 * short formula parsed again and again. The bulk benchmark builds its texts before the timed loop,
 * so that string building stays out of the figure, and compares the number of successful parses
 * with the number of texts.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "formula/parser.h"

namespace {

// Short formulas of the kind a workbook holds, varied so that the texts differ.
std::vector<std::string> sampleFormulas(std::size_t count) {
    std::vector<std::string> formulas;
    formulas.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Rows run from 1 to 1000, and 1000 is a multiple of 4, so text i + 1000 equals text i: a
        // million formulas hold 1000 distinct texts.
        const std::string row = std::to_string(i % 1000 + 1);
        switch (i % 4) {
            case 0: formulas.push_back("SUMA(A" + row + ":B" + row + ")*2+SI(C1>0;1;0)"); break;
            case 1: formulas.push_back("A" + row + "*1,21-$B$1"); break;
            case 2: formulas.push_back("SI.ERROR(BUSCARV(A" + row + ";Hoja2!A:C;3;FALSO);\"\")"); break;
            default: formulas.push_back("PROMEDIO(C1:C" + row + ")&\" €\""); break;
        }
    }
    return formulas;
}

// One iteration parses a million formulas, as opening a large workbook does.
void BM_ParseMillionFormulas(benchmark::State& state) {
    const std::vector<std::string> formulas = sampleFormulas(1000000);
    for (auto _ : state) {
        std::size_t parsed = 0;
        for (const std::string& text : formulas) {
            auto result = lumicel::formula::parseFormula(text, lumicel::formula::FormulaLocale::Spanish);
            // Alternative 0 of the result counts as a successful parse.
            parsed += result.index() == 0;
            benchmark::DoNotOptimize(result);
        }
        if (parsed != formulas.size()) state.SkipWithError("a sample formula did not parse");
    }
    // Counts formulas rather than passes, so the reported rate is formulas per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(formulas.size()));
}
BENCHMARK(BM_ParseMillionFormulas)->Unit(benchmark::kMillisecond);

void BM_ParseTypicalFormula(benchmark::State& state) {
    for (auto _ : state) {
        auto result = lumicel::formula::parseFormula("SUMA(A1:B2)*2+SI(C1>0;1;0)",
                                                     lumicel::formula::FormulaLocale::Spanish);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ParseTypicalFormula);

}  // namespace
