/*
 * Checks how page resources (opacity states, images and shadings) get their names and which PDF
 * objects they leave behind. A test starts from a fresh Registry, asks its PdfResources for names,
 * then compares the bodies in the shared PdfObjectTable, or the finished resource dictionary, with
 * exact PDF text. Object numbers run from 1 in order of allocation, so the order of calls in a
 * test decides the expected numbers. Streams are read back through the helpers of the test support
 * header.
 */
#include "render/pdf/pdf_resources.h"

#include "render/pdf/pdf_jpeg.h"
#include "render/pdf/pdf_test_support.h"

#include <gtest/gtest.h>

namespace lumicel::render {
namespace {

using test::streamData;
using test::streamText;

// The table must stay declared before the resources: members are initialised in declaration order,
// and the resources are constructed from the table.
struct Registry {
    PdfObjectTable objects{true};
    PdfResources resources{objects};

    std::string dictionary() {
        // The dictionary takes an object number of its own, so a test that counts resource objects
        // does so before this call or allows for one more.
        const int number = objects.allocate();
        resources.writeObjects(number);
        return objects.body(number);
    }
};

// The software image type keeps the pixels in plain memory, whatever the platform's native image
// type is.
juce::Image filledImage(int width, int height, juce::Colour colour) {
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    return image;
}

// A minimal marker sequence: SOI, an APP0 segment, then a frame header.
std::vector<std::uint8_t> jpegBytes(int frameMarker, int height, int width, int components) {
    // Makes 24 bytes, the /Length expected below. The second 0xFF before the frame marker is a
    // fill byte a parser has to step over. Height comes before width, high byte first. The frame
    // segment declares 17 bytes but only 13 follow its marker, so these bytes serve header parsing
    // alone and cannot be decoded.
    return {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46, 0xFF, 0xFF, static_cast<std::uint8_t>(frameMarker),
            0x00, 0x11, 0x08, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
            static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width),
            static_cast<std::uint8_t>(components), 0x01, 0x11, 0x00, 0xFF, 0xD9};
}

TEST(PdfResources, WithNothingRegisteredListsTheProcedureSetsAlone) {
    Registry r;
    EXPECT_EQ(r.dictionary(), "<< /ProcSet [/PDF /Text /ImageB /ImageC] >>");
}

TEST(PdfResources, AlphaStatesAreThousandthsListedInAscendingOrder) {
    Registry r;
    // Alpha is clamped to 0..1 and rounded to thousandths: 0.4996 gives 499.6, hence GA500, and
    // 0.0015 gives GA2. NaN counts as 0. The nine inputs share six names.
    const struct {
        float alpha;
        const char* name;
    } cases[] = {{0.8f, "GA800"}, {0.25f, "GA250"}, {0.5f, "GA500"},  {0.5001f, "GA500"}, {0.4996f, "GA500"},
                 {-0.2f, "GA0"},  {1.7f, "GA1000"}, {0.0015f, "GA2"}, {std::nanf(""), "GA0"}};
    for (const auto& c : cases) EXPECT_EQ(r.resources.alphaStateFor(c.alpha), c.name) << c.alpha;
    // The order is numeric, not that of the names as text, which would put GA1000 before GA2.
    EXPECT_EQ(r.dictionary(),
              "<< /ProcSet [/PDF /Text /ImageB /ImageC] /ExtGState << "
              "/GA0 << /Type /ExtGState /ca 0 /CA 0 >> /GA2 << /Type /ExtGState /ca 0.002 /CA 0.002 >> "
              "/GA250 << /Type /ExtGState /ca 0.25 /CA 0.25 >> /GA500 << /Type /ExtGState /ca 0.5 /CA 0.5 >> "
              "/GA800 << /Type /ExtGState /ca 0.8 /CA 0.8 >> /GA1000 << /Type /ExtGState /ca 1 /CA 1 >> >> >>");
    EXPECT_EQ(r.objects.size(), 1);  // states are direct dictionaries
}

TEST(PdfResources, ImagesAreStoredOncePerContent) {
    Registry r;
    // Two separately built images with like pixels: the match has to come from content, not from
    // shared pixel storage.
    const juce::Image red = filledImage(4, 4, juce::Colour(0xFFFF0000));
    const juce::Image sameRed = filledImage(4, 4, juce::Colour(0xFFFF0000));
    EXPECT_EQ(r.resources.imageFor(red, nullptr), "Im1");
    EXPECT_EQ(r.resources.imageFor(sameRed, nullptr), "Im1");
    // Sixteen like pixels again, so the bytes equal those of the 4 by 4 image and only the
    // dimensions tell them apart.
    EXPECT_EQ(r.resources.imageFor(filledImage(2, 8, juce::Colour(0xFFFF0000)), nullptr), "Im2");
    // One step of blue is enough to make another image.
    EXPECT_EQ(r.resources.imageFor(filledImage(4, 4, juce::Colour(0xFFFF0001)), nullptr), "Im3");
    EXPECT_EQ(r.resources.imageFor(red, nullptr), "Im1");
    EXPECT_EQ(r.objects.size(), 3);
    EXPECT_EQ(r.dictionary(),
              "<< /ProcSet [/PDF /Text /ImageB /ImageC] /XObject << /Im1 1 0 R /Im2 2 0 R /Im3 3 0 R >> >>");
}

TEST(PdfResources, PixelImagesAreRgbWithASoftMaskOnlyWhenTranslucent) {
    Registry r;
    juce::Image opaque = filledImage(3, 2, juce::Colour(0xFF102030));
    // A last pixel unlike the others shows that rows and pixels keep their order.
    opaque.setPixelAt(2, 1, juce::Colour(0xFFFFFFFF));
    const int plain = r.resources.addPixelImage(opaque);
    EXPECT_EQ(r.objects.body(plain).find("/SMask"), std::string::npos);
    EXPECT_NE(r.objects.body(plain).find("/Type /XObject /Subtype /Image /Width 3 /Height 2 /ColorSpace /DeviceRGB "
                                         "/BitsPerComponent 8 >>"),
              std::string::npos);
    // The expected text comes from a plain literal, which ends at the first zero byte, so the
    // colours here avoid zero channels.
    EXPECT_EQ(streamText(r.objects.body(plain)),
              std::string("\x10\x20\x30\x10\x20\x30\x10\x20\x30\x10\x20\x30\x10\x20\x30\xFF\xFF\xFF"));

    juce::Image translucent = opaque;
    // Copies of a JUCE image share their pixels; without this the next line would change the
    // opaque image too.
    translucent.duplicateIfShared();
    // Alpha 0xFE, one step below opaque, already calls for a mask.
    translucent.setPixelAt(0, 0, juce::Colour(0xFE102030));
    const int masked = r.resources.addPixelImage(translucent);
    const std::string& body = r.objects.body(masked);
    // The mask takes its object number just before the image, so it is found at masked - 1.
    EXPECT_NE(body.find(" /SMask " + std::to_string(masked - 1) + " 0 R"), std::string::npos);
    const std::string& mask = r.objects.body(masked - 1);
    EXPECT_NE(mask.find("/Width 3 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8"), std::string::npos);
    EXPECT_EQ(streamText(mask), std::string("\xFE\xFF\xFF\xFF\xFF\xFF"));
}

TEST(PdfResources, JpegDataOfOneOrThreeComponentsIsPassedThrough) {
    // Its size differs from the 32 by 16 in the JPEG header, so the dimensions checked below can
    // only come from the header.
    const juce::Image decoded = filledImage(2, 2, juce::Colour(0xFF00FF00));
    for (const int components : {1, 3}) {
        Registry r;
        const std::vector<std::uint8_t> jpeg = jpegBytes(0xC0, 16, 32, components);
        EXPECT_EQ(r.resources.imageFor(decoded, &jpeg), "Im1");
        // The JPEG bytes alone identify the image: a null image with the same bytes finds the
        // first entry.
        EXPECT_EQ(r.resources.imageFor(juce::Image(), &jpeg), "Im1");
        ASSERT_EQ(r.objects.size(), 1);
        const std::string& body = r.objects.body(1);
        // A match at position 0 means the body starts with this text.
        EXPECT_EQ(body.rfind(std::string("<< /Length 24 /Filter /DCTDecode /Type /XObject /Subtype /Image /Width 32 "
                                         "/Height 16 /ColorSpace ") +
                                 (components == 1 ? "/DeviceGray" : "/DeviceRGB") + " /BitsPerComponent 8 >>",
                             0),
                  0u);
        EXPECT_EQ(streamData(body), std::string(jpeg.begin(), jpeg.end()));
    }
}

TEST(PdfResources, JpegDataAReaderCannotTakeFallsBackToThePixels) {
    // A scan marker (0xDA) comes before any frame header, so there are no dimensions to read.
    std::vector<std::uint8_t> scanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xD9};
    std::vector<std::uint8_t> truncated = jpegBytes(0xC0, 16, 32, 3);
    // Seventeen bytes end after the high byte of the width, leaving out its low byte and the
    // component count.
    truncated.resize(17);
    // In order: four components, zero height, zero width, the two vectors above, a lone marker
    // prefix, a PNG signature, and a byte other than 0xFF where a marker is due.
    const std::vector<std::uint8_t> refused[] = {
        jpegBytes(0xC0, 16, 32, 4), jpegBytes(0xC2, 0, 32, 3), jpegBytes(0xC0, 16, 0, 1), scanFirst, truncated,
        {0xFF, 0xD8, 0xFF}, {0x89, 'P', 'N', 'G', 0, 0, 0, 0}, {0xFF, 0xD8, 0x00, 0x00, 0x00, 0x00, 0x00}};
    for (const auto& bytes : refused) {
        EXPECT_FALSE(passThroughJpegFrame(bytes).has_value());
        Registry r;
        EXPECT_EQ(r.resources.imageFor(filledImage(2, 2, juce::Colour(0xFF00FF00)), &bytes), "Im1");
        const std::string& body = r.objects.body(r.objects.size());
        EXPECT_EQ(body.find("/DCTDecode"), std::string::npos);
        EXPECT_NE(body.find("/DeviceRGB"), std::string::npos);
    }
    // A progressive frame and standalone markers before the frame are still found.
    std::vector<std::uint8_t> progressive = jpegBytes(0xC2, 5, 7, 3);
    // Marker 0x01 has no length field. A parser that read one would take the following 0xFF 0xE0
    // as 65504 bytes and run past the end.
    progressive.insert(progressive.begin() + 2, {0xFF, 0x01});
    const auto frame = passThroughJpegFrame(progressive);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 7);
    EXPECT_EQ(frame->height, 5);
}

TEST(PdfResources, ShadingsAreNewObjectsWithTheirFunctions) {
    Registry r;
    const juce::Colour red(0xFFFF0000);
    const juce::Colour blue(0x800000FF);
    juce::ColourGradient linear(red, 1, 2, blue, 3, 4, false);
    EXPECT_EQ(r.resources.shadingFor(linear), "Sh1");
    // Unlike images, equal gradients are not merged: a second call makes a second object.
    EXPECT_EQ(r.resources.shadingFor(linear), "Sh2");
    // The alpha 0x80 of the blue stop leaves no trace: /C1 holds its colour alone.
    EXPECT_EQ(r.objects.body(1),
              "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [1 2 3 4] /Function << /FunctionType 2 /Domain [0 1] "
              "/C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] >>");
    EXPECT_EQ(r.objects.body(2), r.objects.body(1));

    // The second point lies on the circle: offsets of 3 and 4 give the radius 5 in /Coords.
    juce::ColourGradient radial(red, 10, 10, blue, 13, 14, true);
    // Three stops make two functions joined at the bound 0.25, each with its own 0 to 1 in
    // /Encode.
    radial.addColour(0.25, juce::Colour(0xFF00FF00));
    r.resources.shadingFor(radial);
    EXPECT_EQ(r.objects.body(3),
              "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [10 10 0 10 10 5] /Function << /FunctionType 3 "
              "/Domain [0 1] /Functions [<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> "
              "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >> ] /Bounds [0.25 ] "
              "/Encode [0 1 0 1 ] >> /Extend [true true] >>");

    // A single stop is used for both ends: 0x33, 0x66 and 0x99 over 255 are 0.2, 0.4 and 0.6. No
    // points are set, so only the colours are compared.
    juce::ColourGradient single;
    single.addColour(0, juce::Colour(0xFF336699));
    r.resources.shadingFor(single);
    EXPECT_NE(r.objects.body(4).find("/C0 [0.2 0.4 0.6] /C1 [0.2 0.4 0.6]"), std::string::npos);
    EXPECT_EQ(r.dictionary(), "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Shading << /Sh1 1 0 R /Sh2 2 0 R "
                              "/Sh3 3 0 R /Sh4 4 0 R >> >>");
}

}  // namespace
}  // namespace lumicel::render
