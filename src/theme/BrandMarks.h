#pragma once

#include "theme/LayerCache.h"
#include "theme/ThemePalettes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

struct OrvaneWordmarkTestAccess;

namespace QuenmarkBrand
{
// The shimmer moves in 32 steps too fine to see; the marks keep an image of each step (and a
// few more for hover and colour changes), so a frame copies an image instead of drawing glyph
// glows anew.
inline constexpr int kShimmerSteps = 32;
inline constexpr size_t kKeptShimmerSteps = kShimmerSteps + 8;

// Each mark's component is larger than the mark by this room (top, left, bottom, right), so that
// its glow fades out before the component's edge instead of being cut there: as much room as the
// top bar has free around each mark. Only the mark itself takes clicks and the pointer.
inline const juce::BorderSize<int> kWordmarkGlowRoom { 6, 6, 5, 3 };
inline const juce::BorderSize<int> kLogoGlowRoom { 6, 3, 6, 0 }; // its glows keep to the sigil side

// The product name as glowing glyph outlines with two descriptor lines under it. A plain click
// toggles an alternative colour; a right-click or ctrl-click asks the owner for a colour picker.
// The owner's frame writes the shimmer phase and the lights state and repaints; the mark starts
// no timer of its own. Message thread only.
class OrvaneWordmark : public juce::Component
{
public:
    OrvaneWordmark();
    ~OrvaneWordmark() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    bool hitTest (int x, int y) override;

    // The mark inside the component, in the component's coordinates.
    juce::Rectangle<int> getMarkArea() const { return kWordmarkGlowRoom.subtractedFrom (getLocalBounds()); }

    // Lays the name out again in the look's current typeface and text scale. The outline is
    // built once per size, font and scale, not per frame.
    void rebuildGlyphPath();

    // Takes the shimmer phase of a frame; repaints only when the step the mark shows changes.
    void showShimmer (float phase);

    std::function<void()> onRightClick;
    juce::Colour textColour { 0xffff4200 };
    float shimmer = 0.0f;
    bool lightsShown = true; // lights state last given by the owner

private:
    friend struct ::OrvaneWordmarkTestAccess;

    juce::Path glyphPath;
    int cachedFontIndex = -1;
    float cachedTextScale = 1.0f;
    bool hovered = false;
    bool altColourOn = false;

    bool isGlyphPathStale() const;
    void paintMark (juce::Graphics&, float pulse);

    // The mark at every shimmer step is kept, so a frame copies an image.
    OrvaneTheme::LayerCachePool<kKeptShimmerSteps> images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneWordmark)
};

// The maker's sigil with the maker's name, an underline and a subtitle. A plain click cycles
// between the two styles; a right-click or ctrl-click asks the owner for a colour picker. The
// owner's frame writes the shimmer phase and the lights state. Message thread only.
class LogoButton : public juce::Component
{
public:
    LogoButton();
    ~LogoButton() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;

    // The mark inside the component, in the component's coordinates.
    juce::Rectangle<int> getMarkArea() const { return kLogoGlowRoom.subtractedFrom (getLocalBounds()); }

    // Takes the shimmer phase of a frame; repaints only when the step the mark shows changes.
    void showShimmer (float phase);

    std::function<void (int)> onStyleChanged;
    std::function<void()> onRightClick;
    int style = 0; // 0 or 1
    juce::Colour logoColour { 0xffffa024 };
    float shimmer = 0.0f;
    bool lightsShown = true;

private:
    void paintMark (juce::Graphics&, float pulse);

    OrvaneTheme::LayerCachePool<kKeptShimmerSteps> images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoButton)
};

// "Cyber Sigil" for any style below 1, "Tribal Pulse" otherwise.
juce::String getLogoStyleName (int style);

// The sigil of a style in the icon area, with its halo and glow strokes while the lights are on.
void drawQuenmarkLogo (juce::Graphics& g, juce::Rectangle<float> iconArea, int style, juce::Colour colour,
                       const OrvaneTheme::ThemePalette& palette, bool lightsOn, float glowAmount, float shimmer);
} // namespace QuenmarkBrand
