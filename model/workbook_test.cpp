/*
 * Pins down how a Workbook numbers, names, finds and moves its sheets, and how the sheet-name
 * helpers trim and fold. Many tests change ownedSheets or a sheet's name directly, behind the
 * workbook's back, because the lookups have to notice such edits for themselves. Others look
 * sheets up first so that the indexes are filled before an edit or a move puts them to the test.
 * Event counts come from subscriptions on the workbook's own bus.
 */
#include "model/workbook.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/unicode.h"

namespace lumicel::model {
namespace {

// Turns either alternative into one string so a table can hold both kinds of result; the "<cleaned
// ...>" wrapping keeps an accepted name from passing for a message.
std::string messageOf(const std::variant<std::string, std::string>& result) {
    return result.index() == 1 ? std::get<1>(result) : "<cleaned " + std::get<0>(result) + ">";
}

// The shared default name lets tests about ids adopt several sheets without caring about names,
// which neither adoptSheet nor insertSheetAt checks.
std::unique_ptr<Sheet> sheetWithId(std::string id, std::string name = "X") {
    return std::make_unique<Sheet>(std::move(id), std::move(name));
}

std::vector<std::string> idsOf(const Workbook& workbook) {
    std::vector<std::string> ids;
    for (const Sheet* sheet : workbook.sheets()) ids.push_back(sheet->id);
    return ids;
}

TEST(Workbook, ConstructedEmpty) {
    Workbook workbook("Libro");
    EXPECT_EQ(workbook.name, "Libro");
    EXPECT_EQ(workbook.locale, "es-ES");
    EXPECT_EQ(workbook.createdAt.size(), 24u);
    // Holds exactly because the constructor reads the clock once and copies the result.
    EXPECT_EQ(workbook.createdAt, workbook.modifiedAt);
    EXPECT_TRUE(workbook.charts.isArray());
    EXPECT_EQ(workbook.charts.size(), 0u);
    EXPECT_TRUE(workbook.definedNames.isObject());
    EXPECT_TRUE(workbook.extra.isObject());
    EXPECT_EQ(workbook.activeSheet(), nullptr);
    ASSERT_NE(workbook.bus, nullptr);
    // No sheet is added between these calls, so the second id comes from the counter alone.
    EXPECT_EQ(workbook.nextSheetId(), "s1");
    EXPECT_EQ(workbook.nextSheetId(), "s2");
}

TEST(Workbook, DefaultHasThreeSheets) {
    Workbook workbook = Workbook::createDefault("Libro");
    EXPECT_EQ(idsOf(workbook), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(workbook.sheetAt(1).name, "Hoja2");
    EXPECT_EQ(workbook.activeSheetId, "s1");
    EXPECT_EQ(workbook.lastSheetNumber, 3u);
    for (Sheet* sheet : workbook.sheets()) EXPECT_EQ(sheet->bus, workbook.bus.get());
    // With three sheets the search for a name starts at 4, and the id counter stands at 3, so both
    // numbers come out as 4.
    auto added = workbook.addSheet(std::nullopt);
    EXPECT_EQ(std::get<Sheet*>(added)->name, "Hoja4");
    EXPECT_EQ(std::get<Sheet*>(added)->id, "s4");
}

TEST(Workbook, DefaultNamesSkipTakenNamesInAnyCase) {
    Workbook workbook = Workbook::createDefault("Libro");
    // The name is changed in place, without telling the workbook. It still blocks "Hoja4" because
    // the check for taken names scans the list and folds case.
    workbook.sheetAt(2).name = "HOJA4";
    EXPECT_EQ(std::get<Sheet*>(workbook.addSheet(std::nullopt))->name, "Hoja5");
}

TEST(Workbook, AddSheetCleansNamesAndPublishes) {
    Workbook workbook("Libro");
    int published = 0;
    workbook.bus->subscribe("sheets:changed", [&](const Event&) { ++published; });
    // Mixes ASCII blanks, a no-break space and an ideographic space at the ends; the space inside
    // the name must stay.
    auto added = workbook.addSheet(" \t\u00A0Mis datos\u3000");
    ASSERT_EQ(added.index(), 0u);
    EXPECT_EQ(std::get<0>(added)->name, "Mis datos");
    EXPECT_EQ(workbook.activeSheetId, std::get<0>(added)->id);
    EXPECT_EQ(published, 1);

    // Differs from the existing name in case alone. The message quotes the name as given here, not
    // as stored.
    auto refused = workbook.addSheet("mis DATOS");
    EXPECT_EQ(std::get<1>(refused), "Ya existe una hoja llamada \"mis DATOS\"");
    // The refusal came before an id was drawn or an event sent, so both counts stand still.
    EXPECT_EQ(workbook.lastSheetNumber, 1u);
    EXPECT_EQ(published, 1);
}

TEST(Workbook, ValidatesSheetNamesInRuleOrder) {
    Workbook workbook = Workbook::createDefault("Libro");
    const std::string tooLong = "El nombre de la hoja no puede superar 31 caracteres";
    const std::string forbidden = "El nombre de la hoja contiene caracteres no permitidos: \\ / ? * [ ] :";
    const std::string apostrophe = "El nombre de la hoja no puede empezar ni terminar con un apóstrofo";
    const std::string reserved = "El nombre de hoja \"History\" está reservado";
    std::string emoji16;
    // Sixteen code points but 32 UTF-16 units, one more than the limit of 31; counting characters
    // would wrongly accept it.
    for (int i = 0; i < 16; ++i) emoji16 += "\U0001F600";
    // Some rows break two rules at once to fix their order: forty letters and a slash are reported
    // as too long, and a quoted "a/b" as forbidden characters, not as an apostrophe. The last row
    // has a byte that is not UTF-8, which comes back as U+FFFD.
    const std::pair<std::string, std::string> cases[] = {
        {"", "El nombre de la hoja no puede estar vacío"},
        {" \u2003 ", "El nombre de la hoja no puede estar vacío"},
        {std::string(31, 'a'), "<cleaned " + std::string(31, 'a') + ">"},
        {std::string(32, 'a'), tooLong},
        {std::string(15, 'a') + "\U0001F600", "<cleaned " + std::string(15, 'a') + "\U0001F600>"},
        {emoji16, tooLong},
        {"a/b", forbidden},
        {"a:b", forbidden},
        {"[x", forbidden},
        {"a\\b", forbidden},
        {"'abc", apostrophe},
        {"abc'", apostrophe},
        {"ab'c", "<cleaned ab'c>"},
        {"History", reserved},
        {"HISTORY", reserved},
        {"  history ", reserved},
        {"Histories", "<cleaned Histories>"},
        {"hoja2", "Ya existe una hoja llamada \"hoja2\""},
        {std::string(40, 'a') + "/", tooLong},
        {"'a/b'", forbidden},
        {"a\xff", "<cleaned a\uFFFD>"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(messageOf(workbook.validateSheetName(name, "")), expected) << name;
    // Sheet s2 is itself "Hoja2"; excepting its id lets it change the case of its own name.
    EXPECT_EQ(messageOf(workbook.validateSheetName("HOJA2", "s2")), "<cleaned HOJA2>");
}

TEST(Workbook, AdoptionGivesFreshIdsWhenMissingOrTaken) {
    Workbook workbook("Libro");
    int published = 0;
    workbook.bus->subscribe("sheets:changed", [&](const Event&) { ++published; });
    // The empty id becomes s1. The first s7 is kept and raises the counter to 7, so the second
    // one, now taken, becomes s8.
    workbook.adoptSheet(sheetWithId(""));
    workbook.adoptSheet(sheetWithId("s7"));
    workbook.adoptSheet(sheetWithId("s7"));
    EXPECT_EQ(idsOf(workbook), (std::vector<std::string>{"s1", "s7", "s8"}));
    // The text "s007" differs from "s7", so the sheet keeps it, but its number is 7 and the
    // counter stays at 8.
    workbook.adoptSheet(sheetWithId("s007"));
    EXPECT_EQ(workbook.lastSheetNumber, 8u);
    // None of these is a lower-case "s" followed by digits alone, so each id is kept and the
    // counter ignores it.
    for (const char* id : {"sheet9", "s9a", "S9", "s", "s-9", "s+9"}) workbook.adoptSheet(sheetWithId(id));
    EXPECT_EQ(workbook.lastSheetNumber, 8u);
    // Unlike addSheet, adoption neither picks an active sheet nor publishes.
    EXPECT_EQ(workbook.activeSheetId, std::nullopt);
    EXPECT_EQ(published, 0);
    EXPECT_EQ(workbook.sheetAt(1).bus, workbook.bus.get());
    EXPECT_THROW(workbook.adoptSheet(nullptr), std::invalid_argument);

    Workbook other("B");
    // Leading zeros are dropped and the rest is read as decimal: 12, so the next id is s13.
    other.adoptSheet(sheetWithId("s012"));
    EXPECT_EQ(other.lastSheetNumber, 12u);
    EXPECT_EQ(other.nextSheetId(), "s13");
}

TEST(Workbook, HugeSheetIdsDoNotBreakIdUniqueness) {
    Workbook workbook("Libro");
    // The first number is 2^64 - 1, the second does not fit in 64 bits and the third is 2^53, the
    // limit itself. None is noted, so numbering still starts at s1.
    workbook.adoptSheet(sheetWithId("s18446744073709551615"));
    workbook.adoptSheet(sheetWithId("s99999999999999999999999"));
    workbook.adoptSheet(sheetWithId("s9007199254740992"));
    EXPECT_EQ(workbook.lastSheetNumber, 0u);
    workbook.adoptSheet(sheetWithId(""));
    workbook.addSheet("Nueva");
    EXPECT_EQ(idsOf(workbook), (std::vector<std::string>{"s18446744073709551615", "s99999999999999999999999",
                                                         "s9007199254740992", "s1", "s2"}));
    // 2^53 - 1 is the highest number that can be noted.
    workbook.noteSheetId("s9007199254740991");
    EXPECT_EQ(workbook.lastSheetNumber, 9007199254740991u);
    // The next number is 2^53, which a sheet already holds: it is skipped.
    EXPECT_EQ(workbook.nextSheetId(), "s9007199254740993");
}

TEST(Workbook, FreshIdsSkipIdsThatCameInUnnoted) {
    Workbook workbook("Libro");
    // insertSheetAt does not note ids, so the counter is still 0 when addSheet asks for one; it
    // tries s1 and s2, finds both held and settles on s3. Inserting at 0 twice puts s2 ahead of
    // s1.
    workbook.insertSheetAt(sheetWithId("s1"), 0);
    workbook.insertSheetAt(sheetWithId("s2"), 0);
    auto added = workbook.addSheet("Otra");
    EXPECT_EQ(std::get<Sheet*>(added)->id, "s3");
    EXPECT_EQ(idsOf(workbook), (std::vector<std::string>{"s2", "s1", "s3"}));
}

TEST(Workbook, LooksUpSheetsByPositionIdAndName) {
    Workbook workbook = Workbook::createDefault("Libro");
    EXPECT_THROW(workbook.sheetAt(3), std::out_of_range);
    const Workbook& constant = workbook;
    EXPECT_EQ(constant.sheetAt(2).id, "s3");
    // Caught by hand because the message is checked too; FAIL covers the case where nothing is
    // thrown.
    try {
        constant.sheetAt(9);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Workbook::sheetAt: index out of range");
    }
    EXPECT_EQ(workbook.indexOfSheet("s2"), 1u);
    // Ids match exactly, while names match in any case.
    EXPECT_EQ(workbook.indexOfSheet("S2"), std::nullopt);
    EXPECT_EQ(workbook.sheetById("s3")->name, "Hoja3");
    EXPECT_EQ(workbook.sheetById(""), nullptr);
    EXPECT_EQ(workbook.sheetByName("  hoja2\t")->id, "s2");
    workbook.sheetAt(2).name = "Final ";
    // The argument is trimmed, the stored names are not.
    EXPECT_EQ(workbook.sheetByName("Final"), nullptr);
    EXPECT_EQ(workbook.sheetByName("Final "), nullptr);
}

// Lookups by id follow every edit of the sheet list, including edits made
// on ownedSheets directly, and find the first of sheets sharing an id.
TEST(Workbook, FindsSheetsByIdAfterEveryEditOfTheList) {
    Workbook workbook = Workbook::createDefault("Libro1.xlsx");
    // Checks position and pointer for each sheet and that an unknown id finds nothing. Running it
    // after each group of edits also leaves the indexes filled for the next one to upset.
    const auto expectPositionsMatch = [&](const char* step) {
        for (std::size_t i = 0; i < workbook.ownedSheets.size(); ++i) {
            const Sheet* sheet = workbook.ownedSheets[i].get();
            EXPECT_EQ(workbook.indexOfSheet(sheet->id), i) << step;
            EXPECT_EQ(workbook.sheetById(sheet->id), sheet) << step;
        }
        EXPECT_EQ(workbook.indexOfSheet("nada"), std::nullopt) << step;
    };
    expectPositionsMatch("default");
    ASSERT_EQ(workbook.moveSheet("s1", 2), std::nullopt);
    expectPositionsMatch("move");
    ASSERT_EQ(workbook.duplicateSheet("s2").index(), 0u);
    expectPositionsMatch("duplicate");
    ASSERT_EQ(workbook.deleteSheet("s3").index(), 0u);
    EXPECT_EQ(workbook.indexOfSheet("s3"), std::nullopt);
    ASSERT_EQ(workbook.addSheet("Otra").index(), 0u);
    expectPositionsMatch("delete and add");
    // The length stays the same, so the count cannot give the swap away; a recorded position
    // holding another id must.
    std::swap(workbook.ownedSheets.front(), workbook.ownedSheets.back());
    expectPositionsMatch("swap outside the workbook");
    // Here the changed length is enough to bring on a rebuild.
    workbook.ownedSheets.pop_back();
    expectPositionsMatch("removal outside the workbook");
    // Not an append, so the indexes are dropped; whether or not another s2 is left in the list,
    // the one at 0 must be found.
    workbook.insertSheetAt(sheetWithId("s2"), 0);
    EXPECT_EQ(workbook.indexOfSheet("s2"), 0u);
    Workbook moved(std::move(workbook));
    EXPECT_EQ(moved.indexOfSheet("s2"), 0u);
    // The source was emptied and its indexes reset, so a lookup there finds nothing rather than a
    // position from before the move.
    EXPECT_EQ(workbook.indexOfSheet("s2"), std::nullopt);
}

// Lookups by name follow every edit of the list in the same way, in any
// case, and never find a name the list no longer holds.
TEST(Workbook, FindsSheetsByNameAfterEveryEditOfTheList) {
    Workbook workbook = Workbook::createDefault("Libro1.xlsx");
    // Upper case built from code points, so "Ñandú" is looked up as "ÑANDÚ" and folding is tried
    // beyond ASCII.
    const auto upper = [](const std::string& name) { return core::utf32ToUtf8(core::toUpper(core::utf8ToUtf32(name))); };
    // Looks up each sheet by its stored name and in upper case, then makes sure the names in gone
    // find nothing.
    const auto expectNamesMatch = [&](const char* step, std::vector<std::string> gone) {
        for (const auto& owned : workbook.ownedSheets) {
            EXPECT_EQ(workbook.sheetByName(owned->name), owned.get()) << step << " " << owned->name;
            EXPECT_EQ(workbook.sheetByName(upper(owned->name)), owned.get()) << step << " " << owned->name;
        }
        for (const std::string& name : gone) EXPECT_EQ(workbook.sheetByName(name), nullptr) << step << " " << name;
    };
    const auto sheetNamed = [&](std::string id, std::string name) { return sheetWithId(std::move(id), std::move(name)); };
    // An edit, the label shown when it fails, and names that must no longer be found once it has
    // run.
    struct Step {
        const char* name;
        std::function<void()> edit;
        std::vector<std::string> gone;
    };
    // The edits share one workbook and run in order, each starting from what the last one left:
    // "Ventas" exists only between the two renames, for one. A new step has to fit the state at
    // its place.
    const std::vector<Step> steps = {
        {"default", [] {}, {"Hoja4"}},
        {"add", [&] { workbook.addSheet("Ñandú"); }, {}},
        {"reserve", [&] { workbook.reserveSheets(64); }, {}},
        {"adopt", [&] { workbook.adoptSheet(sheetNamed("s9", "Σigma")); }, {}},
        {"insert", [&] { workbook.insertSheet(sheetNamed("s10", "Primera"), 0); }, {}},
        {"rename", [&] { workbook.renameSheet("s2", "Ventas"); }, {"Hoja2"}},
        {"rename back in another case", [&] { workbook.renameSheet("s2", "HOJA2"); }, {"Ventas"}},
        {"move", [&] { workbook.moveSheet("s1", 4); }, {}},
        {"duplicate", [&] { workbook.duplicateSheet("s3"); }, {}},
        {"delete", [&] { workbook.deleteSheet("s9"); }, {"Σigma", "σigma"}},
        {"swap outside the workbook", [&] { std::swap(workbook.ownedSheets.front(), workbook.ownedSheets.back()); }, {}},
        {"removal outside the workbook", [&] { workbook.ownedSheets.pop_back(); }, {"Primera"}},
        {"reserve after an edit outside the workbook", [&] { workbook.reserveSheets(128); }, {"Primera"}},
        {"adopt after the reserve", [&] { workbook.adoptSheet(sheetNamed("s11", "Última")); }, {}},
    };
    for (const Step& step : steps) {
        step.edit();
        // These lookups also fill the name index, so the next edit meets a full one that it has to
        // extend, drop or prove stale.
        expectNamesMatch(step.name, step.gone);
    }
    Workbook moved(std::move(workbook));
    EXPECT_EQ(moved.sheetByName("ñandú")->name, "Ñandú");
    EXPECT_EQ(workbook.sheetByName("Ñandú"), nullptr);
}

TEST(Workbook, ActiveSheetFallsBackToTheFirst) {
    Workbook workbook = Workbook::createDefault("Libro");
    // Hiding one of three sheets leaves two visible, yet the hidden sheet may still be made active
    // below.
    workbook.sheetAt(1).state = SheetVisibility::Hidden;
    EXPECT_EQ(workbook.visibleSheetCount(), 2u);
    EXPECT_EQ(workbook.setActiveSheet("s2"), std::nullopt);
    EXPECT_EQ(workbook.activeSheet()->id, "s2");
    EXPECT_EQ(workbook.setActiveSheet("s9"), "No existe la hoja con id \"s9\"");
    // The refused id has not replaced the earlier choice.
    EXPECT_EQ(workbook.activeSheetId, "s2");
    // Written directly, since setActiveSheet would refuse an id without a sheet.
    workbook.activeSheetId = "gone";
    EXPECT_EQ(workbook.activeSheet()->id, "s1");
}

TEST(Workbook, MovesKeepTheBusAndLeaveTheSourceEmpty) {
    Workbook source = Workbook::createDefault("Libro");
    // The address is kept to show that later moves hand over this very bus and do not make
    // another.
    EventBus* bus = source.bus.get();
    int published = 0;
    source.bus->subscribe("cell:changed", [&](const Event&) { ++published; });

    Workbook moved(std::move(source));
    EXPECT_EQ(moved.bus.get(), bus);
    EXPECT_EQ(source.bus, nullptr);
    EXPECT_TRUE(source.ownedSheets.empty());
    EXPECT_EQ(moved.lastSheetNumber, 3u);
    // Published through the sheet's own bus pointer and counted by a subscription made on source,
    // so both must have survived the move.
    moved.sheetAt(0).setCell(1, 1, Cell());
    EXPECT_EQ(published, 1);

    // Gives the target a sheet and a bus of its own, which the assignment has to dispose of.
    Workbook target("Otro");
    target.addSheet("Vieja");
    int targetEvents = 0;
    target.bus->subscribe("cell:changed", [&](const Event&) { ++targetEvents; });
    target = std::move(moved);
    EXPECT_EQ(target.name, "Libro");
    EXPECT_EQ(target.bus.get(), bus);
    EXPECT_EQ(idsOf(target), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(moved.bus, nullptr);
    EXPECT_TRUE(moved.ownedSheets.empty());
    target.sheetAt(2).setCell(1, 1, Cell());
    EXPECT_EQ(published, 2);
    // The target's old bus went with its subscriptions, so an edit to a sheet that moved in is not
    // counted here.
    EXPECT_EQ(targetEvents, 0);

    // A moved-from workbook can still take sheets, publishing nowhere.
    auto added = source.addSheet(std::nullopt);
    // source has no bus left: the new sheet gets a null pointer and addSheet skips the event.
    EXPECT_EQ(std::get<Sheet*>(added)->bus, nullptr);
}

// The lookups of a workbook that was indexed before it moved find its
// sheets, and no sheet of what the target held before, after either move.
TEST(Workbook, MovesKeepLookupsOfTheMovedSheets) {
    // Makes one lookup by name and one by id before returning, so the workbook is moved with
    // filled indexes, the case under test.
    const auto indexed = [] {
        Workbook workbook = Workbook::createDefault("Libro");
        EXPECT_NE(workbook.sheetByName("Hoja3"), nullptr);
        EXPECT_NE(workbook.sheetById("s3"), nullptr);
        return workbook;
    };
    const auto expectFindsTheMovedSheets = [](Workbook& workbook, const char* step) {
        for (std::size_t i = 0; i < workbook.ownedSheets.size(); ++i) {
            const Sheet* sheet = workbook.ownedSheets[i].get();
            EXPECT_EQ(workbook.sheetById(sheet->id), sheet) << step;
            EXPECT_EQ(workbook.sheetByName(sheet->name), sheet) << step;
        }
        EXPECT_EQ(workbook.sheetByName("Vieja"), nullptr) << step;
        EXPECT_EQ(workbook.sheetById("v1"), nullptr) << step;
        // Adopted as the fourth sheet, so it must land at index 3. The append extends the indexes
        // that came with the move, and a wrong count or leftover entry would show in the two
        // lookups below.
        Sheet* added = workbook.adoptSheet(sheetWithId("s4", "Nueva"));
        EXPECT_EQ(workbook.sheetByName("nueva"), added) << step;
        EXPECT_EQ(workbook.indexOfSheet("s4"), 3u) << step;
    };
    Workbook source = indexed();
    Workbook constructed(std::move(source));
    expectFindsTheMovedSheets(constructed, "construction");
    EXPECT_EQ(source.sheetByName("Hoja1"), nullptr);
    EXPECT_EQ(source.sheetById("s1"), nullptr);

    Workbook target("Otro");
    target.adoptSheet(sheetWithId("v1", "Vieja"));
    // Fills the target's own indexes, so entries for "Vieja" and v1 would still be found if the
    // assignment failed to replace them.
    ASSERT_NE(target.sheetByName("Vieja"), nullptr);
    Workbook assigned = indexed();
    target = std::move(assigned);
    expectFindsTheMovedSheets(target, "assignment");
    EXPECT_EQ(assigned.sheetByName("Hoja1"), nullptr);
    EXPECT_EQ(assigned.sheetById("s1"), nullptr);
}

TEST(SheetNames, TrimAndKey) {
    EXPECT_EQ(trimSheetName("\u202F\uFEFF a b \u205F\r"), "a b");
    // The zero-width space and U+0085 do not count as blanks here and stay.
    EXPECT_EQ(trimSheetName("\u200Bx\u0085"), "\u200Bx\u0085");
    EXPECT_EQ(trimCodePoints(U"\u2000\u200Ax\u2009"), U"x");
    // A capital sigma at the end becomes σ, not the word-final ς.
    EXPECT_EQ(sheetNameKey("ÑANDÚ Σ"), "ñandú σ");
    EXPECT_EQ(sheetNameKey("Hoja ÑANDÚ 7"), "hoja ñandú 7");
    // ASCII names fold on their own path, to what the code points fold to.
    for (int c = 0; c < 0x80; ++c) {
        // Puts each ASCII character, NUL included, between a capital that must fold and a letter
        // that must not change.
        const std::string name = "Q" + std::string(1, static_cast<char>(c)) + "z";
        EXPECT_EQ(sheetNameKey(name), core::utf32ToUtf8(core::toLower(core::utf8ToUtf32(name)))) << c;
    }
    // ASCII names trim on their own path too, to what the code points trim to.
    const auto byCodePoints = [](const std::string& name) {
        return core::utf32ToUtf8(trimCodePoints(core::utf8ToUtf32(name)));
    };
    for (int c = 0; c < 0x80; ++c) {
        const std::string byte(1, static_cast<char>(c));
        // Four shapes: the character alone, at both ends, doubled in front of a text with an inner
        // space, and in the middle, where it must stay even if it is a blank.
        for (const std::string& name : {byte, byte + "a" + byte, byte + byte + "a b" + byte, "a" + byte + "b"}) {
            // Failures print the code number, since many of these characters are not printable.
            EXPECT_EQ(trimSheetName(name), byCodePoints(name)) << c;
        }
    }
    // A name of blanks alone must trim to nothing and not run past either end.
    EXPECT_EQ(trimSheetName(" \t\n\v\f\r "), "");
}

}  // namespace
}  // namespace lumicel::model
