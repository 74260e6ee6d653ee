/*
 * Decides whether an icon can show by laying out the value in the room beside it.
 */
#include "render/grid/grid_icon_room.h"

#include "render/grid/grid_icons.h"

namespace lumicel::render {

bool makeRoomForIcon(const TextRenderer& renderer, TextRequest& request, float scale) {
    const juce::Rectangle<float> beside = besideIcon(request.box, scale);
    // Text that is no value, or is empty, takes the narrower box untried. On false, `request`
    // keeps the whole cell, since the trial uses a copy.
    if (request.isValue && !request.text.empty()) {
        TextRequest besideRequest = request;
        besideRequest.box = beside;
        const TextLayout layout = renderer.layoutText(besideRequest);
        // Shortened or turned to "#", the value is not whole beside the icon.
        const bool whole = !layout.hashes && layout.lines.size() == 1 &&
                           layout.lines[0].text == toJuceString(std::string_view(request.text));
        if (!whole) return false;
    }
    request.box = beside;
    return true;
}

}  // namespace lumicel::render
