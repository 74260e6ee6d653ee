/*
 * Collects warnings without repeats, in order of first appearance. Every addition goes through
 * indexOf(), which finds the text or appends it, and texts_ and tallies_ run in parallel by index.
 * Formula counts are kept apart from the words and written into them when the texts are read or
 * released.
 */
#include "io/warning_list.h"

#include <string>
#include <utility>

namespace lumicel::io {

std::size_t WarningList::indexOf(std::string text, WarningKind kind) {
    // The index records texts_.size() as the place of a new text, so the push below must follow at
    // once.
    if (const auto known = index_.findOrAdd(text, core::textHash(text), texts_.size(), textAt())) {
        // The mark moves from notice to loss and never back.
        if (kind == WarningKind::Loss) tallies_[*known].kind = kind;
        return *known;
    }
    texts_.push_back(std::move(text));
    tallies_.push_back(Tally{0, 0, kind});
    return texts_.size() - 1;
}

void WarningList::add(std::string text, WarningKind kind) { indexOf(std::move(text), kind); }

void WarningList::addPerFormula(std::string text, std::size_t countAt, WarningKind kind) {
    Tally& tally = tallies_[indexOf(std::move(text), kind)];
    tally.countAt = countAt;
    ++tally.formulas;
}

std::string WarningList::counted(std::size_t index) const {
    const Tally& tally = tallies_[index];
    if (tally.formulas <= 1) return texts_[index];
    std::string text = texts_[index];
    // With countAt 5 and two formulas, "Tabla: descartada" becomes "Tabla (2 fórmulas):
    // descartada". countAt must not exceed the text's length, or insert() throws.
    return text.insert(tally.countAt, " (" + std::to_string(tally.formulas) + " fórmulas)");
}

std::vector<std::string> WarningList::texts() const {
    std::vector<std::string> texts;
    texts.reserve(texts_.size());
    for (std::size_t i = 0; i < texts_.size(); ++i) texts.push_back(counted(i));
    return texts;
}

std::vector<std::string> WarningList::lossTexts() const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < texts_.size(); ++i)
        if (tallies_[i].kind == WarningKind::Loss) texts.push_back(counted(i));
    return texts;
}

void WarningList::addAll(std::vector<std::string>& more, WarningKind kind) {
    for (std::string& text : more) add(std::move(text), kind);
    more.clear();
}

std::vector<std::string> WarningList::release() {
    // Counts are written in before tallies_ is cleared, since counted() reads them there.
    for (std::size_t i = 0; i < texts_.size(); ++i)
        if (tallies_[i].formulas > 1) texts_[i] = counted(i);
    index_.clear();
    tallies_.clear();
    return std::exchange(texts_, {});
}

void WarningList::truncate(std::size_t count) {
    while (texts_.size() > count) {
        // The index compares through texts_, so an entry is removed while its text is still in
        // place. Texts that stay keep the counts and loss marks they have gained.
        index_.remove(texts_.back(), core::textHash(texts_.back()), textAt());
        texts_.pop_back();
        tallies_.pop_back();
    }
}

}  // namespace lumicel::io
