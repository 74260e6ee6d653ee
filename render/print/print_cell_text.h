#pragma once

// The text request of one printed cell: its print style, the kind of value
// behind the text, and the empty printed columns beside it it may spill into.

#include "edit/cf_evaluate.h"
#include "layout/print_model.h"
#include "model/merged_range_index.h"
#include "model/sheet.h"
#include "render/text/text_layout.h"

#include <optional>

namespace lumicel::render {

struct PrintTextScope {
    const layout::PrintModel* model = nullptr;
    const model::Sheet* sheet = nullptr;
    const model::MergedRangeIndex* merged = nullptr;
};

// `rect` is the cell's whole rectangle on the page, merged span included,
// and the request's box, icon or not (see makeRoomForIcon).
TextRequest printTextRequest(const PrintTextScope& scope, const layout::PrintCell& cell, juce::Rectangle<float> rect,
                             const std::optional<edit::CfResult>& cf);

}  // namespace lumicel::render
