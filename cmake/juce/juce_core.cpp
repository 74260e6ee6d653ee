// Unity build of one JUCE module for the static juce library.
#include <juce_core/juce_core.cpp>
