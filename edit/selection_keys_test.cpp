/*
 * Checks the key translation as a table: each row pairs a key press with the full action it must
 * give, and one parameterized test runs once per row. Small helpers build the key of a row from
 * its text, its modifiers or a block flag. The translation is a static function, so no sheet or
 * selection is needed and the rows do not depend on each other or on their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/selection.h"

namespace lumicel::edit {
namespace {

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct KeyCase {
    const char* name;
    KeyInput key;
    KeyAction expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ActionForKey : public ::testing::TestWithParam<KeyCase> {};

// KeyAction has no equality operator, so the fields are compared one by one, which also shows
// which one differs. A field that a row leaves out is still checked, against its default. A field
// added to KeyAction needs a line here, or no row will notice it.
TEST_P(ActionForKey, GivesTheExpectedAction) {
    const KeyAction action = Selection::actionForKey(GetParam().key);
    const KeyAction& expected = GetParam().expected;
    EXPECT_EQ(action.kind, expected.kind);
    EXPECT_EQ(action.dRow, expected.dRow);
    EXPECT_EQ(action.dCol, expected.dCol);
    EXPECT_EQ(action.shift, expected.shift);
    EXPECT_EQ(action.ctrl, expected.ctrl);
    EXPECT_EQ(action.target, expected.target);
    EXPECT_EQ(action.direction, expected.direction);
    EXPECT_EQ(action.text, expected.text);
    EXPECT_EQ(action.handled, expected.handled);
}

// The kind stays KeyOther, so these keys skip the switch and are judged by their text and code
// alone.
KeyInput typed(std::string text, std::int32_t code = 0) {
    KeyInput key;
    key.text = std::move(text);
    key.code = code;
    return key;
}

// The flags are positional, in the order shift, ctrl, alt, meta. The key is taken by value, so the
// caller's copy stays as it was.
KeyInput with(KeyInput key, bool shift, bool ctrl, bool alt, bool meta) {
    key.shift = shift;
    key.ctrl = ctrl;
    key.alt = alt;
    key.meta = meta;
    return key;
}

// The flag is an index into blockFlags and must be 0, 1 or 2.
KeyInput blocked(KeyInput key, int flag) {
    key.blockFlags[flag] = true;
    return key;
}

// An expected value of {} means no action and not handled. Escape leaves handled out on purpose,
// since it must stay false. The rows with two modifiers pin the order of the tests: for
// CtrlAltSpaceTypes, alt rules out the column shortcut, the missing text becomes a blank, and ctrl
// equal to alt lets it through as typing.
const std::vector<KeyCase> kKeyCases{
    {"Up", {.key = KeyUp}, {.kind = ActionMove, .dRow = -1, .handled = true}},
    {"ShiftCtrlDown", with({.key = KeyDown}, true, true, false, false),
     {.kind = ActionMove, .dRow = 1, .shift = true, .ctrl = true, .handled = true}},
    {"MetaLeftIsPrimary", with({.key = KeyLeft}, false, false, false, true),
     {.kind = ActionMove, .dCol = -1, .ctrl = true, .handled = true}},
    {"Right", {.key = KeyRight}, {.kind = ActionMove, .dCol = 1, .handled = true}},
    {"ShiftPageUp", with({.key = KeyPageUp}, true, false, false, false),
     {.kind = ActionPageMove, .dRow = -1, .shift = true, .handled = true}},
    {"PageDown", {.key = KeyPageDown}, {.kind = ActionPageMove, .dRow = 1, .handled = true}},
    {"Home", {.key = KeyHome}, {.kind = ActionGoTo, .target = GoRowStart, .handled = true}},
    {"CtrlHome", with({.key = KeyHome}, false, true, false, false),
     {.kind = ActionGoTo, .target = GoSheetStart, .handled = true}},
    {"End", {.key = KeyEnd}, {.kind = ActionGoTo, .target = GoRowEnd, .handled = true}},
    {"ShiftCtrlEnd", with({.key = KeyEnd}, true, true, false, false),
     {.kind = ActionGoTo, .shift = true, .target = GoLastUsed, .handled = true}},
    {"Enter", {.key = KeyEnter}, {.kind = ActionAdvance, .direction = AdvanceDown, .handled = true}},
    {"ShiftEnter", with({.key = KeyEnter}, true, false, false, false),
     {.kind = ActionAdvance, .direction = AdvanceUp, .handled = true}},
    {"Tab", {.key = KeyTab}, {.kind = ActionAdvance, .direction = AdvanceRight, .handled = true}},
    {"ShiftTab", with({.key = KeyTab}, true, false, false, false),
     {.kind = ActionAdvance, .direction = AdvanceLeft, .handled = true}},
    {"Escape", {.key = KeyEscape}, {.kind = ActionCancel}},
    {"Delete", {.key = KeyDelete}, {.kind = ActionClear, .handled = true}},
    {"Edit", {.key = KeyEdit}, {.kind = ActionBeginEdit, .handled = true}},
    {"CtrlSpace", with({.key = KeySpace}, false, true, false, false), {.kind = ActionSelectColumn, .handled = true}},
    {"ShiftSpace", with({.key = KeySpace}, true, false, false, false), {.kind = ActionSelectRow, .handled = true}},
    {"SpaceTypesABlank", {.key = KeySpace}, {.kind = ActionBeginEdit, .text = " ", .handled = true}},
    {"BlankTextCountsAsSpace", with(typed(" "), true, false, false, false),
     {.kind = ActionSelectRow, .handled = true}},
    {"CtrlAltSpaceTypes", with({.key = KeySpace}, false, true, true, false),
     {.kind = ActionBeginEdit, .text = " ", .handled = true}},
    {"CtrlA", with(typed("a", 'a'), false, true, false, false), {.kind = ActionSelectAll, .handled = true}},
    {"MetaShiftA", with(typed("A", 'A'), true, false, false, true), {.kind = ActionSelectAll, .handled = true}},
    {"CtrlAltATypes", with(typed("a", 'a'), false, true, true, false),
     {.kind = ActionBeginEdit, .text = "a", .handled = true}},
    {"CtrlBIsAShortcut", with(typed("b", 'b'), false, true, false, false), {}},
    {"AltBIsAShortcut", with(typed("b", 'b'), false, false, true, false), {}},
    {"MetaBTypesNothing", with(typed("b", 'b'), false, false, false, true), {}},
    {"Letter", typed("x"), {.kind = ActionBeginEdit, .text = "x", .handled = true}},
    {"Accented", typed("ñ"), {.kind = ActionBeginEdit, .text = "ñ", .handled = true}},
    {"Equals", typed("="), {.kind = ActionBeginFormula, .text = "=", .handled = true}},
    {"EqualsAndMore", typed("=1"), {.kind = ActionBeginEdit, .text = "=1", .handled = true}},
    {"ControlCharacter", typed("\x1b"), {}},
    {"DeleteCharacter", typed("\x7f"), {}},
    {"NoText", typed(""), {}},
    {"UnknownKindTypes", {.key = 99, .text = "q"}, {.kind = ActionBeginEdit, .text = "q", .handled = true}},
    {"BlockedArrow", blocked({.key = KeyUp}, 0), {}},
    {"BlockedLetter", blocked(typed("x"), 2), {}},
};

// The lambda names each instance after its row, so a single case can be picked with a test filter
// instead of by its index.
INSTANTIATE_TEST_SUITE_P(Keys, ActionForKey, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumicel::edit
