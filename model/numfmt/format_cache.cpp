/*
 * Chooses the section that renders a number and keeps parsed formats in one map shared by all
 * threads. A lookup joins locale name and code into a key, returns the stored format on a hit, and
 * otherwise parses and stores a new one. Callers share ownership of an immutable result, so
 * emptying the map leaves formats in use intact.
 */
#include "model/numfmt/format_cache.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

#include "model/numfmt/code_text.h"
#include "model/numfmt/format_parser.h"

namespace lumicel::model::numfmt {

namespace {

constexpr std::size_t kCacheLimit = 1024;

struct FormatCache {
    std::mutex mutex;
    // Read and changed only with `mutex` held.
    std::unordered_map<std::string, std::shared_ptr<const ParsedFormat>> formats;
};

FormatCache& cache() {
    static FormatCache instance;
    return instance;
}

}  // namespace

bool Condition::matches(double x) const {
    switch (op) {
        case CompareOp::Less: return x < value;
        case CompareOp::Greater: return x > value;
        case CompareOp::Equal: return x == value;
        case CompareOp::LessEqual: return x <= value;
        case CompareOp::GreaterEqual: return x >= value;
        case CompareOp::NotEqual: return x != value;
    }
    return false;
}

std::pair<std::size_t, bool> ParsedFormat::sectionFor(double x) const {
    const std::size_t n = sections.size();
    // Index 0 names no section here, so callers must check for an empty list before using it.
    if (n == 0) return {0, false};
    const bool plain = !sections[0].condition.present && (n == 1 || !sections[1].condition.present);
    if (plain) {
        // A lone section has no sign of its own, so -5 asks for a minus; with two sections, the
        // second must show the sign itself.
        if (n == 1) return {0, x < 0};
        if (x < 0) return {1, false};
        if (x == 0 && n >= 3) return {2, false};
        return {0, false};
    }
    // The first match wins, and only the first two conditions are tried. The flag is true for
    // positive x too, so it does not tell the sign.
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 2); ++i) {
        const Condition& condition = sections[i].condition;
        if (condition.present && condition.matches(x)) return {i, true};
    }
    // The first section without a condition takes what matched nothing; if there is none, the last
    // section does.
    for (std::size_t i = 0; i < n; ++i) {
        if (!sections[i].condition.present) return {i, true};
    }
    return {n - 1, true};
}

bool isGeneralCode(std::string_view code) {
    if (code.empty()) return true;
    // A code of blanks alone trims to nothing and is not General, unlike an empty one.
    std::size_t begin = 0;
    std::size_t end = code.size();
    while (begin < end && isCodeBlank(code[begin])) ++begin;
    while (end > begin && isCodeBlank(code[end - 1])) --end;
    return equalsNoCase(code.substr(begin, end - begin), "general");
}

std::shared_ptr<const ParsedFormat> getParsedFormat(std::string_view code, const FormatLocale& locale) {
    // One reused buffer per thread keeps the hit path free of allocations.
    thread_local std::string key;
    key.assign(locale.name);
    // The separator keeps the end of the locale name from running into the code.
    key.push_back('\x1F');
    key.append(code);

    FormatCache& shared = cache();
    {
        std::lock_guard lock(shared.mutex);
        if (const auto found = shared.formats.find(key); found != shared.formats.end()) return found->second;
    }

    // Parsing runs without the lock, so other lookups are not held up. Two threads may parse the
    // same code; `emplace` keeps the first entry and the later caller gets its own copy.
    auto parsed = std::make_shared<ParsedFormat>();
    parsed->general = isGeneralCode(code);
    parsed->sections = parseSections(code, locale);
    parsed->layouts.reserve(parsed->sections.size());
    // Same order as `sections`, so one index serves both lists.
    for (const Section& section : parsed->sections) parsed->layouts.push_back(buildNumberLayout(section));
    std::shared_ptr<const ParsedFormat> result = std::move(parsed);

    std::lock_guard lock(shared.mutex);
    // A full cache is emptied whole before the insert, which keeps it at 1024 entries or fewer.
    if (shared.formats.size() >= kCacheLimit) shared.formats.clear();
    shared.formats.emplace(key, result);
    return result;
}

std::size_t cacheSize() {
    FormatCache& shared = cache();
    std::lock_guard lock(shared.mutex);
    return shared.formats.size();
}

void clearCache() {
    FormatCache& shared = cache();
    std::lock_guard lock(shared.mutex);
    shared.formats.clear();
}

}  // namespace lumicel::model::numfmt
