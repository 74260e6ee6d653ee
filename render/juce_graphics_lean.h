#pragma once

// JUCE's graphics classes without its named colours. juce_Colours.h defines
// some 140 colour objects in every file that includes it, and each of them is
// built when the program starts, whatever the command. Drawing code includes
// this instead of <juce_graphics/juce_graphics.h>, and
// render/juce_named_colours.h where it names a colour. A file takes this or
// JUCE's module header, never both: JUCE's inner headers have no guards.
// The list follows juce_graphics.h; its glow effect needs the named colours
// and nothing here uses it.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

namespace juce {
class Image;
class AffineTransform;
class Path;
class Font;
class Graphics;
class FillType;
class LowLevelGraphicsContext;
} // namespace juce

#include <juce_graphics/geometry/juce_AffineTransform.h>
#include <juce_graphics/geometry/juce_Point.h>
#include <juce_graphics/geometry/juce_Line.h>
#include <juce_graphics/geometry/juce_Rectangle.h>
#include <juce_graphics/geometry/juce_Parallelogram.h>
#include <juce_graphics/placement/juce_Justification.h>
#include <juce_graphics/geometry/juce_Path.h>
#include <juce_graphics/geometry/juce_RectangleList.h>
#include <juce_graphics/colour/juce_PixelFormats.h>
#include <juce_graphics/colour/juce_Colour.h>
#include <juce_graphics/colour/juce_ColourGradient.h>
#include <juce_graphics/geometry/juce_BorderSize.h>
#include <juce_graphics/geometry/juce_EdgeTable.h>
#include <juce_graphics/geometry/juce_PathIterator.h>
#include <juce_graphics/geometry/juce_PathStrokeType.h>
#include <juce_graphics/placement/juce_RectanglePlacement.h>
#include <juce_graphics/images/juce_ImageCache.h>
#include <juce_graphics/images/juce_ImageConvolutionKernel.h>
#include <juce_graphics/images/juce_ImageFileFormat.h>
#include <juce_graphics/fonts/juce_Typeface.h>
#include <juce_graphics/fonts/juce_Font.h>
#include <juce_graphics/fonts/juce_AttributedString.h>
#include <juce_graphics/fonts/juce_GlyphArrangement.h>
#include <juce_graphics/fonts/juce_TextLayout.h>
#include <juce_graphics/fonts/juce_CustomTypeface.h>
#include <juce_graphics/contexts/juce_GraphicsContext.h>
#include <juce_graphics/contexts/juce_LowLevelGraphicsContext.h>
#include <juce_graphics/images/juce_Image.h>
#include <juce_graphics/images/juce_ScaledImage.h>
#include <juce_graphics/colour/juce_FillType.h>
#include <juce_graphics/native/juce_RenderingHelpers.h>
#include <juce_graphics/contexts/juce_LowLevelGraphicsSoftwareRenderer.h>
#include <juce_graphics/contexts/juce_LowLevelGraphicsPostScriptRenderer.h>
