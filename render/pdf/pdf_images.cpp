/*
 * Turns images and colour gradients into PDF objects and gives back the names by which pages refer
 * to them. imageFor keeps JPEG bytes as they are when their frame allows it and otherwise converts
 * the image to pixels; either way a content key is looked up in imageKeys before an object is
 * written. Pixels go out through addPixelImage, which neither names nor de-duplicates. shadingFor
 * nests function dictionaries in its object and looks nothing up.
 */
#include "render/pdf/pdf_hash.h"
#include "render/pdf/pdf_image_pixels.h"
#include "render/pdf/pdf_jpeg.h"
#include "render/pdf/pdf_resources.h"
#include "render/pdf/pdf_syntax.h"

#include <cmath>
#include <functional>
#include <string_view>

// Images, shadings and the colour arrays they use.
namespace lumicel::render {
namespace {

// Only the entries: PdfObjectTable::setStream adds the brackets, /Length and /Filter around them.
std::string imageDictionary(int width, int height, const char* colourSpace) {
    return "/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
           " /ColorSpace " + colourSpace + " /BitsPerComponent 8";
}

std::string hashText(std::uint64_t hash) {
    std::string text;
    appendHex(text, hash, 16);
    return text;
}

// Content key of converted pixels: the size and two hashes, of the colour
// bytes and of the alpha bytes, each of its run-length form when it has one
// (far shorter), marked so.
void appendChannelKey(std::string& key, const std::string& bytes, const std::string& runs) {
    key += runs.empty() ? 'B' : 'R';
    // std::hash values may differ between standard libraries, so this key serves for look-up in
    // memory and must not reach the file.
    appendHex(key, std::hash<std::string_view>()(runs.empty() ? bytes : runs), 16);
}

// The size is part of the key because equal bytes can be different images: one flat colour at 2x8
// and at 4x4 gives the same 16 pixels.
std::string pixelKey(const PdfImagePixels& pixels) {
    std::string key = "P" + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) + ":";
    appendChannelKey(key, pixels.colour, pixels.colourRuns);
    appendChannelKey(key, pixels.alpha, pixels.alphaRuns);
    return key;
}

std::string jpegKey(const std::vector<std::uint8_t>& bytes) {
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return "J" + std::to_string(bytes.size()) + ":" + hashText(pdfHash(data));
}

std::string colourFunction(juce::Colour from, juce::Colour to) {
    // /N 1 makes the blend linear: a quarter of the way from red 0 to red 1 gives 0.25.
    return "<< /FunctionType 2 /Domain [0 1] /C0 " + pdfColourArray(from) + " /C1 " + pdfColourArray(to) + " /N 1 >>";
}

std::string shadingFunction(const juce::ColourGradient& gradient) {
    const int stops = gradient.getNumColours();
    // A single stop serves as both ends, which gives one constant colour.
    if (stops <= 2) return colourFunction(gradient.getColour(0), gradient.getColour(stops == 1 ? 0 : 1));
    std::string functions;
    std::string bounds;
    std::string encode;
    // Each neighbouring pair of stops makes one function, and only inner stops become bounds:
    // stops at 0, 0.3 and 1 give two functions, /Bounds [0.3] and /Encode [0 1 0 1].
    for (int i = 0; i + 1 < stops; ++i) {
        functions += colourFunction(gradient.getColour(i), gradient.getColour(i + 1)) + " ";
        if (i > 0) bounds += pdfNumber(gradient.getColourPosition(i)) + " ";
        encode += "0 1 ";
    }
    return "<< /FunctionType 3 /Domain [0 1] /Functions [" + functions + "] /Bounds [" + bounds + "] /Encode [" +
           encode + "] >>";
}

}  // namespace

std::string pdfColourArray(juce::Colour colour) {
    return "[" + pdfNumber(colour.getFloatRed()) + " " + pdfNumber(colour.getFloatGreen()) + " " +
           pdfNumber(colour.getFloatBlue()) + "]";
}

std::string PdfResources::imageFor(const juce::Image& image, const std::vector<std::uint8_t>* encodedBytes) {
    std::optional<JpegFrame> jpeg;
    if (encodedBytes != nullptr && !encodedBytes->empty()) jpeg = passThroughJpegFrame(*encodedBytes);

    PdfImagePixels pixels;
    if (!jpeg) pixels = pdfImagePixels(image);
    const std::string key = jpeg ? jpegKey(*encodedBytes) : pixelKey(pixels);
    if (const auto known = imageKeys.find(key); known != imageKeys.end())
        return images[static_cast<std::size_t>(known->second)].name;

    std::string name = "Im" + std::to_string(nextImageNumber++);
    int object = 0;
    if (jpeg) {
        const std::string_view data(reinterpret_cast<const char*>(encodedBytes->data()), encodedBytes->size());
        // The size comes from the JPEG's own header, not from the decoded image, as it must match
        // the data stored.
        object = objects->addStream(
            imageDictionary(jpeg->width, jpeg->height, jpeg->components == 1 ? "/DeviceGray" : "/DeviceRGB"), data,
            "/DCTDecode");
    } else {
        object = addPixelImage(pixels);
    }
    // The size before push_back is the index the new entry takes, so this line has to come first.
    imageKeys.emplace(key, static_cast<int>(images.size()));
    images.push_back({name, object});
    return name;
}

int PdfResources::addPixelImage(const juce::Image& image) { return addPixelImage(pdfImagePixels(image)); }

int PdfResources::addPixelImage(const PdfImagePixels& pixels) {
    std::string extras = imageDictionary(pixels.width, pixels.height, "/DeviceRGB");
    if (pixels.translucent) {
        // The mask goes first because the image's dictionary needs its number: with the mask as
        // object 7, the image refers to 7 0 R and becomes object 8.
        const int mask = objects->addPixelStream(imageDictionary(pixels.width, pixels.height, "/DeviceGray"),
                                                 pixels.alpha, pixels.alphaRuns);
        extras += " /SMask " + std::to_string(mask) + " 0 R";
    }
    return objects->addPixelStream(extras, pixels.colour, pixels.colourRuns);
}

std::string PdfResources::shadingFor(const juce::ColourGradient& gradient) {
    const float x1 = gradient.point1.x;
    const float y1 = gradient.point1.y;
    std::string coordinates;
    if (gradient.isRadial) {
        // The circles run from radius 0 at point1 to one through point2: (10, 10) and (13, 14)
        // give a radius of 5.
        const float radius = std::hypot(gradient.point2.x - x1, gradient.point2.y - y1);
        coordinates = pdfPoint(x1, y1) + " 0 " + pdfPoint(x1, y1) + " " + pdfNumber(radius);
    } else {
        coordinates = pdfPoint(x1, y1) + " " + pdfPoint(gradient.point2.x, gradient.point2.y);
    }
    std::string dictionary = std::string("<< /ShadingType ") + (gradient.isRadial ? "3" : "2") +
                             " /ColorSpace /DeviceRGB /Coords [" + coordinates + "] /Function " +
                             shadingFunction(gradient) + " /Extend [true true] >>";
    std::string name = "Sh" + std::to_string(shadings.size() + 1);
    shadings.push_back({name, objects->add(std::move(dictionary))});
    return name;
}

}  // namespace lumicel::render
