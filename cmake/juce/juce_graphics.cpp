// Unity build of one JUCE module for the static juce library.
#include <juce_graphics/juce_graphics.cpp>
