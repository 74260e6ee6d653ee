/*
 * Turns pages drawn in pixels into the bytes of one PDF. The constructor reserves object numbers
 * for the catalog, the page tree and the shared resources, so that pages can refer to them before
 * their bodies exist. Finishing adds a content stream and a page object per page, fills the
 * reserved numbers and serialises the table. This works once per document, and writing to a file
 * uses up that one time too.
 */
#include "render/pdf/pdf_document.h"

#include "core/version.h"
#include "render/pdf/pdf_file.h"
#include "render/pdf/pdf_syntax.h"

#include <cmath>

namespace lumicel::render {
namespace {

// A4, 210 x 297 mm at 96 px per inch.
constexpr double kA4WidthPx = 793.7007874015749;
constexpr double kA4HeightPx = 1122.5196850393702;
// A point is 1/72 inch and a pixel 1/96 inch, and 72 / 96 is 0.75.
constexpr double kPointsPerPixel = 0.75;

bool isPageLength(double value) { return std::isfinite(value) && value > 0.0; }

// Used for values written between plain parentheses without escaping, so the filters must drop
// parentheses and backslashes. "es_ES" becomes "esES".
std::string keepOnly(const std::string& text, bool (*keep)(char)) {
    std::string kept;
    for (const char c : text)
        if (keep(c)) kept += c;
    return kept;
}

bool isLanguageChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isDateChar(char c) {
    return (c >= '0' && c <= '9') || c == 'D' || c == '\'' || c == '+' || c == '-' || c == ':' || c == 'Z';
}

std::string objectReference(int number) { return std::to_string(number) + " 0 R"; }

std::string catalogBody(int pagesObject, const std::string& languageTag) {
    std::string body = "<< /Type /Catalog /Pages " + objectReference(pagesObject);
    const std::string language = keepOnly(languageTag, isLanguageChar);
    if (!language.empty()) body += " /Lang (" + language + ")";
    body += " /ViewerPreferences << /DisplayDocTitle true >> >>";
    return body;
}

std::string informationBody(const PdfDocumentInfo& info) {
    std::string body = "<<";
    // The text goes through pdfTextString, which brings its own delimiters; an empty text adds no
    // key.
    const auto entry = [&body](const char* key, const std::string& text) {
        if (!text.empty()) body += std::string(" /") + key + " " + pdfTextString(text);
    };
    entry("Title", info.title);
    entry("Author", info.author);
    entry("Subject", info.subject);
    entry("Creator", "Lumicel");
    entry("Producer", "Lumicel " + std::string(core::versionString()));
    const std::string date = keepOnly(info.creationDate, isDateChar);
    if (!date.empty()) body += " /CreationDate (" + date + ")";
    body += " >>";
    return body;
}

}  // namespace

PdfDocument::PdfDocument(bool compressStreams)
    : objects(std::make_unique<PdfObjectTable>(compressStreams)),
      resources(std::make_unique<PdfResources>(*objects)) {
    // Allocated first and in this order, these become objects 1, 2 and 3.
    catalogObject = objects->allocate();
    pagesObject = objects->allocate();
    resourcesObject = objects->allocate();
}

PdfDocument::~PdfDocument() = default;

PdfCanvas* PdfDocument::beginPage(double widthPx, double heightPx) {
    // One bad length replaces both, so 600 by -1 becomes a full A4 page and not a mix of the two.
    if (!isPageLength(widthPx) || !isPageLength(heightPx)) {
        widthPx = kA4WidthPx;
        heightPx = kA4HeightPx;
    }
    // The canvas lives behind its own pointer, so the address returned stays good when the vector
    // grows and moves its pages.
    pages.push_back({widthPx, heightPx, std::make_unique<PdfCanvas>(*resources, heightPx)});
    return pages.back().canvas.get();
}

std::vector<std::uint8_t> PdfDocument::finish(const PdfDocumentInfo& info) {
    if (finished) return {};
    finished = true;

    // These are views of the canvases' text, so nothing may draw on a canvas until the loop below
    // has used them.
    std::vector<std::string_view> contents;
    contents.reserve(pages.size());
    for (const Page& page : pages) contents.emplace_back(page.canvas->contentText());
    // Flate of the pages is most of the work; the pages compress independently.
    const std::vector<std::string> compressed = objects->compressAll(contents);

    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        // The content stream is added before its page because the page needs its number: the first
        // page gets 4 and 5, the second 6 and 7.
        const int content = objects->addCompressedStream(contents[i], compressed[i]);
        std::string body = "<< /Type /Page /Parent " + objectReference(pagesObject) + " /MediaBox [0 0 ";
        appendPdfNumber(body, kPointsPerPixel * page.widthPx);
        body += ' ';
        appendPdfNumber(body, kPointsPerPixel * page.heightPx);
        body += "] /Resources " + objectReference(resourcesObject) + " /Contents " + objectReference(content) + " >>";
        kids += objectReference(objects->add(std::move(body))) + " ";
    }

    // Comes after all drawing, since glyphs and images register themselves while pages are drawn.
    resources->writeObjects(resourcesObject);
    objects->set(pagesObject,
                 "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    objects->set(catalogObject, catalogBody(pagesObject, info.language));
    const int informationObject = objects->add(informationBody(info));
    return objects->serialise(catalogObject, informationObject);
}

std::optional<std::string> PdfDocument::writeToFile(const std::filesystem::path& path, const PdfDocumentInfo& info) {
    const std::vector<std::uint8_t> bytes = finish(info);
    // Empty bytes mean an earlier finish. A failed write also leaves the document finished, so a
    // second attempt ends here.
    if (bytes.empty()) return std::string(kPdfAlreadyWritten);
    return writePdfBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace lumicel::render
