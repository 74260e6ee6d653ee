// Translation of key presses into selection and editing actions.

#include "edit/selection.h"

namespace lumicel::edit {

namespace {

// Sets only the kind and the handled flag. The callers fill in the fields their kind uses, and the
// rest keep their defaults.
KeyAction handledAction(std::int32_t kind) {
    KeyAction action;
    action.kind = kind;
    action.handled = true;
    return action;
}

// Meta arrives here as primary and leaves as ctrl, so the selection has one flag to test for a
// jump.
KeyAction moveAction(std::int32_t dRow, std::int32_t dCol, const KeyInput& key, bool primary) {
    KeyAction action = handledAction(ActionMove);
    action.dRow = dRow;
    action.dCol = dCol;
    action.shift = key.shift;
    action.ctrl = primary;
    return action;
}

KeyAction pageAction(std::int32_t pages, const KeyInput& key) {
    KeyAction action = handledAction(ActionPageMove);
    action.dRow = pages;
    action.shift = key.shift;
    return action;
}

// Ctrl is not passed on, because it has already been spent on choosing the target.
KeyAction goToAction(std::int32_t target, const KeyInput& key) {
    KeyAction action = handledAction(ActionGoTo);
    action.target = target;
    action.shift = key.shift;
    return action;
}

KeyAction advanceAction(std::int32_t direction) {
    KeyAction action = handledAction(ActionAdvance);
    action.direction = direction;
    return action;
}

// A key that types its text starts editing, unless it is a control character
// or a shortcut (exactly one of ctrl and alt; both together is AltGr).
KeyAction typingAction(const KeyInput& key, bool isSpaceKey) {
    std::string text = key.text.empty() && isSpaceKey ? std::string(1, ' ') : key.text;
    if (text.empty() || key.meta) return KeyAction{};
    // The cast matters where char is signed: the first UTF-8 byte of "ñ", 0xC3, would be negative
    // and pass for a control character.
    const auto first = static_cast<unsigned char>(text.front());
    if (first < 0x20 || first == 0x7F) return KeyAction{};
    if (key.ctrl != key.alt) return KeyAction{};
    // Only a lone "=" begins a formula. A longer text such as "=1" begins a plain edit.
    KeyAction action = handledAction(text == "=" ? ActionBeginFormula : ActionBeginEdit);
    action.text = std::move(text);
    return action;
}

}  // namespace

KeyAction Selection::actionForKey(const KeyInput& key) {
    // Comes before the switch, so a blocked arrow or Escape gives no action either.
    if (key.blockFlags[0] || key.blockFlags[1] || key.blockFlags[2]) return KeyAction{};
    const bool primary = key.ctrl || key.meta;

    switch (key.key) {
        case KeyUp: return moveAction(-1, 0, key, primary);
        case KeyDown: return moveAction(1, 0, key, primary);
        case KeyLeft: return moveAction(0, -1, key, primary);
        case KeyRight: return moveAction(0, 1, key, primary);
        case KeyPageUp: return pageAction(-1, key);
        case KeyPageDown: return pageAction(1, key);
        case KeyHome: return goToAction(primary ? GoSheetStart : GoRowStart, key);
        case KeyEnd: return goToAction(primary ? GoLastUsed : GoRowEnd, key);
        case KeyEnter: return advanceAction(key.shift ? AdvanceUp : AdvanceDown);
        case KeyTab: return advanceAction(key.shift ? AdvanceLeft : AdvanceRight);
        // The one action returned with handled still false, so a caller can tell it from the keys
        // consumed here.
        case KeyEscape: {
            KeyAction action;
            action.kind = ActionCancel;
            return action;
        }
        case KeyDelete: return handledAction(ActionClear);
        case KeyEdit: return handledAction(ActionBeginEdit);
        default: break;
    }

    // KeySpace, KeyOther and unknown kinds get this far and are judged by text, code and
    // modifiers.
    const bool isSpaceKey = key.key == KeySpace;
    if (isSpaceKey || key.text == " ") {
        // Ctrl is tested before shift, so Ctrl+Shift+Space selects the column. With alt held both
        // tests fail and AltGr+Space types a blank.
        if (primary && !key.alt) return handledAction(ActionSelectColumn);
        if (key.shift && !key.alt) return handledAction(ActionSelectRow);
        return typingAction(key, isSpaceKey);
    }
    // Has to precede typingAction, which drops any text typed with ctrl alone. Shift is not looked
    // at, so Ctrl+Shift+A selects all too.
    if (primary && !key.alt && (key.code == 'A' || key.code == 'a')) return handledAction(ActionSelectAll);
    return typingAction(key, false);
}

}  // namespace lumicel::edit
