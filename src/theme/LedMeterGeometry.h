#pragma once

#include <juce_graphics/juce_graphics.h>

namespace OrvaneTheme::LedMeter
{
inline constexpr int kSegments = 120;

// Two columns lit from the bottom up for stereo levels, or one lit from the top down for gain
// reduction.
enum class Mode
{
    stereoLevel = 0,
    gainReduction = 1
};

// The inset of the segment columns within the meter.
inline constexpr float kInnerInset = 3.5f;
inline constexpr float kColumnGap = 2.0f;
inline constexpr float kBodyCorner = 4.5f;
// The widest stroke the rim is drawn with, and its corner.
inline constexpr float kRimWidestStroke = 1.6f;
inline constexpr float kRimCorner = 4.2f;
// The glass band's half height and the level glow's radius, as shares of the body.
inline constexpr float kBandHalfHeight = 0.28f;
inline constexpr float kLevelGlowRadius = 0.95f; // of the body's width

// Where the body, the columns and the segments lie at the meter's size, in its pixels.
struct Geometry
{
    Geometry (int w, int h);

    juce::Rectangle<float> body() const { return { 1.0f, 1.0f, bw, bh }; }

    int labelHeight;
    float bw, bh, iw, ih, gap, sh, columnWidth;
};

// The number of segments a level lights, and the segment that carries the peak marker (-1 for
// none).
int litSegments (float level);
int peakSegment (float peak);

// The top of a segment, counted from where its column starts to light.
float segmentTop (Mode mode, const Geometry& m, int i);

// Calls the function with every segment of the meter's columns: channel, index and bounds.
template <typename Function>
void forEachSegment (Mode mode, const Geometry& m, Function&& function)
{
    const auto reduction = mode == Mode::gainReduction;
    const auto columns = reduction ? 1 : 2;
    const auto width = reduction ? m.iw : m.columnWidth;

    for (int channel = 0; channel < columns; ++channel)
    {
        const auto x = kInnerInset + (float) channel * (m.columnWidth + kColumnGap);

        for (int i = 0; i < kSegments; ++i)
            function (channel, i, juce::Rectangle<float> (x, segmentTop (mode, m, i), width, m.sh));
    }
}

// The glass's motion by its phase: the sheen's sway (a share of the width, in a few steps) and
// the band's step.
float sheenSway (float glassPhase);
int glassBandStep (float glassPhase);
float glassBandMiddle (const Geometry& m, int step);
// The rows the glass band tints: past its two ends the band is clear.
juce::Range<float> glassBandRows (const Geometry& m, int step);
// Where the glow on the glass sits for a shown level.
float levelGlowY (Mode mode, const Geometry& m, float shown);

// The glass: the body less a rim, with rounder corners.
inline constexpr float kGlassInset = 1.8f;
inline constexpr float kGlassCorner = 4.0f;
juce::Rectangle<float> glassBounds (const Geometry& m);
juce::Path glassPath (const Geometry& m);

// The rim round the glass, and the part of the meter it leaves clear at any stroke it is drawn
// with.
juce::Rectangle<float> rimBounds (juce::Point<int> size);
juce::Rectangle<int> rimClearArea (juce::Point<int> size);
} // namespace OrvaneTheme::LedMeter
