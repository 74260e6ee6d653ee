/*
 * Turns the colour elements and theme part of a spreadsheet package into "#RRGGBB" texts.
 * readTheme fills a table of twelve slots; readColor takes such a table, finds a base colour from
 * the element's rgb, indexed or theme attribute, and passes it through applyTint when a tint can
 * be read. An rgb text of the wrong form or an index outside its table gives no value instead of a
 * default colour.
 */
#include "io/xlsx/read/xlsx_colors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "io/package/xml_parser.h"
#include "io/xlsx/common/xlsx_helpers.h"

namespace lumicel::io::xlsx {
namespace {

// The default indexed colours of the styles part, then system foreground and background.
constexpr std::array<std::string_view, 66> kPalette = {
    "000000", "FFFFFF", "FF0000", "00FF00", "0000FF", "FFFF00", "FF00FF", "00FFFF", "000000", "FFFFFF", "FF0000",
    "00FF00", "0000FF", "FFFF00", "FF00FF", "00FFFF", "800000", "008000", "000080", "808000", "800080", "008080",
    "C0C0C0", "808080", "9999FF", "993366", "FFFFCC", "CCFFFF", "660066", "FF8080", "0066CC", "CCCCFF", "000080",
    "FF00FF", "FFFF00", "00FFFF", "800080", "800000", "008080", "0000FF", "00CCFF", "CCFFFF", "CCFFCC", "FFFF99",
    "99CCFF", "FF99CC", "CC99FF", "FFCC99", "3366FF", "33CCCC", "99CC00", "FFCC00", "FF9900", "FF6600", "666699",
    "969696", "003366", "339966", "003300", "333300", "993300", "993366", "333399", "333333", "000000", "FFFFFF"};

bool isSixHex(std::string_view text) {
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

// std::from_chars takes a minus but no leading plus, so one plus is cut here; "++5" keeps its
// second plus and fails to parse.
std::string_view trimBlanks(std::string_view text) {
    text = trimXmlSpace(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}

int themeIndexOf(std::string_view name) {
    // Position in this list is the index into ThemeColors, light before dark in each pair, so
    // accent1 gives 4. The order must match defaultThemeColors.
    static constexpr std::array<std::string_view, 12> kNames = {"lt1",     "dk1",     "lt2",     "dk2",
                                                                "accent1", "accent2", "accent3", "accent4",
                                                                "accent5", "accent6", "hlink",   "folHlink"};
    const auto found = std::find(kNames.begin(), kNames.end(), name);
    return found == kNames.end() ? -1 : static_cast<int>(found - kNames.begin());
}

// Walks the tree with its own stack, so deep nesting does not use up the call stack. root must not
// be null, and is tested first because the loop looks at children.
const xml::Node* findScheme(const xml::Node* root) {
    if (root->localName() == "clrScheme") return root;
    std::vector<const xml::Node*> stack{root};
    while (!stack.empty()) {
        const xml::Node* node = stack.back();
        stack.pop_back();
        const std::vector<const xml::Node*> children = node->elementChildren();
        for (const xml::Node* child : children)
            if (child->localName() == "clrScheme") return child;
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

// t is a hue in turns, at most a third of a turn outside 0 to 1, so one correction brings it back.
// The channel climbs from p to q over the first sixth, holds q up to a half and is back at p by
// two thirds.
double hueComponent(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

int toByte(double value) { return std::clamp(static_cast<int>(std::round(value * 255)), 0, 255); }

std::string hexColor(int r, int g, int b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
    return text;
}

}  // namespace

const ThemeColors& defaultThemeColors() {
    static const ThemeColors colors = {"#FFFFFF", "#000000", "#E7E6E6", "#44546A", "#4472C4", "#ED7C31",
                                       "#A5A5A5", "#FFC000", "#5B9BD5", "#70AD47", "#0563C1", "#954F72"};
    return colors;
}

std::optional<ThemeColors> readTheme(std::string_view text) {
    const xml::ParseResult parsed = xml::parse(text, xml::ParseOptions{});
    if (parsed.root == nullptr) return std::nullopt;
    const xml::Node* scheme = findScheme(parsed.root);
    if (scheme == nullptr) return std::nullopt;
    // Starting from the defaults means a slot that is missing or has no usable value keeps its
    // standard colour.
    ThemeColors colors = defaultThemeColors();
    for (const xml::Node* slot : scheme->elementChildren()) {
        const int index = themeIndexOf(slot->localName());
        if (index < 0) continue;
        // The first usable value fills the slot: with srgbClr "12345" followed by sysClr lastClr
        // "abcdef", the first fails the six-digit test and the slot becomes "#ABCDEF".
        for (const xml::Node* value : slot->elementChildren()) {
            std::optional<std::string_view> written;
            if (value->localName() == "srgbClr") written = value->attribute("val");
            else if (value->localName() == "sysClr") written = value->attribute("lastClr");
            else continue;
            const std::string upper = toUpperAscii(written.value_or(""));
            if (!isSixHex(upper)) continue;
            colors[static_cast<std::size_t>(index)] = "#" + upper;
            break;
        }
    }
    return colors;
}

std::optional<std::string> readColor(const xml::Node& element, const ThemeColors& theme) {
    std::optional<std::string> color;
    // The first attribute present decides the kind, even when its value is useless: a bad rgb ends
    // the read without trying indexed or theme.
    if (const auto rgb = element.attribute("rgb")) {
        std::string upper = toUpperAscii(*rgb);
        if (upper.size() == 8) upper.erase(0, 2);
        if (!isSixHex(upper)) return std::nullopt;
        color = "#" + upper;
    } else if (const auto indexed = element.attribute("indexed")) {
        color = indexedColor(parseIntOrZero(*indexed));
    } else if (const auto themeIndex = element.attribute("theme")) {
        const std::int32_t index = parseIntOrZero(*themeIndex);
        if (index >= 0 && index < 12) color = toUpperAscii(theme[static_cast<std::size_t>(index)]);
    }
    if (!color) return std::nullopt;
    if (const auto tintText = element.attribute("tint"))
        if (const auto tint = parseLeadingNumber(*tintText)) color = applyTint(*color, *tint);
    return color;
}

// Moves the HSL lightness and keeps hue and saturation. A text that is not six hex digits, with or
// without a leading hash, comes back exactly as given.
std::string applyTint(std::string_view color, double tint) {
    std::string_view digits = color;
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    const std::string upper = toUpperAscii(digits);
    if (!isSixHex(upper)) return std::string(color);
    const auto component = [&upper](std::size_t at) { return std::stoi(upper.substr(at, 2), nullptr, 16); };
    const int red = component(0), green = component(2), blue = component(4);
    // Also catches NaN, which std::clamp would let through; the text still gains its hash and
    // upper case.
    if (tint == 0 || !std::isfinite(tint)) return hexColor(red, green, blue);
    tint = std::clamp(tint, -1.0, 1.0);

    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double lightness = (max + min) * 0.5, d = max - min;
    double hue = 0, saturation = 0;
    if (d > 0) {
        saturation = lightness <= 0.5 ? d / (max + min) : d / (2 - max - min);
        double sixths = 0;
        // Hue in sixths of a turn, by the largest channel; adding 6 when green is below blue keeps
        // it from going negative.
        if (r == max) sixths = (g - b) / d + (g < b ? 6 : 0);
        else if (g == max) sixths = (b - r) / d + 2;
        else sixths = (r - g) / d + 4;
        hue = std::round(sixths / 6 * 255) / 255;
        saturation = std::round(saturation * 255) / 255;
    }
    const double l255 = std::round(lightness * 255);
    // A negative tint scales lightness towards 0, a positive one moves it towards 255. For 4472C4
    // at 0.4, lightness 132 becomes 132 * 0.6 + 255 - 153 = 181.2, rounded to 181.
    const double shifted = tint < 0 ? std::round(l255 * (1 + tint)) : std::round(l255 * (1 - tint) + 255 - 255 * (1 - tint));
    const double l = std::clamp(shifted / 255, 0.0, 1.0);
    if (saturation == 0) {
        const int grey = toByte(l);
        return hexColor(grey, grey, grey);
    }
    // q and p are the highest and lowest channel, with l halfway between. For 4472C4 at 0.4 they
    // come to 220 and 142 out of 255, the DC and 8E of "#8EAADC".
    const double q = l < 0.5 ? l * (1 + saturation) : l + saturation - l * saturation;
    const double p = 2 * l - q;
    return hexColor(toByte(hueComponent(p, q, hue + 1.0 / 3)), toByte(hueComponent(p, q, hue)),
                    toByte(hueComponent(p, q, hue - 1.0 / 3)));
}

std::optional<std::string> indexedColor(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(kPalette.size())) return std::nullopt;
    return "#" + std::string(kPalette[static_cast<std::size_t>(index)]);
}

std::optional<double> parseLeadingNumber(std::string_view text) {
    text = trimBlanks(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // from_chars also accepts "inf" and "nan", so finiteness is checked separately; "1e400"
    // already fails as out of range.
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Bad or overflowing text gives 0, which callers cannot tell from a written 0: indexed="x"
// therefore reads as palette entry 0.
std::int32_t parseIntOrZero(std::string_view text) {
    text = trimBlanks(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

}  // namespace lumicel::io::xlsx
