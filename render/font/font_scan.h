#pragma once

// Which font files JUCE opens: a render may let it open only the folders of
// the families it draws, found in fontconfig's cache, instead of every font
// installed.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::render {

// JUCE builds its list of faces the first time any typeface is wanted, by
// opening every font file under the folders of fonts.conf: a hundred files and
// a third of a render's run on a desktop system. A program whose every font
// comes through FontCache may instead let JUCE open only the folders that hold
// the families it draws, found in fontconfig's cache. JUCE then knows no other
// family, so a program calling juce::Font by name itself must not ask for it.
// Has no effect when JUCE_FONT_PATH is set (JUCE scans what it names) or when
// fontconfig lists no face.
void scanOnlyPreparedFontFamilies();

// Installed family names, sorted as JUCE sorts them: fontconfig's when the
// scan is limited, JUCE's own otherwise.
const std::vector<std::string>& installedFontFamilies();

// Makes JUCE know every face of the family, whatever folder holds it, so that
// its choice of face and its list of styles are those of a full scan. A name
// fontconfig does not list (JUCE's "<Sans-Serif>" among them) makes JUCE scan
// every folder: JUCE resolves those against everything installed.
void prepareFontFamily(std::string_view family);

using FontFamilyFolders = std::map<std::string, std::vector<std::string>, std::less<>>;

// The folders of each installed family, as fontconfig lists the faces JUCE's
// own scan keeps: the scalable ones in the files it opens, each face of a
// collection but no named instance of a variable font. The family is the
// name FreeType gives the face, fontconfig's first.
FontFamilyFolders fontconfigFamilyFolders();

// True for the font files JUCE opens: .ttf, .otf, .pfb and .pcf in any case.
bool isFontFileJuceLoads(std::string_view path);

}  // namespace lumicel::render
