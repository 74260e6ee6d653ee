/*
 * Takes a template through instantiation, a save, a reopen and a full recalculation, so tests see
 * what survives the native format and not just what the builder produced. The same header supplies
 * the expected figures from a JSON file, the date they were worked out for, and test names derived
 * from template ids. Callers check the error text first, since the workbook and engine exist only
 * when it is empty.
 */
#pragma once

// A template as a user gets it: instantiated, saved natively, reopened and
// recalculated with the clock fixed at the template's date.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

#include "formula/engine.h"
#include "io/open_document.h"
#include "io/save_document.h"
#include "io/test_files.h"
#include "templates/template_catalogue.h"

namespace lumicel::templates::testsupport {

// The engine works on the workbook it was built from. Holding the workbook by pointer keeps its
// address fixed when this struct is moved, and declaring it first means the engine is destroyed
// before it.
struct LoadedTemplate {
    std::unique_ptr<model::Workbook> workbook;
    std::unique_ptr<formula::Engine> engine;
    std::string error;

    model::Sheet& sheet(std::size_t index = 0) const { return workbook->sheetAt(index); }
    std::string display(std::string_view address, std::size_t sheetIndex = 0) const {
        return engine->displayTextAt(sheet(sheetIndex), address).text;
    }
};

inline LoadedTemplate loadTemplate(std::string_view id, const TemplateDate& date) {
    LoadedTemplate loaded;
    auto built = instantiateTemplate(id, date);
    // Instantiation errors stay as they are, while later stages add "save: " or "open: " to show
    // where the trip stopped.
    if (auto* error = std::get_if<std::string>(&built)) {
        loaded.error = *error;
        return loaded;
    }
    io::testsupport::ScratchDir scratch;
    const auto file = scratch.path(std::string(id) + ".lumicel");
    auto saved = io::saveDocument(std::get<model::Workbook>(built), file, {});
    if (auto* error = std::get_if<std::string>(&saved)) {
        loaded.error = "save: " + *error;
        return loaded;
    }
    auto opened = io::openDocument(file, {});
    if (auto* error = std::get_if<std::string>(&opened)) {
        loaded.error = "open: " + *error;
        return loaded;
    }
    loaded.workbook = std::make_unique<model::Workbook>(std::move(std::get<io::OpenedDocument>(opened).workbook));
    loaded.engine = std::make_unique<formula::Engine>(*loaded.workbook);
    const core::LocalTime moment{date.year, date.month, date.day, 0, 12, 0, 0};
    // The clock must be set before recalculateAll, or date formulas would read the real time. The
    // moment is captured by value because the engine outlives this function.
    loaded.engine->setClock([moment] { return moment; });
    loaded.engine->recalculateAll();
    return loaded;
}

inline const std::filesystem::path& testDataDir() {
    // Found relative to this header's compile-time path, so the data must sit in testdata beside
    // it.
    static const std::filesystem::path dir = std::filesystem::path(__FILE__).parent_path() / "testdata";
    return dir;
}

// The design summary of every template, keyed by id.
inline const core::Json& goldenSummary() {
    static const core::Json summary = [] {
        std::ifstream in(testDataDir() / "golden_summary.json");
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = core::Json::parse(text.str());
        // A missing or malformed file gives a default value instead of an exception; the
        // acceptance test then fails on its isObject check.
        return std::holds_alternative<core::Json>(parsed) ? std::get<core::Json>(parsed) : core::Json();
    }();
    return summary;
}

// The date of the template's examples.
inline TemplateDate summaryDate(std::string_view id) {
    // Stored as an array of year, month and day, in that order.
    const core::Json& date = goldenSummary().get(id).get("date");
    return {date.at(0).asInt(0), date.at(1).asInt(0), date.at(2).asInt(0)};
}

// Test names cannot hold "-".
struct IdTestName {
    std::string operator()(const ::testing::TestParamInfo<std::string>& info) const {
        std::string name;
        // "flujo-caja" becomes "flujo_caja".
        for (char c : info.param) name += c == '-' ? '_' : c;
        return name;
    }
};

}  // namespace lumicel::templates::testsupport
