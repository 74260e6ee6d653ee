/*
 * Checks the order, the merging of repeats, the loss marks and the formula counts of WarningList,
 * and how truncating and releasing affect them. Each test builds a fresh list and compares what it
 * returns with literal texts.
 */
#include "io/warning_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lumicel::io {
namespace {

using Texts = std::vector<std::string>;

TEST(WarningList, KeepsFirstAppearanceOrder) {
    WarningList list;
    list.add("b");
    std::vector<std::string> more = {"a", "b", "c", "a"};
    // "b" is already known and the second "a" repeats the first, so two of the four texts are new.
    list.addAll(more, WarningKind::Notice);
    EXPECT_TRUE(more.empty());
    EXPECT_EQ(list.texts(), (Texts{"b", "a", "c"}));
}

TEST(WarningList, ForgetsWhatCameAfterAPoint) {
    WarningList list;
    Texts all;
    // 7919 shares no factor with 2000, so the remainders are 2000 different numbers in scrambled
    // order, and sorting by content could not pass for order of arrival.
    for (int i = 0; i < 2000; ++i) all.push_back("aviso " + std::to_string(i * 7919 % 2000));
    for (const std::string& text : all) list.add(text);
    list.truncate(700);
    // The other 1300 must be taken as new again, which fails if the index still remembers them.
    for (const std::string& text : all) list.add(text);  // the first 700 stay where they were
    EXPECT_EQ(list.texts(), all);
    list.truncate(1);
    list.add(all[0]);
    // After cutting to one text, all[0] is a repeat and all[5] is new, even though it was in the
    // list twice before.
    list.add(all[5]);
    EXPECT_EQ(list.release(), (Texts{all[0], all[5]}));
    EXPECT_EQ(list.size(), 0u);
}

TEST(WarningList, KeepsEachTextOnceAndMarksTheLosses) {
    struct Step {
        std::string text;
        WarningKind kind;
    };
    const struct {
        std::string label;
        std::vector<Step> steps;
        Texts texts;
        Texts losses;
    } cases[] = {
        {"notices only", {{"a", WarningKind::Notice}, {"b", WarningKind::Notice}}, {"a", "b"}, {}},
        {"a loss among notices", {{"a", WarningKind::Notice}, {"b", WarningKind::Loss}, {"c", WarningKind::Notice}},
         {"a", "b", "c"}, {"b"}},
        {"said again as a loss", {{"a", WarningKind::Notice}, {"b", WarningKind::Notice}, {"a", WarningKind::Loss}},
         {"a", "b"}, {"a"}},
        {"said again as a notice", {{"a", WarningKind::Loss}, {"a", WarningKind::Notice}}, {"a"}, {"a"}},
    };
    for (const auto& c : cases) {
        WarningList list;
        for (const Step& step : c.steps) list.add(step.text, step.kind);
        EXPECT_EQ(list.texts(), c.texts) << c.label;
        EXPECT_EQ(list.lossTexts(), c.losses) << c.label;
        EXPECT_EQ(list.release(), c.texts) << c.label;
        // Releasing empties the list as well as returning its texts.
        EXPECT_EQ(list.size(), 0u) << c.label;
    }
}

TEST(WarningList, CountsFormulasInTheLossesAsInTheTexts) {
    WarningList list;
    list.addPerFormula("Tabla: descartada", 5, WarningKind::Loss);
    list.addPerFormula("Función: se conserva", 7);
    list.addPerFormula("Tabla: descartada", 5, WarningKind::Loss);
    // The two mentions merge into one loss with its count; the text said by a single formula is
    // released without one.
    EXPECT_EQ(list.lossTexts(), Texts{"Tabla (2 fórmulas): descartada"});
    EXPECT_EQ(list.release(), (Texts{"Tabla (2 fórmulas): descartada", "Función: se conserva"}));
}

TEST(WarningList, TruncatingForgetsTheLossesOfTheTextsItDrops) {
    WarningList list;
    list.add("a");
    list.add("b", WarningKind::Loss);
    list.truncate(1);
    EXPECT_EQ(list.lossTexts(), Texts{});
    // "b" comes back as a notice: had its old tally survived the cut, it would still be read as a
    // loss.
    list.add("b");
    EXPECT_EQ(list.texts(), (Texts{"a", "b"}));
    EXPECT_EQ(list.lossTexts(), Texts{});
    std::vector<std::string> parts = {"c", "a"};
    list.addAll(parts, WarningKind::Loss);
    EXPECT_TRUE(parts.empty());
    // "a" turns into a loss but keeps its first place, so it comes before "c" although "c" was
    // handed over first.
    EXPECT_EQ(list.lossTexts(), (Texts{"a", "c"}));
}

}  // namespace
}  // namespace lumicel::io
