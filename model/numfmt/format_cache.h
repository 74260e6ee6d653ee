#pragma once

// The process-wide cache of parsed format codes: each (locale, code) pair is
// parsed once and shared, immutable, by everyone who shows that code.

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "model/numfmt/format_code.h"
#include "model/numfmt/format_locale.h"
#include "model/numfmt/number_layout.h"

namespace lumicel::model::numfmt {

struct ParsedFormat {
    bool general = false;
    std::vector<Section> sections;
    std::vector<NumberLayout> layouts;  // one per section

    // The section that renders x, and whether a minus sign is asked for.
    std::pair<std::size_t, bool> sectionFor(double x) const;
};

// Empty, or "general" in any case between blanks.
bool isGeneralCode(std::string_view code);

std::shared_ptr<const ParsedFormat> getParsedFormat(std::string_view code, const FormatLocale& locale);

std::size_t cacheSize();
void clearCache();

}  // namespace lumicel::model::numfmt
