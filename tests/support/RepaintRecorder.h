#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Stands in for a window's peer: set as a component's cached image, it collects every area the
// component and its children ask to have repainted, so that exactly those can be rendered, as
// a window on screen would render them. Shared by the tests and the window benchmarks.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        all = true;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return false;
    }
    void releaseResources() override {}

    // The areas asked for since the last call, cut to the bounds.
    juce::RectangleList<int> take (juce::Rectangle<int> bounds)
    {
        auto result = all ? juce::RectangleList<int> (bounds) : areas;
        result.clipTo (bounds);
        areas.clear();
        all = false;
        return result;
    }

private:
    juce::RectangleList<int> areas;
    bool all = false;
};
