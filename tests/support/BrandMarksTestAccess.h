#pragma once

#include "theme/BrandMarks.h"

// Test-only window on the wordmark's own state: the outline it keeps and what the pointer last
// did to it, named as the wordmark names them. Shared by the tests and the galleries.
struct OrvaneWordmarkTestAccess
{
    using Wordmark = QuenmarkBrand::OrvaneWordmark;

    explicit OrvaneWordmarkTestAccess (Wordmark& w) : self (w) {}

    Wordmark& self;
    juce::Path& glyphPath = self.glyphPath;
    int& cachedFontIndex = self.cachedFontIndex;
    float& cachedTextScale = self.cachedTextScale;
    bool& hovered = self.hovered;
    bool& altColourOn = self.altColourOn;
};

using WordmarkAccess = OrvaneWordmarkTestAccess;
