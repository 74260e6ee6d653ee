/*
 * Keeps the ordered sheets of a document and finds them by id or folded name through two hash
 * indexes filled on demand. ownedSheets can be edited from outside, so the indexes are not trusted
 * blindly: a list length other than indexedSheetCount, or a hit whose sheet no longer matches,
 * rebuilds them. New sheets pass through insertSheetAt, which hands them the bus and extends or
 * drops the indexes; addSheet also checks the name, may set the active sheet and publishes. Const
 * lookups may refill the indexes, so one workbook must not be searched from several threads
 * without a lock.
 */
#include "model/workbook.h"

#include <algorithm>
#include <stdexcept>

#include "core/clock.h"
#include "core/unicode.h"
#include "model/sheet_name.h"

namespace lumicel::model {

namespace {

// Ids above this are not noted: the counter stays where doubles (and so
// every JSON reader) still count exactly, and far from wrapping around.
constexpr std::uint64_t kSheetNumberLimit = std::uint64_t{1} << 53;

using NameResult = std::variant<std::string, std::string>;

// Both alternatives are std::string, so the type cannot choose between them: results are built by
// index and callers must test index().
NameResult nameMessage(std::string message) { return NameResult(std::in_place_index<1>, std::move(message)); }

// Prefix and number; appended rather than concatenated, which GCC 12's
// -Wrestrict misreads.
std::string numbered(std::string_view prefix, std::uint64_t number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// Searching bytes is enough in UTF-8 as long as the set is ASCII, since no byte of a multi-byte
// character is below 0x80.
bool hasForbiddenCharacter(std::string_view name) {
    return name.find_first_of(kForbiddenSheetNameCharacters) != std::string_view::npos;
}

}  // namespace

// modifiedAt copies createdAt instead of reading the clock again, so the two start equal; this
// relies on createdAt being declared first.
Workbook::Workbook(std::string name)
    : name(std::move(name)), createdAt(core::utcTimestamp()), modifiedAt(createdAt), bus(std::make_unique<EventBus>()) {}

// Going through addSheet numbers the sheets s1 to s3. The events it emits reach nobody, as the bus
// is new.
Workbook Workbook::createDefault(std::string name) {
    Workbook workbook(std::move(name));
    for (std::string_view sheetName : {"Hoja1", "Hoja2", "Hoja3"}) workbook.addSheet(sheetName);
    workbook.activeSheetId = workbook.ownedSheets.front()->id;
    return workbook;
}

// Sheets hold a plain pointer to the bus, which stays right because the unique_ptr moves and the
// object does not. lastSheetNumber is copied, so a source that had reached s3 goes on with s4 if
// it is used again.
Workbook::Workbook(Workbook&& other) noexcept
    : name(std::move(other.name)),
      locale(std::move(other.locale)),
      createdAt(std::move(other.createdAt)),
      modifiedAt(std::move(other.modifiedAt)),
      charts(std::move(other.charts)),
      definedNames(std::move(other.definedNames)),
      extra(std::move(other.extra)),
      activeSheetId(std::move(other.activeSheetId)),
      bus(std::move(other.bus)),
      ownedSheets(std::move(other.ownedSheets)),
      lastSheetNumber(other.lastSheetNumber),
      sheetPositions(std::move(other.sheetPositions)),
      sheetNamePositions(std::move(other.sheetNamePositions)),
      indexedSheetCount(other.indexedSheetCount) {
    other.ownedSheets.clear();
    // The count was copied and moved-from maps have unspecified contents, so the source's indexes
    // are reset to match its empty list.
    other.forgetSheetPositions();
}

Workbook& Workbook::operator=(Workbook&& other) noexcept {
    if (this == &other) return *this;
    // The old sheets must go before the old bus they point to; without this, assigning bus below
    // would destroy it while they still exist. The self-assignment test above matters for the same
    // reason: this call would empty the source too.
    dispose();
    name = std::move(other.name);
    locale = std::move(other.locale);
    createdAt = std::move(other.createdAt);
    modifiedAt = std::move(other.modifiedAt);
    charts = std::move(other.charts);
    definedNames = std::move(other.definedNames);
    extra = std::move(other.extra);
    activeSheetId = std::move(other.activeSheetId);
    bus = std::move(other.bus);
    ownedSheets = std::move(other.ownedSheets);
    // The sheets move in one piece, so their positions hold: a workbook of
    // many sheets is not indexed again after each move.
    sheetPositions = std::move(other.sheetPositions);
    sheetNamePositions = std::move(other.sheetNamePositions);
    indexedSheetCount = other.indexedSheetCount;
    other.ownedSheets.clear();
    other.forgetSheetPositions();
    lastSheetNumber = other.lastSheetNumber;
    return *this;
}

Workbook::~Workbook() { dispose(); }

// Sheets first, bus last, since sheets keep a plain pointer to it. Resetting them one by one fixes
// the order from first to last. A second call finds nothing left to do.
void Workbook::dispose() noexcept {
    for (auto& sheet : ownedSheets) sheet.reset();
    ownedSheets.clear();
    forgetSheetPositions();
    bus.reset();
}

// The counter moves before the check, so a number is used up even if the caller drops the id: two
// calls on a new workbook give s1 and s2.
std::string Workbook::nextSheetId() {
    // Ids that came in without being noted (a prepared sheet, a direct
    // insertion) are skipped rather than handed out a second time.
    for (;;) {
        std::string id = numbered("s", ++lastSheetNumber);
        if (!sheetById(id)) return id;
    }
}

// Other forms are ignored and the counter is not lowered: with it at 8, "s007" counts as 7 and
// changes nothing.
void Workbook::noteSheetId(std::string_view id) {
    if (id.size() < 2 || id.front() != 's') return;
    std::uint64_t number = 0;
    for (char c : id.substr(1)) {
        if (c < '0' || c > '9') return;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing inside the loop keeps number below 2^53 before the next multiplication, so ten
        // times it plus nine still fits in 64 bits and a digit string of any length cannot wrap
        // around.
        if (number >= kSheetNumberLimit) return;
    }
    lastSheetNumber = std::max(lastSheetNumber, number);
}

Sheet& Workbook::sheetAt(std::size_t index) {
    if (index >= ownedSheets.size()) throw std::out_of_range("Workbook::sheetAt: index out of range");
    return *ownedSheets[index];
}

const Sheet& Workbook::sheetAt(std::size_t index) const {
    if (index >= ownedSheets.size()) throw std::out_of_range("Workbook::sheetAt: index out of range");
    return *ownedSheets[index];
}

// A snapshot of plain pointers. Sheets keep their addresses when the list grows or is reordered,
// but a pointer dies with its sheet.
std::vector<Sheet*> Workbook::sheets() const {
    std::vector<Sheet*> list;
    list.reserve(ownedSheets.size());
    for (const auto& sheet : ownedSheets) list.push_back(sheet.get());
    return list;
}

void Workbook::forgetSheetPositions() const noexcept {
    // One count vouches for both maps, so they are dropped together. kNotIndexed is the largest
    // size_t, a length no list reaches, so the next lookup rebuilds even for an empty list.
    sheetPositions.clear();
    sheetNamePositions.clear();
    indexedSheetCount = kNotIndexed;
}

// The first of sheets sharing an id or a name keeps it, as a scan of the
// list would find.
void Workbook::indexSheetPositions() const {
    sheetPositions.clear();
    sheetNamePositions.clear();
    sheetPositions.reserve(ownedSheets.size());
    sheetNamePositions.reserve(ownedSheets.size());
    for (std::size_t i = 0; i < ownedSheets.size(); ++i) {
        sheetPositions.emplace(ownedSheets[i]->id, i);
        sheetNamePositions.emplace(sheetNameKey(ownedSheets[i]->name), NamedPosition{i, ownedSheets[i]->name});
    }
    indexedSheetCount = ownedSheets.size();
}

std::optional<std::size_t> Workbook::recordedPosition(std::string_view id) const {
    const auto found = sheetPositions.find(id);
    if (found == sheetPositions.end()) return std::nullopt;
    return found->second;
}

// A hit is checked against the sheet at that position. After the first and last of s1, s2, s3 are
// swapped from outside, s1 is recorded at 0 but s3 sits there, so the rebuild finds s1 at 2. A
// miss is final while the lengths agree, which is why renames must call forgetSheetPositions.
std::optional<std::size_t> Workbook::indexOfSheet(std::string_view id) const {
    if (indexedSheetCount != ownedSheets.size()) indexSheetPositions();
    std::optional<std::size_t> position = recordedPosition(id);
    const auto holds = [&] { return *position < ownedSheets.size() && ownedSheets[*position]->id == id; };
    if (!position || holds()) return position;
    indexSheetPositions();
    position = recordedPosition(id);
    if (!position || holds()) return position;
    return std::nullopt;
}

// The key must already be folded by sheetNameKey. Comparing the recorded name exactly avoids
// folding again; if "Hoja2" has become "HOJA2" in place, the comparison fails once and the rebuild
// finds it under the same key.
std::optional<std::size_t> Workbook::positionOfNameKey(const std::string& key) const {
    if (indexedSheetCount != ownedSheets.size()) indexSheetPositions();
    const auto recorded = [&]() -> const NamedPosition* {
        const auto found = sheetNamePositions.find(key);
        return found == sheetNamePositions.end() ? nullptr : &found->second;
    };
    const auto holds = [&](const NamedPosition& entry) {
        return entry.position < ownedSheets.size() && ownedSheets[entry.position]->name == entry.name;
    };
    const NamedPosition* entry = recorded();
    if (entry && !holds(*entry)) {
        indexSheetPositions();
        // The rebuild cleared the map, so the old pointer is dangling and the entry must be
        // fetched anew.
        entry = recorded();
        if (entry && !holds(*entry)) entry = nullptr;
    }
    if (!entry) return std::nullopt;
    return entry->position;
}

Sheet* Workbook::sheetById(std::string_view id) const {
    auto index = indexOfSheet(id);
    return index ? ownedSheets[*index].get() : nullptr;
}

// An activeSheetId whose sheet is gone falls back to the first sheet, but the id itself is left as
// it was.
Sheet* Workbook::activeSheet() const {
    if (activeSheetId) {
        if (Sheet* sheet = sheetById(*activeSheetId)) return sheet;
    }
    return ownedSheets.empty() ? nullptr : ownedSheets.front().get();
}

std::size_t Workbook::visibleSheetCount() const {
    return static_cast<std::size_t>(std::count_if(ownedSheets.begin(), ownedSheets.end(), [](const auto& sheet) {
        return sheet->state == SheetVisibility::Visible;
    }));
}

Sheet* Workbook::sheetByName(std::string_view name) const {
    const auto position = positionOfNameKey(sheetNameKey(trimSheetName(name)));
    return position ? ownedSheets[*position].get() : nullptr;
}

// The key must be folded by the caller. This scans the list rather than the index, so names
// changed in place are seen, at the cost of folding each name. exceptSheetId lets a sheet keep its
// own name in a rename; empty excepts none.
bool Workbook::isSheetNameTaken(std::string_view key, std::string_view exceptSheetId) const {
    return std::any_of(ownedSheets.begin(), ownedSheets.end(), [&](const auto& sheet) {
        if (!exceptSheetId.empty() && sheet->id == exceptSheetId) return false;
        return sheetNameKey(sheet->name) == key;
    });
}

// The first broken rule decides the message, so the order of the tests is part of the result. They
// run on the trimmed name, and the cleaned name is what callers should store.
std::variant<std::string, std::string> Workbook::validateSheetName(std::string_view name,
                                                                   std::string_view exceptSheetId) const {
    std::u32string trimmed = trimCodePoints(core::utf8ToUtf32(name));
    if (trimmed.empty()) return nameMessage("El nombre de la hoja no puede estar vacío");
    // Length counts UTF-16 units, not characters: fifteen letters and an emoji make 17 and pass,
    // sixteen emoji make 32 and do not.
    if (core::utf16Length(trimmed) > kMaxSheetNameUnits) return nameMessage("El nombre de la hoja no puede superar 31 caracteres");
    std::string cleaned = core::utf32ToUtf8(trimmed);
    if (hasForbiddenCharacter(cleaned)) {
        return nameMessage("El nombre de la hoja contiene caracteres no permitidos: \\ / ? * [ ] :");
    }
    if (trimmed.front() == U'\'' || trimmed.back() == U'\'') {
        return nameMessage("El nombre de la hoja no puede empezar ni terminar con un apóstrofo");
    }
    std::string key = sheetNameKey(cleaned);
    if (key == "history") return nameMessage("El nombre de hoja \"History\" está reservado");
    if (isSheetNameTaken(key, exceptSheetId)) return nameMessage("Ya existe una hoja llamada \"" + cleaned + "\"");
    return NameResult(std::in_place_index<0>, std::move(cleaned));
}

std::string Workbook::defaultSheetName() const {
    // Starts one above the sheet count and tries lower-case keys, the folded form. With three
    // sheets, one of them named "HOJA4", 4 is taken and the result is "Hoja5".
    std::size_t n = ownedSheets.size() + 1;
    while (isSheetNameTaken(numbered("hoja", n), {})) ++n;
    return numbered("Hoja", n);
}

// The sheet must not be null and position must be at most the list size; neither is checked here.
Sheet* Workbook::insertSheetAt(std::unique_ptr<Sheet> sheet, std::size_t position) {
    sheet->bus = bus.get();
    // An append to an indexed list shifts no position, so the indexes are extended, which keeps
    // loading many sheets from rebuilding them each time. The entries are made before the sheet is
    // moved away below, and emplace leaves an earlier sheet's entry in place when an id or name
    // repeats.
    if (position == ownedSheets.size() && indexedSheetCount == ownedSheets.size()) {
        sheetPositions.emplace(sheet->id, position);
        sheetNamePositions.emplace(sheetNameKey(sheet->name), NamedPosition{position, sheet->name});
        ++indexedSheetCount;
    } else {
        forgetSheetPositions();
    }
    auto inserted = ownedSheets.insert(ownedSheets.begin() + static_cast<std::ptrdiff_t>(position), std::move(sheet));
    return inserted->get();
}

Sheet* Workbook::adoptSheet(std::unique_ptr<Sheet> sheet) {
    if (!sheet) throw std::invalid_argument("Workbook::adoptSheet: null sheet");
    // Adopting s7 twice gives s7 and then s8, because the first adoption was noted below. The name
    // is not checked, nothing is published and the active sheet stays as it is.
    if (sheet->id.empty() || sheetById(sheet->id)) sheet->id = nextSheetId();
    noteSheetId(sheet->id);
    return insertSheetAt(std::move(sheet), ownedSheets.size());
}

void Workbook::reserveSheets(std::size_t count) {
    ownedSheets.reserve(count);
    // Indexing now lets the coming appends extend the indexes; on a new workbook the count goes
    // from kNotIndexed to 0, so even the first append does.
    if (indexedSheetCount != ownedSheets.size()) indexSheetPositions();
    sheetPositions.reserve(count);
    sheetNamePositions.reserve(count);
}

std::variant<Sheet*, std::string> Workbook::addSheet(std::optional<std::string_view> name) {
    std::string sheetName;
    if (name) {
        // The name is checked before an id is drawn, so a refused name uses up no number.
        auto checked = validateSheetName(*name, {});
        if (checked.index() == 1) return std::move(std::get<1>(checked));
        sheetName = std::move(std::get<0>(checked));
    } else {
        sheetName = defaultSheetName();
    }
    Sheet* sheet = insertSheetAt(std::make_unique<Sheet>(nextSheetId(), std::move(sheetName)), ownedSheets.size());
    if (!activeSheetId) activeSheetId = sheet->id;
    // Published last, when the sheet is in the list and the active id is set, so listeners see the
    // finished state. The bus is null in a moved-from workbook.
    if (bus) bus->emitSheetsChanged();
    return sheet;
}

// Returns a message on failure and nullopt on success. An unknown id leaves the active sheet
// unchanged; a hidden sheet is accepted.
std::optional<std::string> Workbook::setActiveSheet(std::string_view id) {
    if (!sheetById(id)) return "No existe la hoja con id \"" + std::string(id) + "\"";
    activeSheetId = std::string(id);
    return std::nullopt;
}

}  // namespace lumicel::model
