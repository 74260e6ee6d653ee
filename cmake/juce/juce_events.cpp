// Unity build of one JUCE module for the static juce library.
#include <juce_events/juce_events.cpp>
