#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

struct FloatingInfoPopoverTestAccess;

namespace Orvane::Ui
{
// (title, body) of a help bubble; an empty title means there is nothing to show.
using HoverInfo = std::pair<juce::String, juce::String>;

// The hover help bubble: a rounded card with an arrow pointing at the pointer, sized to its
// text. It never takes clicks; its owner places it with showAt and hides it with hidePopover.
class FloatingInfoPopover : public juce::Component
{
public:
    FloatingInfoPopover();
    ~FloatingInfoPopover() override;

    void paint (juce::Graphics& g) override;

    // Shows (or hides, when both texts are empty) the bubble for a pointer at p inside an
    // owner of the area's size. Touches the component only when its bounds or texts changed.
    void showAt (juce::Point<int> p, const juce::String& newTitle, const juce::String& newBody, juce::Rectangle<int> area);
    void hidePopover();

private:
    friend struct ::FloatingInfoPopoverTestAccess;

    juce::String title;
    juce::String body;
    bool placedAbove = true;
    int arrowX = 120;

    // The inked height of the body laid out at a width; the owner places the bubble on every
    // frame, so the last measurement is kept while the text, width, typeface and scale stay.
    int measureBodyHeight (int width, float textScale);

    struct BodyMeasure
    {
        juce::String body;
        int width = -1;
        int fontIndex = -1;
        float textScale = 0.0f;
        int height = 0;
    };
    BodyMeasure lastMeasure;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatingInfoPopover)
};
} // namespace Orvane::Ui
