/*
 * Exercises the sheet list operations of Workbook on a small workbook whose sheets have the ids s1
 * to s3. The tests compare sheet order, the active sheet and the exact refusal messages. A counter
 * fed by the workbook's bus shows that a completed operation announces itself once and a refused
 * one not at all. Some states are written straight into the sheets, because the operations under
 * test would refuse or announce them.
 */
#include "model/workbook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace lumicel::model {
namespace {

using core::Json;

// A workbook with sheets A, B, C (ids s1..s3) that counts "sheets:changed".
class SheetEditing : public ::testing::Test {
protected:
    // The subscription comes after the three additions, so published starts at 0 whatever they
    // announced. Setting activeSheetId gives every test the same starting point.
    void SetUp() override {
        for (const char* name : {"A", "B", "C"}) ASSERT_EQ(workbook.addSheet(std::string_view(name)).index(), 0u);
        workbook.activeSheetId = "s1";
        workbook.bus->subscribe("sheets:changed", [this](const Event&) { ++published; });
    }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& sheet : workbook.ownedSheets) result.push_back(sheet->name);
        return result;
    }

    // The lookup result is dereferenced unchecked, so the id must exist.
    Sheet& sheet(std::string_view id) { return *workbook.sheetById(id); }

    // Writes the field directly, which skips both the last-visible rule and the announcement of
    // setSheetState.
    void hide(std::string_view id) { sheet(id).state = SheetVisibility::Hidden; }

    Workbook workbook{"Libro"};
    int published = 0;
};

TEST_F(SheetEditing, InsertPreparedSheet) {
    // Position -3 is clamped to the front, and the blanks around the name, a no-break space among
    // them, are trimmed.
    auto result = workbook.insertSheet(std::make_unique<Sheet>("s9", " \u00A0Nueva\t"), -3);
    ASSERT_EQ(result.index(), 0u);
    EXPECT_EQ(std::get<0>(result)->name, "Nueva");
    EXPECT_EQ(std::get<0>(result)->bus, workbook.bus.get());
    EXPECT_EQ(names(), (std::vector<std::string>{"Nueva", "A", "B", "C"}));
    // The inserted "s9" moved the id counter on, although s4 to s8 were never used.
    EXPECT_EQ(workbook.nextSheetId(), "s10");
    EXPECT_EQ(published, 1);

    // In the list of four, 100 is clamped to the end, 2 falls between A and B, and nullopt
    // appends. An empty id is accepted as long as no other sheet has it.
    ASSERT_EQ(workbook.insertSheet(std::make_unique<Sheet>("", "Ultima"), 100).index(), 0u);
    ASSERT_EQ(workbook.insertSheet(std::make_unique<Sheet>("x", "Media"), 2).index(), 0u);
    ASSERT_EQ(workbook.insertSheet(std::make_unique<Sheet>("y", "Final"), std::nullopt).index(), 0u);
    EXPECT_EQ(names(), (std::vector<std::string>{"Nueva", "A", "Media", "B", "C", "Ultima", "Final"}));
    EXPECT_EQ(workbook.activeSheetId, "s1");
}

TEST_F(SheetEditing, InsertRefusals) {
    auto duplicateId = workbook.insertSheet(std::make_unique<Sheet>("s2", "Otra"), std::nullopt);
    ASSERT_EQ(duplicateId.index(), 1u);
    EXPECT_EQ(std::get<1>(duplicateId), "Id de hoja duplicado: s2");
    // Names are compared without regard to case, so "b" collides with sheet B.
    auto takenName = workbook.insertSheet(std::make_unique<Sheet>("s7", "b"), std::nullopt);
    ASSERT_EQ(takenName.index(), 1u);
    EXPECT_EQ(std::get<1>(takenName), "Ya existe una hoja llamada \"b\"");
    EXPECT_THROW(workbook.insertSheet(nullptr, 0), std::invalid_argument);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    // The refused "s7" left no trace in the id counter, so the next id still follows s3.
    EXPECT_EQ(workbook.nextSheetId(), "s4");
    EXPECT_EQ(published, 0);
}

TEST(SheetEditingEmpty, InsertIntoWorkbookWithoutActiveSheet) {
    Workbook workbook("Libro");
    auto result = workbook.insertSheet(std::make_unique<Sheet>("s5", "Hoja"), std::nullopt);
    ASSERT_EQ(result.index(), 0u);
    // With no active sheet set, the first one inserted becomes active; otherwise insertion leaves
    // the active sheet alone.
    EXPECT_EQ(workbook.activeSheetId, "s5");
}

TEST_F(SheetEditing, Rename) {
    // A sheet's own name does not block a change of case only.
    EXPECT_EQ(workbook.renameSheet("s1", "a"), std::nullopt);
    EXPECT_EQ(sheet("s1").name, "a");
    // Renaming to the identical name still succeeds and is announced, hence the count of 2.
    EXPECT_EQ(workbook.renameSheet("s1", "a"), std::nullopt);
    EXPECT_EQ(published, 2);
    EXPECT_EQ(workbook.renameSheet("s1", "c"), "Ya existe una hoja llamada \"c\"");
    EXPECT_EQ(workbook.renameSheet("s1", "x/y"),
              "El nombre de la hoja contiene caracteres no permitidos: \\ / ? * [ ] :");
    EXPECT_EQ(workbook.renameSheet("s8", "Z"), "No existe la hoja con id \"s8\"");
    EXPECT_EQ(sheet("s1").name, "a");
    EXPECT_EQ(published, 2);
}

TEST_F(SheetEditing, Move) {
    // Negative positions clamp to the front and large ones to the end.
    EXPECT_EQ(workbook.moveSheet("s3", -5), std::nullopt);
    EXPECT_EQ(names(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(workbook.moveSheet("s3", 100), std::nullopt);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(workbook.moveSheet("s1", 1), std::nullopt);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "C"}));
    // The sheet is already at 1, so the order stays the same, yet the move is announced as the
    // fourth.
    EXPECT_EQ(workbook.moveSheet("s1", 1), std::nullopt);
    EXPECT_EQ(published, 4);
    EXPECT_EQ(workbook.moveSheet("zz", 0), "No existe la hoja con id \"zz\"");
    EXPECT_EQ(workbook.activeSheetId, "s1");
}

// Each row hides some sheets, sets the active one, deletes a sheet and names the expected active
// id. For the last sheet, position 2 is past the end of the two that remain, so the search steps
// back to 1, which is s2.
TEST_F(SheetEditing, DeleteChoosesNearestVisibleActiveSheet) {
    const struct {
        const char* what;
        std::vector<const char*> hidden;
        const char* active;
        const char* deleted;
        const char* newActive;
    } cases[] = {
        {"next one takes the place", {}, "s2", "s2", "s3"},
        {"next hidden, previous wins", {"s3"}, "s2", "s2", "s1"},
        {"last sheet, previous wins", {}, "s3", "s3", "s2"},
        {"not active, untouched", {}, "s1", "s2", "s1"},
        {"unset active means the first", {}, "", "s1", "s2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh workbook for each row keeps deletions and hidden states from carrying over.
        Workbook book = Workbook::createDefault("Libro");
        for (const char* id : c.hidden) book.sheetById(id)->state = SheetVisibility::Hidden;
        // An empty id in the table stands for no active sheet, in which case the first sheet
        // counts as active.
        if (*c.active) {
            book.activeSheetId = c.active;
        } else {
            book.activeSheetId.reset();
        }
        auto removed = book.deleteSheet(c.deleted);
        ASSERT_EQ(removed.index(), 0u);
        EXPECT_EQ(std::get<0>(removed)->id, c.deleted);
        EXPECT_EQ(std::get<0>(removed)->bus, nullptr);
        EXPECT_EQ(book.activeSheetId, c.newActive);
    }
}

// Only a workbook read with no visible sheet at all gets here.
TEST_F(SheetEditing, DeleteActiveWhenNoRemainingSheetIsVisible) {
    // With every sheet hidden the last-visible rule does not apply, since it only protects a sheet
    // that is itself visible.
    for (const char* id : {"s1", "s2", "s3"}) hide(id);
    workbook.activeSheetId = "s2";
    ASSERT_EQ(workbook.deleteSheet("s2").index(), 0u);
    EXPECT_EQ(workbook.activeSheetId, "s3");  // the sheet now at the removed position

    // s3 was at position 1 and one sheet remains, so the fallback index is min(1, 0) = 0.
    ASSERT_EQ(workbook.deleteSheet("s3").index(), 0u);
    EXPECT_EQ(workbook.activeSheetId, "s1");  // removed from the end: the last sheet
}

TEST_F(SheetEditing, DeleteRefusals) {
    hide("s2");
    hide("s3");
    auto lastVisible = workbook.deleteSheet("s1");
    ASSERT_EQ(lastVisible.index(), 1u);
    EXPECT_EQ(std::get<1>(lastVisible), "Un libro debe contener al menos una hoja de cálculo visible.");
    // Hidden sheets can be deleted while s1 is the only visible one. That leaves a single sheet,
    // and the next refusal changes to the other message.
    ASSERT_EQ(workbook.deleteSheet("s2").index(), 0u);
    ASSERT_EQ(workbook.deleteSheet("s3").index(), 0u);
    auto only = workbook.deleteSheet("s1");
    ASSERT_EQ(only.index(), 1u);
    EXPECT_EQ(std::get<1>(only), "Un libro debe contener al menos una hoja");
    auto missing = workbook.deleteSheet("s2");
    ASSERT_EQ(missing.index(), 1u);
    EXPECT_EQ(std::get<1>(missing), "No existe la hoja con id \"s2\"");
    // Only the two successful deletions count; hide() and the refusals publish nothing.
    EXPECT_EQ(published, 2);
}

TEST_F(SheetEditing, HideAndShow) {
    EXPECT_EQ(workbook.setSheetState("s1", SheetVisibility::Hidden), std::nullopt);
    EXPECT_EQ(workbook.activeSheetId, "s2");
    EXPECT_EQ(published, 1);
    // Repeating the present state succeeds without an announcement.
    EXPECT_EQ(workbook.setSheetState("s1", SheetVisibility::Hidden), std::nullopt);
    EXPECT_EQ(published, 1);
    // Going from hidden to very hidden is a real change and is announced, though the number of
    // visible sheets stays the same.
    EXPECT_EQ(workbook.setSheetState("s1", SheetVisibility::VeryHidden), std::nullopt);
    EXPECT_EQ(workbook.setSheetState("s3", SheetVisibility::Hidden), std::nullopt);
    EXPECT_EQ(workbook.setSheetState("s2", SheetVisibility::Hidden),
              "Un libro debe contener al menos una hoja de cálculo visible.");
    // Showing s1 again does not make it active; s2 keeps that role.
    EXPECT_EQ(workbook.setSheetState("s1", SheetVisibility::Visible), std::nullopt);
    EXPECT_EQ(workbook.activeSheetId, "s2");
    EXPECT_EQ(workbook.setSheetState("s9", SheetVisibility::Visible), "No existe la hoja con id \"s9\"");
    EXPECT_EQ(published, 4);
}

TEST_F(SheetEditing, HidingAnotherSheetKeepsActive) {
    // 7 is none of the named states. Any value other than Visible counts as not visible here, so
    // two of the three sheets remain.
    EXPECT_EQ(workbook.setSheetState("s3", static_cast<SheetVisibility>(7)), std::nullopt);
    EXPECT_EQ(workbook.visibleSheetCount(), 2u);
    EXPECT_EQ(workbook.activeSheetId, "s1");
}

TEST_F(SheetEditing, UniqueNames) {
    // Only a space, an opening parenthesis, digits and a closing one count as a copy number, so
    // "Ventas(2)" stays whole. Long bases are cut to fit 31 UTF-16 units: 31 letters shrink to 27
    // plus the 4 of " (2)". An emoji takes two units, so 14 of them would give 32 and only 13 are
    // kept, for 30.
    const struct {
        const char* base;
        const char* expected;
    } cases[] = {
        {"Ventas", "Ventas (2)"},
        {"Ventas (7)", "Ventas (2)"},
        {"Ventas(2)", "Ventas(2) (2)"},
        {"Ventas ()", "Ventas () (2)"},
        {"Ventas (a)", "Ventas (a) (2)"},
        {"A", "A (2)"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", "ABCDEFGHIJKLMNOPQRSTUVWXYZa (2)"},
        {"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
         "\U0001F600\U0001F600\U0001F600\U0001F600",
         "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
         "\U0001F600\U0001F600\U0001F600 (2)"},
    };
    for (const auto& c : cases) EXPECT_EQ(workbook.uniqueSheetName(c.base), c.expected) << c.base;

    // "a (2)" blocks "A (2)" because case is ignored, so the number moves on to 3.
    ASSERT_EQ(workbook.renameSheet("s2", "a (2)"), std::nullopt);
    EXPECT_EQ(workbook.uniqueSheetName("A"), "A (3)");
}

TEST_F(SheetEditing, DuplicateCopiesEverythingUnderNewIdAndName) {
    Sheet& source = sheet("s2");
    ASSERT_EQ(workbook.renameSheet("s2", "Ventas"), std::nullopt);
    // Interning returns the style's index, which the cell stores. The copy resolves it only
    // because its style table is copied too.
    source.cells[CellKey{2, 3}] = Cell::makeNumber(42, static_cast<int>(source.styles.intern(
                                                              Json::object({{"numFmt", Json("0,00")}}))));
    // Sizes are keyed by column letters; columnWidth(3) below reads this same entry.
    source.colWidths.findSize("C") = 120;
    source.hiddenRows.insert(4);
    source.pageSetup = Json::object({{"scale", Json(80)}});
    source.tables = std::get<Json>(Json::parse(R"([{"id":"t1","name":"Tabla1","range":"A1:B3"}])"));
    // The rename above was announced, so the counter restarts to measure the duplication alone.
    published = 0;

    auto copy = workbook.duplicateSheet("s2");
    ASSERT_EQ(copy.index(), 0u);
    Sheet& duplicate = *std::get<0>(copy);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "Ventas", "Ventas (2)", "C"}));
    EXPECT_EQ(duplicate.id, "s4");
    EXPECT_EQ(duplicate.bus, workbook.bus.get());
    ASSERT_NE(duplicate.findCell(2, 3), nullptr);
    EXPECT_EQ(std::get<double>(duplicate.findCell(2, 3)->value), 42);
    EXPECT_EQ(duplicate.styleAt(2, 3).get("numFmt"), Json("0,00"));
    EXPECT_EQ(duplicate.columnWidth(3), 120);
    EXPECT_EQ(duplicate.hiddenRows.count(4), 1u);
    EXPECT_EQ(duplicate.pageSetup, source.pageSetup);
    // One table exists, so the copied one gets number 2; its range is kept.
    EXPECT_EQ(duplicate.tables.dump(-1), R"([{"id":"t2","name":"Tabla2","range":"A1:B3"}])");
    // The source keeps its id, so renaming worked on a separate copy of the Json.
    EXPECT_EQ(source.tables.at(0).get("id"), Json("t1"));
    EXPECT_EQ(workbook.activeSheetId, "s1");
    EXPECT_EQ(published, 1);

    // "Ventas (2)" is taken, so the second copy becomes "Ventas (3)", directly after its source.
    // Duplicating "Ventas (2)" then drops its number and arrives at 4, again next to the sheet it
    // came from.
    ASSERT_EQ(workbook.duplicateSheet("s2").index(), 0u);
    ASSERT_EQ(workbook.duplicateSheet(duplicate.id).index(), 0u);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "Ventas", "Ventas (3)", "Ventas (2)", "Ventas (4)", "C"}));
    EXPECT_EQ(workbook.duplicateSheet("nope").index(), 1u);
}

TEST_F(SheetEditing, CopiedTablesSkipTakenIdsAndNames) {
    sheet("s1").tables = std::get<Json>(Json::parse(R"([{"id":"t3","name":"x"},{"id":"y","name":"TABLA4"}])"));
    // The count is 2 from s1 plus 3 from s2, the bare 7 included. The object without an id gets
    // one appended, which is why its id follows its name in the expected text.
    sheet("s2").tables = std::get<Json>(Json::parse(R"([{"id":"a","name":"Uno"},7,{"name":"Dos"}])"));
    ASSERT_EQ(workbook.duplicateSheet("s2").index(), 0u);
    // Five tables counted, so the copy's objects start at 6 and 7; the number 7
    // element is left alone.
    EXPECT_EQ(workbook.ownedSheets[2]->tables.dump(-1),
              R"([{"id":"t6","name":"Tabla6"},7,{"name":"Tabla7","id":"t7"}])");

    // A tables value that is not an array is copied unchanged.
    sheet("s3").tables = Json("no es una lista");
    auto copy = workbook.duplicateSheet("s3");
    ASSERT_EQ(copy.index(), 0u);
    EXPECT_EQ(std::get<0>(copy)->tables, Json("no es una lista"));
}

}  // namespace
}  // namespace lumicel::model
