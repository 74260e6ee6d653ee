#pragma once

// JUCE's graphics classes with its named colours (juce::Colours), for the
// files that name one; see render/juce_graphics_lean.h for why the rest do not.

#include "render/juce_graphics_lean.h"

#include <juce_graphics/colour/juce_Colours.h>
