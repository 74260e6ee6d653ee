// Font lookups and word wrapping as every painted cell text pays them.
#include "render/font/font_cache.h"
#include "render/text/text_measure.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <string>

namespace {

using namespace lumicel::render;

// Repeats the ten words in order and stops at the first one that reaches the count, so the result
// can run over by part of a word: asking for 10 gives "lorem ipsum ", 12 characters.
juce::String wordsOfLength(int characters) {
    static const char* const words[] = {"lorem ", "ipsum ", "dolor ", "sit ", "amet, ", "consectetur ", "adipiscing ",
                                        "elit; ", "año ", "Wavy "};
    juce::String text;
    text.preallocateBytes(static_cast<std::size_t>(characters) + 16);
    for (int i = 0; text.length() < characters; ++i) text += words[i % 10];
    return text;
}

void BM_WrapTextMegabyte(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    FontCache cache = FontCache::loadSystemFamilies();
    const juce::Font font = cache.getFont("Liberation Sans", false, false, 11);
    const juce::String text = wordsOfLength(1'000'000);
    // The same text is wrapped narrow, into many short lines, and very wide, into few long ones.
    const auto width = static_cast<float>(state.range(0));
    std::size_t lines = 0;
    for (auto _ : state) lines = wrapText(text, font, width).size();
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_WrapTextMegabyte)->Arg(64)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_GetFontHits(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    FontCache cache = FontCache::loadSystemFamilies();
    static const char* const families[] = {"Calibri", "Arial", "DejaVu Sans", "Liberation Sans", "Aptos"};
    for (auto _ : state) {
        for (int i = 0; i < 1'000'000; ++i) {
            // The arguments cycle through 5 * 2 * 5 = 50 combinations, so from the 51st call on
            // every request repeats an earlier one. For i = 37 they are "DejaVu Sans", true and
            // size 11. With a million calls per run, each millisecond reported means one
            // nanosecond per call.
            const juce::Font font = cache.getFont(families[i % 5], (i / 5) % 2 == 1, false, 8 + (i / 10) % 5);
            benchmark::DoNotOptimize(font.getHeight());
        }
    }
}
BENCHMARK(BM_GetFontHits)->Unit(benchmark::kMillisecond);

}  // namespace
