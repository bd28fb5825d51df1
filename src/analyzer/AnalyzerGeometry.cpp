/*
 * Converts between graph values and pixels of the plot rectangle, and places the things drawn over
 * the plot. Frequency runs on a log axis of kDecades decades from kMinFreqHz. Gain runs linearly
 * and symmetrically about 0 dB. Spectrum level runs linearly from 0 dB at the top to
 * kSpectrumFloorDb at the bottom. None of the functions keep state: each pixel mapping takes the
 * plot rectangle as an argument, and the layout helpers for dots, mini-bar, width handles and
 * labels build on these mappings.
 */
#include "analyzer/AnalyzerGeometry.h"

#include "processor/EqNodeLimits.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvane::Ui::AnalyzerGeometry
{
namespace
{
// Handle spread: 2^(k/2) with k = 1/q limited to 0.14…2.2, i.e. 0.07 to 1.1 octaves.
constexpr float kNarrowestSpreadK = 0.14f;
// Equals exp2 (kNarrowestSpreadK / 2), so the clamp in handleSpreadFactor joins the exp2 curve
// without a step.
constexpr float kNarrowestSpreadFactor = 1.0497167f;
constexpr float kWidestSpreadK = 2.2f;
constexpr float kLastDisplayPoint = static_cast<float> (kUiDisplayPoints - 1);
} // namespace

// Never returns a negative size. On a view smaller than the insets the plot collapses to zero
// width or height.
juce::Rectangle<float> plotBounds (float viewWidth, float viewHeight) noexcept
{
    return { kPlotLeft, kPlotTop,
             std::max (viewWidth - kPlotWidthInset, 0.0f),
             std::max (viewHeight - kPlotHeightInset, 0.0f) };
}

bool isInsidePlot (juce::Point<float> p, juce::Rectangle<float> plot) noexcept
{
    // Half-open on the right and bottom, so a point mapped exactly to the plot's right edge (20
    // kHz) counts as outside.
    return p.x >= plot.getX() && p.y >= plot.getY() && p.x < plot.getRight() && p.y < plot.getBottom();
}

float freqToX (float hz, juce::Rectangle<float> plot) noexcept
{
    // Frequencies below kMinFreqHz map to the left edge and those above kMaxFreqHz to the right
    // edge. For example, 200 Hz gives (2.30103 - 1.30103) / 3 = 0.333, a third of the way across.
    const float u = hz < kMinFreqHz ? 0.0f : (std::log10 (std::min (hz, kMaxFreqHz)) - kLog10MinFreq) / kDecades;
    return plot.getX() + plot.getWidth() * u;
}

float xToFreq (float x, juce::Rectangle<float> plot) noexcept
{
    // The width is floored at 1 so that a collapsed plot gives no division by zero.
    const float u = (x - plot.getX()) / std::max (plot.getWidth(), 1.0f);

    if (u < 0.0f)
        return kMinFreqHz;

    const float hz = std::pow (10.0f, std::min (u, 1.0f) * kDecades + kLog10MinFreq);
    return std::clamp (hz, kMinFreqHz, kMaxFreqHz);
}

float gainToY (float gainDb, juce::Rectangle<float> plot) noexcept
{
    // +12 dB maps to the top, -12 dB to the bottom and 0 dB to mid-height. For example, 6 dB gives
    // (12 - 6) / 24 = 0.25 of the height down; values beyond the range stick to the edges.
    return plot.getY() + plot.getHeight() * std::clamp ((kMaxGainDb - gainDb) / (2.0f * kMaxGainDb), 0.0f, 1.0f);
}

float yToGain (float y, juce::Rectangle<float> plot) noexcept
{
    // The inverse of gainToY. Points above or below the plot return the range limits instead of
    // extrapolating.
    const float v = (y - plot.getY()) / std::max (plot.getHeight(), 1.0f);

    if (v < 0.0f)
        return kMaxGainDb;
    if (v > 1.0f)
        return -kMaxGainDb;
    return kMaxGainDb - 2.0f * kMaxGainDb * v;
}

float levelToY (float levelDb, juce::Rectangle<float> plot) noexcept
{
    // 0 dB and louder sit at the top and kSpectrumFloorDb or quieter at the bottom. For example,
    // -42 dB lands at half height.
    return plot.getY() + plot.getHeight() * std::clamp (levelDb / kSpectrumFloorDb, 0.0f, 1.0f);
}

float displayPointX (int index, juce::Rectangle<float> plot) noexcept
{
    // Index 0 is the left edge and the last display point is the right edge.
    return plot.getX() + plot.getWidth() * static_cast<float> (index) / kLastDisplayPoint;
}

float displayPointFreq (int index) noexcept
{
    // Index 0 gives 20 Hz and the last index gives 10^(3 + 1.30103) = 20 kHz, so point i sits at
    // displayPointX (i).
    return std::pow (10.0f, kDecades * static_cast<float> (index) / kLastDisplayPoint + kLog10MinFreq);
}

juce::Point<float> nodeDot (const Orvane::EqTargetNode& node, juce::Rectangle<float> plot) noexcept
{
    // A low cut's gain is not used for its height.
    const float y = node.type == Orvane::EqNodeType::lowCut ? plot.getY() + 0.5f * plot.getHeight()
                                                            : gainToY (node.gain, plot);
    return { freqToX (node.freq, plot), y };
}

juce::Rectangle<float> gainLabelBox (float y, juce::Rectangle<float> plot) noexcept
{
    // Keeps the label clear of a node dot drawn on the plot's left edge. With kPlotLeft at 46 the
    // right side is at 32, so the box is 31 wide and centred on y.
    const float right = plot.getX() - kNodeReach - kGainLabelGap;
    return { kGainLabelLeft, y - kGainLabelHeight / 2.0f, std::max (right - kGainLabelLeft, 0.0f), kGainLabelHeight };
}

MiniBarCentres miniBarCentres (juce::Point<float> dot, juce::Rectangle<float> plot) noexcept
{
    // d = -1 mirrors the vertical offsets so the bar opens upward near the bottom.
    const float d = dot.y > plot.getBottom() - kMiniBarFlipDistance ? -1.0f : 1.0f;

    // Slide right first so that on a plot too narrow for the bar it starts at the left edge.
    const float reach = kMiniBarSideOffsetX + kMiniBarButtonRadius;
    // max is applied after min, so when the plot is narrower than two reaches the left bound wins.
    float x = std::min (dot.x, plot.getRight() - reach);
    // A dot at the right edge moves the centre button 22.3 px in, which leaves the right button's
    // rim on the edge.
    x = std::max (x, plot.getX() + reach);

    return { { x - kMiniBarSideOffsetX, dot.y + kMiniBarSideOffsetY * d },
             { x, dot.y + kMiniBarCentreOffsetY * d },
             { x + kMiniBarSideOffsetX, dot.y + kMiniBarSideOffsetY * d } };
}

void separateLabelBoxes (juce::Rectangle<float>* boxes, int count, juce::Rectangle<float> plot) noexcept
{
    constexpr int kMaxLabels = 32;
    // Boxes past the 32nd are left where they are.
    count = std::clamp (count, 0, kMaxLabels);

    std::array<int, kMaxLabels> order {};
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t> (i)] = i;
    // Stable, so boxes with equal x keep their input order. The first box in this order never
    // moves.
    std::stable_sort (order.begin(), order.begin() + count,
                      [boxes] (int a, int b) { return boxes[a].getX() < boxes[b].getX(); });

    for (int k = 1; k < count; ++k)
    {
        // Each box is only tested against the boxes earlier in the sorted order, at their already
        // moved positions.
        auto& box = boxes[order[static_cast<size_t> (k)]];

        // Each move clears one placed box and only moves right or down, so this ends.
        for (int attempt = 0; attempt < kMaxLabels * kMaxLabels; ++attempt)
        {
            const juce::Rectangle<float>* hit = nullptr;
            for (int j = 0; j < k && hit == nullptr; ++j)
            {
                const auto& placed = boxes[order[static_cast<size_t> (j)]];
                // Both boxes are widened by half the gap, so boxes closer than kLabelGap count as
                // overlapping.
                if (placed.expanded (kLabelGap / 2.0f).intersects (box.expanded (kLabelGap / 2.0f)))
                    hit = &placed;
            }
            if (hit == nullptr)
                break;

            // Moves right only while the box still ends kLabelGap inside the plot; otherwise it
            // drops below the box it hit.
            if (hit->getRight() + kLabelGap + box.getWidth() <= plot.getRight() - kLabelGap)
                box.setX (hit->getRight() + kLabelGap);
            else
                box.setY (hit->getBottom() + kLabelGap);
        }
    }
}

float handleSpreadFactor (float q) noexcept
{
    // A q below kMinNodeQ counts as kMinNodeQ, which bounds k.
    const float k = 1.0f / std::max (q, Orvane::kMinNodeQ);

    if (k < kNarrowestSpreadK)
        return kNarrowestSpreadFactor;
    // For example, q = 1 gives 2^0.5, about 1.414, and q = 0.25 gives k = 4, capped at 2.2, so
    // 2^1.1, about 2.14.
    return std::exp2 (std::min (k, kWidestSpreadK) / 2.0f);
}

WidthHandles widthHandles (const Orvane::EqTargetNode& node, juce::Rectangle<float> plot) noexcept
{
    const float x = freqToX (node.freq, plot);
    const float spread = handleSpreadFactor (node.q);

    // For a node at 1 kHz with q = 1, the handles start at about 707 Hz and 1414 Hz before the
    // pixel limits apply.
    float left = freqToX (std::max (node.freq / spread, kMinFreqHz), plot);
    // The edge inset is applied last, so it wins over the minimum distance from the dot near the
    // plot's left side.
    left = std::max (std::min (left, x - kHandleMinDistance), plot.getX() + kHandleEdgeInset);

    float right = freqToX (std::min (node.freq * spread, kMaxFreqHz), plot);
    // The same order on the right: the inset band beats kHandleMinDistance.
    right = std::min (std::max (right, x + kHandleMinDistance), plot.getRight() - kHandleEdgeInset);

    return { left, right };
}
} // namespace Orvane::Ui::AnalyzerGeometry
