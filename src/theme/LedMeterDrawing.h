#pragma once

#include "theme/LayerCache.h"
#include "theme/LedMeterGeometry.h"

#include <array>
#include <cstdint>
#include <tuple>

namespace OrvaneTheme::LedMeter
{
// A kept image of one segment glow, copied to every segment that glows alike.
struct GlowSprite
{
    std::uint64_t key = 0;
    LayerCache image;
};
using GlowSprites = std::array<GlowSprite, 6>;

struct Segment
{
    float x, y, width, height;
    juce::Colour colour;
    bool isPeak, glows;
};

// The colour of a segment by its index, counted from where the column starts to light.
juce::Colour segmentColour (Mode mode, int i, juce::Colour reductionColour);

// The body, every segment unlit and the label strip below: what does not move between frames.
void paintBody (juce::Graphics&, Mode mode, const juce::String& label, juce::Point<int> size);

// The lit segments of a frame, gathered by colour so that each colour is one fill, with their
// glows copied from one kept image per colour.
class LitSegments
{
public:
    explicit LitSegments (GlowSprites* glowSprites) : sprites (glowSprites) {}

    static float glowRadius (float segmentHeight, float segmentWidth, float glowAmount);
    // The side of the square image that holds one segment's glow.
    static int glowSide (float segmentHeight, float segmentWidth, float glowAmount);

    // Draws the segment's glow now and gathers its fill for later, unless the fill comes from
    // elsewhere.
    void add (juce::Graphics& g, const Segment& s, float glowAmount, bool gatherFill = true);
    void fill (juce::Graphics& g);

private:
    juce::Path& pathFor (juce::Colour colour);
    // Every glow of a colour is the same soft disc: drawn once into a kept image and copied to
    // each segment's centre, rounded to whole pixels (invisible in a glow this soft).
    void drawGlow (juce::Graphics& g, const Segment& s, float glowAmount);
    // The kept glow of this look, or a slot no glow of this frame uses yet.
    GlowSprite& spriteFor (std::uint64_t key);

    static constexpr int kColours = 8;
    GlowSprites* sprites;
    std::array<bool, std::tuple_size<GlowSprites>::value> usedThisFrame {};
    std::array<juce::Path, kColours> paths;
    std::array<juce::Colour, kColours> colours;
    int used = 0;
    juce::Path strips, peakStrips;
};

// The glass's dark edges and bright sheen at the meter's size and the pixel scale, into the
// image given (its pixels reused when it has the size). They change across the meter, not
// down it: between the glass's rounded ends the rows are copies of one drawn row, unless told
// to draw every row.
void drawGlassShade (juce::Image& into, juce::Point<int> size, float scale, float sway, bool lightsOn, bool copySameRows = true);

// What is drawn over the glass each frame, within it: with the lights on the moving band and
// the glow of the shown level (none at 0), then the gloss at the top.
void paintGlassFront (juce::Graphics&, Mode mode, const Geometry& m, float glassPhase, float glowLevel, juce::Colour reductionColour,
                      float glowAmount, bool lightsOn);

// The rim round the glass.
void paintRim (juce::Graphics&, juce::Point<int> size, juce::Colour, float strokeWidth);
} // namespace OrvaneTheme::LedMeter
