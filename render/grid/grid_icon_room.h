#pragma once

// Whether a cell's value leaves its icon room: a value that only fits the
// whole cell prints there and the icon is left out.

#include "render/text/text_layout.h"

namespace lumicel::render {

// `request.box` is the whole cell. When the icon shows, the box becomes the
// room beside it.
bool makeRoomForIcon(const TextRenderer& renderer, TextRequest& request, float scale);

}  // namespace lumicel::render
