/*
 * Keeps the Spanish and English locale records and the colour tables as constants and answers
 * lookups into them. The locale getters hand out references to these constants, so callers can
 * hold on to them and compare their addresses. Colours are found by name or by a palette number
 * that starts at 1, and a miss gives nullopt, which the format parser relies on to tell colour
 * brackets from others.
 */
#include "model/numfmt/format_locale.h"

namespace lumicel::model::numfmt {

namespace {

// The values are matched to fields by position. The decimal mark comes before the group mark, and
// as both are char, swapping them would still compile.
constexpr FormatLocale kSpanish{
    "es-ES",
    ',',
    '.',
    {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre",
     "diciembre"},
    {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"},
    {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"},
    {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"},
    "VERDADERO",
    "FALSO",
};

constexpr FormatLocale kEnglish{
    "en-US",
    '.',
    ',',
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
     "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    "TRUE",
    "FALSE",
};

struct NamedColor {
    std::string_view name;  // upper case
    Rgb rgb;
};

// Names must be stored in upper case, because only the searched text is folded. Named green is
// 0x008000, the same as palette entry 10, while entry 4 is 0x00FF00.
constexpr std::array<NamedColor, 17> kColorNames{{
    {"NEGRO", 0x000000},
    {"BLACK", 0x000000},
    {"BLANCO", 0xFFFFFF},
    {"WHITE", 0xFFFFFF},
    {"ROJO", 0xFF0000},
    {"RED", 0xFF0000},
    {"VERDE", 0x008000},
    {"GREEN", 0x008000},
    {"AZUL", 0x0000FF},
    {"BLUE", 0x0000FF},
    {"AMARILLO", 0xFFFF00},
    {"YELLOW", 0xFFFF00},
    {"MAGENTA", 0xFF00FF},
    {"FUCSIA", 0xFF00FF},
    {"CIAN", 0x00FFFF},
    {"CYAN", 0x00FFFF},
    {"AGUAMARINA", 0x00FFFF},
}};

// The legacy indexed colours 8 to 63 of the OpenXML default palette.
constexpr std::array<Rgb, 56> kPalette{
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Folds only a to z in the second argument. Other bytes are compared as they are, so an accented
// letter never equals its plain form.
bool equalsUpperAscii(std::string_view upperName, std::string_view text) {
    if (upperName.size() != text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upperName[i]) return false;
    }
    return true;
}

}  // namespace

const FormatLocale& esES() { return kSpanish; }

const FormatLocale& enUS() { return kEnglish; }

const FormatLocale& formatLocaleByName(std::string_view name) { return name == kEnglish.name ? kEnglish : kSpanish; }

std::optional<Rgb> colorByName(std::string_view name) {
    for (const NamedColor& row : kColorNames) {
        if (equalsUpperAscii(row.name, name)) return row.rgb;
    }
    return std::nullopt;
}

std::optional<Rgb> paletteColor(std::int64_t n) {
    // The range check must come before the cast, which would turn a negative n into a huge index.
    // Entry 1 is at index 0 and entry 56 at index 55.
    if (n < 1 || n > static_cast<std::int64_t>(kPalette.size())) return std::nullopt;
    return kPalette[static_cast<std::size_t>(n - 1)];
}

const Rgb* paletteColors() { return kPalette.data(); }

std::string rgbToHex(std::uint32_t rgb) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Starts as seven "#" so that the loop only has to overwrite positions 1 to 6.
    std::string text(7, '#');
    for (int i = 0; i < 6; ++i) {
        // Works from the lowest hex digit backwards: for 255, i = 0 and i = 1 write "F" at
        // positions 6 and 5, and the rest become "0".
        text[static_cast<std::size_t>(6 - i)] = kHex[(rgb >> (4 * i)) & 0xF];
    }
    return text;
}

}  // namespace lumicel::model::numfmt
