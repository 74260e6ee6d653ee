// The listing's pieces where the command line cannot reach them: a selection
// left empty, and a category id missing from the table.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/command_files.h"
#include "cli/templates_command.h"

namespace lumicel::cli {
namespace {

// Hands the writer an in-memory stream and returns what it wrote, so functions that take a FILE*
// can be compared as strings.
template <typename Write>
std::string captured(Write write) {
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    write(out);
    // The buffer and size are dependable only after a flush or close, so the stream is closed
    // before they are read. The buffer then belongs to the caller and is freed below.
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST(TemplatesListing, AnEmptySelectionPrintsNoLineAndAnEmptyArray) {
    TemplateListing listing = templates::listTemplates();
    // No template has a category id that equals this text exactly, so the filter removes every
    // entry.
    filterTemplatesByCategory(listing, "Negocio");
    EXPECT_TRUE(listing.empty());
    EXPECT_EQ(captured([&](FILE* out) { printTemplateLines(listing, out); }), "");
    EXPECT_EQ(captured([&](FILE* out) { printJson(templatesJson(listing), out); }), "[]\n");
}

TEST(TemplatesListing, AnUnknownCategoryIsLabelledWithItsId) {
    // The entry is made by hand with a category the table lacks, which exercises the fallback to
    // the id in both output forms.
    const TemplateListing listing = {{"propia", "Propia", "Una.", "otra", false}};
    EXPECT_EQ(categoryLabelOf("otra"), "otra");
    EXPECT_EQ(categoryLabelOf("academico"), "Acad\xC3\xA9mico");
    EXPECT_EQ(captured([&](FILE* out) { printTemplateLines(listing, out); }), "propia  Propia  otra\n");
    EXPECT_EQ(templatesJson(listing).at(0).get("categoryLabel").asString(), "otra");
}

TEST(TemplatesListing, ColumnsAlignByCharactersNotBytes) {
    // The first id has 3 characters in 4 bytes, so it gets one space of padding plus the two
    // between columns. The second name has 3 characters against 10, so it gets seven plus two.
    // Padding by bytes would shift both columns.
    const TemplateListing listing = {{"a\xC3\xB1o", "Cotizaci\xC3\xB3n", "Una.", "otra", false},
                                     {"abcd", "Pan", "Otra.", "otra", false}};
    EXPECT_EQ(captured([&](FILE* out) { printTemplateLines(listing, out); }),
              "a\xC3\xB1o   Cotizaci\xC3\xB3n  otra\n"
              "abcd  Pan         otra\n");
}

}  // namespace
}  // namespace lumicel::cli
