#pragma once

// The PDF writer's entry point, which the print renderer fills page by page
// and finishes into the bytes of one file.

#include "render/pdf/pdf_canvas.h"
#include "render/pdf/pdf_object_table.h"
#include "render/pdf/pdf_resources.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumicel::render {

// Document information; an empty text leaves its entry out.
struct PdfDocumentInfo {
    std::string title;
    std::string author;
    std::string subject;
    std::string language;      // a language tag such as "es-ES"
    std::string creationDate;  // a PDF date such as "D:20240101120000Z"
};

// A PDF 1.7 file in the making: pages drawn in CSS pixels, one shared resource
// registry, and the bytes of the file once finished.
class PdfDocument {
public:
    explicit PdfDocument(bool compressStreams);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // A size that is not finite or not positive becomes A4. The canvas stays
    // valid until the document is destroyed.
    PdfCanvas* beginPage(double widthPx, double heightPx);
    // The whole file; empty when the document was finished before.
    std::vector<std::uint8_t> finish(const PdfDocumentInfo& info);
    // Finishes and stores the file through a safe replacement; the error text on failure.
    std::optional<std::string> writeToFile(const std::filesystem::path& path, const PdfDocumentInfo& info);

private:
    struct Page {
        double widthPx = 0.0;
        double heightPx = 0.0;
        std::unique_ptr<PdfCanvas> canvas;
    };

    std::unique_ptr<PdfObjectTable> objects;
    std::unique_ptr<PdfResources> resources;
    std::vector<Page> pages;
    int catalogObject = 0;
    int pagesObject = 0;
    int resourcesObject = 0;
    bool finished = false;
};

}  // namespace lumicel::render
