/*
 * Limits JUCE's font scan to the folders of the families in use, as fontconfig lists them.
 * Fontconfig's answer is read once and kept for the process, while the record of folders already
 * scanned lives only as long as JUCE's face list. The first prepared family starts that list
 * through JUCE_FONT_PATH, and later ones add just the folders still lacking. Without the limit, or
 * when fontconfig lists nothing, preparing does nothing and family names come from JUCE's full
 * scan.
 */
#include "render/font/font_scan.h"

#include <fontconfig/fontconfig.h>
#include <juce_events/juce_events.h>
#include "render/juce_graphics_lean.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace lumicel::render {

namespace {

struct FontconfigFolders {
    FontFamilyFolders byFamily;
    std::vector<std::string> families;
    std::vector<std::string> all;
};

// Families come out sorted because the map is ordered, and the set drops folders that several
// families share: with A in /x and B in /x and /y, the full list is /x, /y.
FontconfigFolders readFontconfigFolders() {
    FontconfigFolders folders;
    folders.byFamily = fontconfigFamilyFolders();
    std::set<std::string> all;
    for (const auto& [family, familyFolders] : folders.byFamily) {
        folders.families.push_back(family);
        all.insert(familyFolders.begin(), familyFolders.end());
    }
    folders.all.assign(all.begin(), all.end());
    return folders;
}

// Read on the first call and never again, so fonts installed later go unnoticed by this process.
// The references handed out stay valid.
const FontconfigFolders& fontconfigFolders() {
    static const FontconfigFolders folders = readFontconfigFolders();
    return folders;
}

// What JUCE does with JUCE_FONT_PATH: its folders, or fonts.conf's when none.
bool juceFontPathNamesFolders() {
    juce::StringArray folders;
    // An unset variable gives a null pointer, which becomes an empty string here and so names no
    // folder.
    folders.addTokens(juce::String(juce::CharPointer_UTF8(std::getenv("JUCE_FONT_PATH"))), ";,", "");
    folders.removeEmptyStrings(true);
    return !folders.isEmpty();
}

juce::File folderFile(const std::string& folder) { return juce::File(juce::String::fromUTF8(folder.c_str())); }

// The folders JUCE's face list holds. JUCE deletes that list with everything
// else deleted at shutdown, so this record goes with it, and the next list
// starts from nothing again.
class ScannedFontFolders : private juce::DeletedAtShutdown {
public:
    // Clears the singleton pointer, so that prepareFontFamily finds no record after JUCE's
    // shutdown and starts a new list.
    ~ScannedFontFolders() override { clearSingletonInstance(); }

    std::set<std::string> folders;

    // This kind of singleton takes no lock of its own; prepareFontFamily touches it only while
    // holding scanMutex.
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(ScannedFontFolders)
};

JUCE_IMPLEMENT_SINGLETON(ScannedFontFolders)

std::atomic<bool> scanLimitWanted{false};
std::mutex scanMutex;

// Read from fontconfig only once a font is wanted, so that a refused render never reads it.
bool scanLimited() { return scanLimitWanted && !fontconfigFolders().families.empty(); }

// JUCE builds its list from JUCE_FONT_PATH instead of fonts.conf when that is
// set, so the list starts with the first family's folders alone.
void startJuceFaceList(ScannedFontFolders& scanned, const std::vector<std::string>& folders) {
    juce::StringArray seeds;
    for (const std::string& folder : folders)
        if (folder.find_first_of(";,") == std::string::npos) seeds.add(juce::String::fromUTF8(folder.c_str()));
    // JUCE splits the variable at ';' and ',', so a folder with either in its name cannot be a
    // seed. It stays out of the record, and prepareFontFamily scans it by itself. With no seed at
    // all, JUCE scans everything and every known folder is recorded.
    if (seeds.isEmpty()) {
        juce::Font::findAllTypefaceNames();  // JUCE scans everything
        scanned.folders.insert(fontconfigFolders().all.begin(), fontconfigFolders().all.end());
        return;
    }
    // Must be set before the first call that builds the list and cleared right after, or later
    // readers of the environment would take it for a user's setting.
    setenv("JUCE_FONT_PATH", seeds.joinIntoString(";").toRawUTF8(), 1);
    juce::Font::findAllTypefaceNames();
    unsetenv("JUCE_FONT_PATH");
    for (const juce::String& seed : seeds) scanned.folders.insert(seed.toStdString());
}

}  // namespace

FontFamilyFolders fontconfigFamilyFolders() {
    FontFamilyFolders byFamily;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_SCALABLE, nullptr), &FcObjectSetDestroy);
    // An empty map also turns the limit off, since scanLimited wants at least one family.
    if (!pattern || !objects) return byFamily;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> faces(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                  &FcFontSetDestroy);
    if (!faces) return byFamily;

    for (int i = 0; i < faces->nfont; ++i) {
        const FcPattern* face = faces->fonts[i];
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;  // the first is the name FreeType reads
        FcBool scalable = FcFalse;
        int index = 0;
        if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetString(face, FC_FAMILY, 0, &family) != FcResultMatch ||
            FcPatternGetBool(face, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
            continue;
        // The low 16 bits number the face within its file, the bits above them a named instance:
        // index 2 is a collection's third face and stays, 65536 shifts to 1 and is skipped.
        if (FcPatternGetInteger(face, FC_INDEX, 0, &index) == FcResultMatch && (index >> 16) != 0) continue;
        const std::string path(reinterpret_cast<const char*>(file));
        if (!isFontFileJuceLoads(path)) continue;
        std::vector<std::string>& folders = byFamily[reinterpret_cast<const char*>(family)];
        const std::string folder = std::filesystem::path(path).parent_path().string();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (auto& entry : byFamily) std::sort(entry.second.begin(), entry.second.end());
    return byFamily;
}

bool isFontFileJuceLoads(std::string_view path) {
    // Without this, size() - 4 would wrap around for a shorter path and substr would throw.
    if (path.size() < 4) return false;
    std::string extension(path.substr(path.size() - 4));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 4> loaded{".ttf", ".otf", ".pfb", ".pcf"};
    return std::find(loaded.begin(), loaded.end(), extension) != loaded.end();
}

// Has to run before JUCE first wants a typeface, because the seeds only count while its list is
// being built.
void scanOnlyPreparedFontFamilies() {
    if (!juceFontPathNamesFolders()) scanLimitWanted = true;
}

const std::vector<std::string>& installedFontFamilies() {
    if (scanLimited()) return fontconfigFolders().families;
    static const std::vector<std::string> juceFamilies = [] {
        std::vector<std::string> list;
        for (const auto& name : juce::Font::findAllTypefaceNames()) list.push_back(name.toStdString());
        return list;
    }();
    return juceFamilies;
}

void prepareFontFamily(std::string_view family) {
    if (!scanLimited()) return;
    const FontconfigFolders& known = fontconfigFolders();
    const auto found = known.byFamily.find(family);
    const std::vector<std::string>& folders = found != known.byFamily.end() ? found->second : known.all;

    const std::lock_guard lock(scanMutex);
    ScannedFontFolders* scanned = ScannedFontFolders::getInstanceWithoutCreating();
    if (!scanned) {
        scanned = ScannedFontFolders::getInstance();
        startJuceFaceList(*scanned, folders);
    }
    // Insertion succeeds only for a folder not yet scanned. If the first family lives in /a and
    // "/b;c", the start covers /a and this loop "/b;c"; a second family in /a and /d then adds
    // only /d.
    for (const std::string& folder : folders)
        if (scanned->folders.insert(folder).second) juce::Typeface::scanFolderForFonts(folderFile(folder));
}

}  // namespace lumicel::render
