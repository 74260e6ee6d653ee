#pragma once

// A fixture for tests that print one sheet of a session and read the page as
// the PDF tools, the page image or the grid's PNG see it: each test fills
// `sheet` in its SetUp after start(), then calls buildModel().

#include "edit/session.h"
#include "render/pdf/pdf_test_support.h"
#include "render/print/print_renderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace lumicel::render::testing {

class PrintedSheetTest : public ::testing::Test {
protected:
    // False when the PDF tools are missing (the test has failed then).
    bool start(const std::string& name) {
        test::requireTools({"pdftotext", "pdftoppm"});
        if (HasFatalFailure()) return false;
        base = std::filesystem::temp_directory_path() / ("lumicel-" + name + "-" + std::to_string(::getpid()));
        return true;
    }
    // The id of the style given as Json text.
    int style(const std::string& text) {
        return static_cast<int>(sheet.styles.intern(std::get<core::Json>(core::Json::parse(text))));
    }
    void buildModel() {
        session.engine().recalculateAll();
        model = std::make_unique<layout::PrintModel>(
            layout::buildPrintModel(sheet, &session.engine(), core::Json(core::Json::Type::Object)));
    }
    void TearDown() override {
        if (base.empty()) return;
        for (const char* suffix : {".pdf", ".ppm"}) std::filesystem::remove(base.string() + suffix);
    }

    PrintRenderer renderer() {
        return PrintRenderer(fonts, *model, sheet, &session.workbook(), &session.engine(), {false, true, true, 45000});
    }

    edit::Session session{model::Workbook::createDefault("Libro"), ""};
    model::Sheet& sheet = session.activeSheet();
    FontCache fonts = FontCache::loadSystemFamilies();
    std::unique_ptr<layout::PrintModel> model;
    std::filesystem::path base;
};

}  // namespace lumicel::render::testing
