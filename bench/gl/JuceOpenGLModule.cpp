// JUCE's GL module, compiled for this program alone: the product's library is built without it.
#include <juce_opengl/juce_opengl.cpp>
