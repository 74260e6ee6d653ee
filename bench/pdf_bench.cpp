#include "render/pdf/pdf_document.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <array>
#include <string>
#include <vector>

namespace {

using lumicel::render::PdfCanvas;
using lumicel::render::PdfDocument;

constexpr int kPages = 40;
constexpr int kRows = 50;
constexpr int kColumns = 8;
constexpr float kColumnWidth = 90.0f;
constexpr float kRowHeight = 20.0f;
constexpr float kLeft = 38.0f;
constexpr float kTop = 60.0f;
// What LibreOffice Calc 7.4.7 (Debian) wrote for the same 16,000 cells saved
// as CSV, with soffice --headless --convert-to pdf (76 pages): our file must
// stay within twice that.
constexpr double kLibreOfficeBytes = 271290;

// 4 to 20 characters of Spanish words, accents and digits, the same every run.
std::vector<std::string> cellTexts() {
    static const std::array<const char*, 16> words = {"año",    "canción", "niño",  "José",    "árbol", "café",
                                                      "Málaga", "pingüino", "acción", "Ávila", "señal", "número",
                                                      "camión", "Córdoba", "jardín", "útil"};
    std::vector<std::string> texts;
    texts.reserve(kPages * kRows * kColumns);
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (int i = 0; i < kPages * kRows * kColumns; ++i) {
        const std::size_t length = 4 + next() % 17;
        std::string text = words[next() % words.size()];
        while (juce::String::fromUTF8(text.c_str()).length() < static_cast<int>(length)) {
            text += ' ';
            text += std::to_string(next() % 10000);
        }
        const juce::String cut = juce::String::fromUTF8(text.c_str()).substring(0, static_cast<int>(length));
        texts.push_back(cut.toStdString());
    }
    return texts;
}

std::size_t writeCells(const std::vector<std::string>& texts, const juce::Font& font) {
    PdfDocument document(true);
    std::size_t cell = 0;
    for (int page = 0; page < kPages; ++page) {
        PdfCanvas* canvas = document.beginPage(793.7007874015749, 1122.5196850393702);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const float x = kLeft + column * kColumnWidth;
                const float y = kTop + row * kRowHeight;
                canvas->saveState();
                canvas->clipToRectangle({x, y, kColumnWidth, kRowHeight});
                canvas->drawText(texts[cell++], font, 0xFF000000, x + 2.0f, y + 15.0f);
                canvas->restoreState();
            }
    }
    return document.finish({"Libro1.xlsx", "Lumicel", "", "es-ES", ""}).size();
}

void BM_PdfSixteenThousandTextCells(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const juce::Font font("DejaVu Sans", 11.0f, juce::Font::plain);
    const std::vector<std::string> texts = cellTexts();
    std::size_t bytes = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bytes = writeCells(texts, font));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["libreoffice_bytes"] = kLibreOfficeBytes;
    state.counters["ratio"] = static_cast<double>(bytes) / kLibreOfficeBytes;
}
BENCHMARK(BM_PdfSixteenThousandTextCells)->Unit(benchmark::kMillisecond);

}  // namespace
