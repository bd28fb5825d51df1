#include "theme/LedMeterGeometry.h"

#include <cmath>

namespace OrvaneTheme::LedMeter
{
namespace
{
constexpr int kMaximumLabelHeight = 16;
constexpr float kInnerMargin = 5.0f;
constexpr float kSmallGap = 0.5f;
constexpr float kLargeGap = 0.72f;
constexpr float kLargeGapFromHeight = 240.0f;
constexpr float kMinimumSegmentHeight = 0.85f;

// Peaks this low carry no marker.
constexpr float kNoPeakMarker = 0.01f;

// The sheen sways by this share of the width, in steps too small to see (a level or two where
// it is steepest), few enough that the meter seldom repaints all of itself for one.
constexpr float kSheenSway = 0.04f;
constexpr float kSheenSwaySteps = 8.0f;
// The band's centre moves in steps of this share of the height: one step changes a pixel by a
// level or two where the band is steepest, and the band repaints only when it takes one.
constexpr float kBandSteps = 64.0f;
constexpr float kBandRate = 0.42f;

constexpr float kRimInset = 1.6f;
} // namespace

Geometry::Geometry (int w, int h)
{
    labelHeight = juce::jmin (h, kMaximumLabelHeight);
    bw = juce::jmax ((float) w - 2.0f, 0.0f);
    bh = juce::jmax ((float) h - (float) labelHeight - 2.0f, 0.0f);
    iw = juce::jmax (bw - kInnerMargin, 0.0f);
    ih = juce::jmax (bh - kInnerMargin, 0.0f);
    gap = ih < kLargeGapFromHeight ? kSmallGap : kLargeGap;
    sh = juce::jmax ((ih - (float) (kSegments - 1) * gap) / (float) kSegments, kMinimumSegmentHeight);
    // Floored: a meter too narrow for two columns draws none rather than negative ones.
    columnWidth = juce::jmax ((iw - kColumnGap) / 2.0f, 0.0f);
}

int litSegments (float level)
{
    return (int) std::lround (level * (float) kSegments);
}

int peakSegment (float peak)
{
    if (peak <= kNoPeakMarker)
        return -1;

    return juce::jlimit (0, kSegments - 1, (int) std::lround (peak * (float) kSegments) - 1);
}

float segmentTop (Mode mode, const Geometry& m, int i)
{
    return mode == Mode::gainReduction ? kInnerInset + (float) i * (m.sh + m.gap)
                                       : kInnerInset + m.ih - (float) (i + 1) * m.sh - (float) i * m.gap;
}

float sheenSway (float glassPhase)
{
    return std::round (std::sin (0.55f * glassPhase) * kSheenSwaySteps) / kSheenSwaySteps * kSheenSway;
}

int glassBandStep (float glassPhase)
{
    return (int) std::lround ((0.5f * std::sin (kBandRate * glassPhase) + 0.5f) * kBandSteps);
}

float glassBandMiddle (const Geometry& m, int step)
{
    return (float) step / kBandSteps * m.bh + 1.0f;
}

juce::Range<float> glassBandRows (const Geometry& m, int step)
{
    const auto middle = glassBandMiddle (m, step);
    const auto half = kBandHalfHeight * m.bh;
    const auto reach = 2.0f * half > m.bw ? half + m.bw : m.bh;
    return { middle - reach, middle + reach };
}

float levelGlowY (Mode mode, const Geometry& m, float shown)
{
    return mode == Mode::gainReduction ? kInnerInset + shown * m.ih : kInnerInset + m.ih - shown * m.ih;
}

juce::Rectangle<float> glassBounds (const Geometry& m)
{
    return { kGlassInset, kGlassInset, juce::jmax (m.bw - 1.6f, 0.0f), juce::jmax (m.bh - 1.6f, 0.0f) };
}

juce::Path glassPath (const Geometry& m)
{
    juce::Path glass;
    glass.addRoundedRectangle (glassBounds (m), kGlassCorner);
    return glass;
}

juce::Rectangle<float> rimBounds (juce::Point<int> size)
{
    const Geometry m (size.x, size.y);
    return { kRimInset, kRimInset, juce::jmax (m.bw - 1.2f, 0.0f), juce::jmax (m.bh - 1.2f, 0.0f) };
}

juce::Rectangle<int> rimClearArea (juce::Point<int> size)
{
    // Inside the straight sides' strokes, and below and above the rounded corners'.
    const auto bounds = rimBounds (size);
    const auto reach = kRimWidestStroke / 2.0f;
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (bounds.getX() + reach), (int) std::ceil (bounds.getY() + kRimCorner + reach),
                                                     (int) std::floor (bounds.getRight() - reach),
                                                     (int) std::floor (bounds.getBottom() - kRimCorner - reach));
}
} // namespace OrvaneTheme::LedMeter
