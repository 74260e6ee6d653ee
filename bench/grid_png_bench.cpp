// Painting a sheet into a PNG image, how quickly the size limits refuse, one
// very long text in a tiny cell, and a tall image of long texts in bands.
#include "edit/session.h"
#include "render/png/png_encode.h"
#include "render/png/png_export.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <string>

namespace {

using namespace lumicel;

// Texts, formatted numbers and fills in every column of 100 rows.
model::Workbook gridWorkbook() {
    model::Workbook workbook = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = *workbook.sheets().front();
    const auto styleOf = [&](const char* text) {
        return static_cast<int>(sheet.styles.intern(std::get<core::Json>(core::Json::parse(text))));
    };
    const int money = styleOf(R"({"numFmt": "#.##0,00 €"})");
    const int filled = styleOf(R"({"fill": {"type": "solid", "color": "#DDEBF7"}, "font": {"bold": true}})");
    for (int row = 1; row <= 100; ++row)
        for (int col = 1; col <= 26; ++col) {
            if (col % 3 == 0)
                sheet.setCell(row, col, model::Cell::makeNumber(row * 1234.5 + col, money));
            else if (col % 3 == 1)
                sheet.setCell(row, col, model::Cell::makeString("Fila " + std::to_string(row), filled));
            else
                sheet.setCell(row, col, model::Cell::makeNumber(row * 0.25, 0));
        }
    return workbook;
}

void BM_RenderAndEncodeGrid(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    render::FontCache fonts = render::FontCache::loadSystemFamilies();
    edit::Session session(gridWorkbook(), "");
    render::PngExportOptions options;
    options.headers = true;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto image = render::renderRangeImage(session, session.activeSheet(), options, fonts, nullptr);
        auto png = render::encodePng(std::get<juce::Image>(image));
        bytes = std::get<juce::MemoryBlock>(png).getSize();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderAndEncodeGrid)->Unit(benchmark::kMillisecond);

// Cells at the sheet's two corners: each limit answers before any image exists.
void BM_RefuseHugeRanges(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    render::FontCache fonts = render::FontCache::loadSystemFamilies();
    model::Workbook workbook = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = *workbook.sheets().front();
    sheet.setCell(1, 1, model::Cell::makeString("a", 0));
    sheet.setCell(1048576, 16384, model::Cell::makeString("z", 0));
    // 0: the image is too large; 1: too many positions under tiny default sizes.
    if (state.range(0) == 1) {
        sheet.defaultColWidth = 0.002;
        sheet.defaultRowHeight = 0.002;
    }
    edit::Session session(std::move(workbook), "");
    std::size_t length = 0;
    for (auto _ : state) {
        auto result = render::renderRangeImage(session, session.activeSheet(), {}, fonts, nullptr);
        length = std::get<std::string>(result).size();
    }
    state.counters["message"] = static_cast<double>(length);
}
BENCHMARK(BM_RefuseHugeRanges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 160,000 characters in a 20 x 20 px cell: 0 stacked vertically, 1 wrapped.
void BM_PaintOneLongCell(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    render::FontCache fonts = render::FontCache::loadSystemFamilies();
    model::Workbook workbook = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = *workbook.sheets().front();
    const char* align = state.range(0) == 0 ? R"({"align": {"rotate": 255}})" : R"({"align": {"wrap": true}})";
    const auto style = static_cast<int>(sheet.styles.intern(std::get<core::Json>(core::Json::parse(align))));
    std::string text;
    while (text.size() < 160000) text += "palabra ";
    sheet.setCell(1, 1, model::Cell::makeString(text, style));
    sheet.colWidths["1"] = 20;
    sheet.rowHeights["1"] = 20;
    edit::Session session(std::move(workbook), "");
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto image = render::renderRangeImage(session, session.activeSheet(), {}, fonts, nullptr);
        auto png = render::encodePng(std::get<juce::Image>(image));
        bytes = std::get<juce::MemoryBlock>(png).getSize();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PaintOneLongCell)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every cell of N rows of 12 columns holds the same text of 32,767
// characters, as a workbook of one long shared string opens; the last
// column's spills past the range. Painted and encoded in bands as exported.
void BM_PaintLongTextsPng(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    render::FontCache fonts = render::FontCache::loadSystemFamilies();
    model::Workbook workbook = model::Workbook::createDefault("Libro");
    model::Sheet& sheet = *workbook.sheets().front();
    std::string text;
    while (text.size() < 32767) text += "Lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
    text.resize(32767);
    for (int row = 1; row <= state.range(0); ++row)
        for (int col = 1; col <= 12; ++col) sheet.setCell(row, col, model::Cell::makeString(text, 0));
    edit::Session session(std::move(workbook), "");
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        const auto failure = render::encodeRangePng(session, session.activeSheet(), {}, fonts, render::kBandRows,
                                                    [&bytes](std::string_view piece) { bytes += piece.size(); });
        if (failure) state.SkipWithError(failure->c_str());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PaintLongTextsPng)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
