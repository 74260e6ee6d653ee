/*
 * Measures the time and output size of PDF writing in two ways. One benchmark draws a fixed grid
 * of clipped text cells into a fresh document each run and sets the finished size against a
 * reference figure. The other passes generated chart-like images to a fresh resource table and
 * adds up the bodies of the resulting objects. Both build their input before the timed loop, from
 * fixed arithmetic, so the data is the same on every run.
 */
#include "render/pdf/pdf_document.h"
#include "render/pdf/pdf_resources.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <array>
#include <string>
#include <vector>

namespace {

using lumicel::render::PdfCanvas;
using lumicel::render::PdfDocument;

// The grid has to fit the page opened in writeCells: columns end at 38 + 8 * 90 = 758 of 793.7,
// rows at 60 + 50 * 20 = 1060 of 1122.5. The product of the three counts must stay 16,000 for the
// reference size to be comparable.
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
        // Unsigned overflow wraps, which the generator relies on; the shift and mask yield 0 to
        // 32767.
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (int i = 0; i < kPages * kRows * kColumns; ++i) {
        // The length is drawn before the word and the filler numbers; reordering the draws changes
        // every text and so the byte count.
        const std::size_t length = 4 + next() % 17;
        std::string text = words[next() % words.size()];
        while (juce::String::fromUTF8(text.c_str()).length() < static_cast<int>(length)) {
            text += ' ';
            text += std::to_string(next() % 10000);
        }
        // Cuts by character, not byte, so an accented letter is never split: length 4 with "año"
        // grows to something like "año 57" and ends as "año ".
        const juce::String cut = juce::String::fromUTF8(text.c_str()).substring(0, static_cast<int>(length));
        texts.push_back(cut.toStdString());
    }
    return texts;
}

std::size_t writeCells(const std::vector<std::string>& texts, const juce::Font& font) {
    PdfDocument document(true);
    // Runs on across pages, so texts must hold at least one entry per cell of the whole document.
    std::size_t cell = 0;
    for (int page = 0; page < kPages; ++page) {
        PdfCanvas* canvas = document.beginPage(793.7007874015749, 1122.5196850393702);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const float x = kLeft + column * kColumnWidth;
                const float y = kTop + row * kRowHeight;
                // Each clip is undone before the next cell; otherwise the clips would intersect
                // and hide later text.
                canvas->saveState();
                canvas->clipToRectangle({x, y, kColumnWidth, kRowHeight});
                canvas->drawText(texts[cell++], font, 0xFF000000, x + 2.0f, y + 15.0f);
                canvas->restoreState();
            }
    }
    return document.finish({"Libro1.xlsx", "Lumicel", "", "es-ES", ""}).size();
}

void BM_PdfSixteenThousandTextCells(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the font that uses JUCE.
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

// Images the size of a 320 x 180 px chart rastered for print, flat like a
// chart's: a white ground, bars and a polyline, each image a little different.
std::vector<juce::Image> chartLikeImages(int count) {
    std::vector<juce::Image> images;
    for (int i = 0; i < count; ++i) {
        juce::Image image(juce::Image::ARGB, 742, 417, true);
        juce::Graphics graphics(image);
        graphics.fillAll(juce::Colour(0xFFFFFFFF));
        juce::Path line;
        line.startNewSubPath(40.0f, 300.0f);
        for (int bar = 0; bar < 5; ++bar) {
            // Heights run from 20 to 319, keeping bars between y = 61 and 380. For image 1, bar 4:
            // (148 + 53) % 300 + 20 = 221.
            const float height = static_cast<float>((bar * 37 + i * 53) % 300 + 20);
            graphics.setColour(juce::Colour(0xFF4472C4));
            graphics.fillRect(60.0f + bar * 130.0f, 380.0f - height, 50.0f, height);
            // 85 is the bar's centre, 60 + 50 / 2, and the point sits at 70% of its height.
            line.lineTo(85.0f + bar * 130.0f, 380.0f - height * 0.7f);
        }
        graphics.setColour(juce::Colour(0xFFED7D31));
        // Stroked after the loop so the line lies over all five bars.
        graphics.strokePath(line, juce::PathStrokeType(4.0f));
        images.push_back(image);
    }
    return images;
}

void BM_PdfChartImages(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const std::vector<juce::Image> images = chartLikeImages(20);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Rebuilt each run so that no image is already known from the run before.
        lumicel::render::PdfObjectTable objects(true);
        lumicel::render::PdfResources resources(objects);
        for (const juce::Image& image : images) benchmark::DoNotOptimize(resources.imageFor(image, nullptr));
        bytes = 0;
        // Object numbers start at 1, so the last one equals size().
        for (int n = 1; n <= objects.size(); ++n) bytes += objects.body(n).size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(images.size()));
}
BENCHMARK(BM_PdfChartImages)->Unit(benchmark::kMillisecond);

}  // namespace
