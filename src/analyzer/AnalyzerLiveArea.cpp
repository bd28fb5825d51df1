// The areas a live frame repaints: where the spectra, the peak trace and the curtain moved.

#include "analyzer/AnalyzerPaintContext.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Ui
{
using namespace AnalyzerPaint;

namespace
{
// Narrower bands cost more areas than they save pixels.
constexpr int kMinBandWidth = 24;
// Areas of one band closer than this are joined: two fills cost more than one a little taller.
constexpr float kJoinGap = 6.0f;

struct Span
{
    float top, bottom;
};

using Curve = std::array<float, kUiDisplayPoints>;

// The lowest and highest of both curves over the points [lo, hi].
Span extentOf (const Curve& a, const Curve& b, int lo, int hi) noexcept
{
    Span s { a[(size_t) lo], a[(size_t) lo] };
    for (int i = lo; i <= hi; ++i)
    {
        const auto u = (size_t) i;
        s.top = std::min ({ s.top, a[u], b[u] });
        s.bottom = std::max ({ s.bottom, a[u], b[u] });
    }
    return s;
}

bool differ (const Curve& a, const Curve& b, int lo, int hi) noexcept
{
    for (int i = lo; i <= hi; ++i)
        if (a[(size_t) i] != b[(size_t) i])
            return true;
    return false;
}

int firstDifference (const Curve& a, const Curve& b) noexcept
{
    for (size_t i = 0; i < kUiDisplayPoints; ++i)
        if (a[i] != b[i])
            return static_cast<int> (i);
    return static_cast<int> (kUiDisplayPoints);
}
} // namespace

SpectralAnalyzerView::LiveCurves SpectralAnalyzerView::makeLiveCurves() const
{
    const auto ctx = makePaintContext();
    const auto& settings = ctx.settings;
    const auto& plot = ctx.plot;

    LiveCurves live;
    live.valid = true;
    OrvaneTheme::LayerKey key;
    key.add (plot.getX()).add (plot.getY()).add (plot.getWidth()).add (plot.getHeight()).add (ctx.smooth).add (ctx.lightsOn);
    key.add (settings.liveInputSpectrum).add (settings.processedOutputSpectrum).add (settings.outputPeakTrace);
    key.add (settings.suppressionCurtain).add (settings.visualLoad).add (ctx.glow);
    live.key = key.get();

    // With the lights off none of them is drawn.
    if (! ctx.lightsOn)
        return live;

    const auto ys = [] (const Points& points, Curve& out) {
        for (size_t i = 0; i < kUiDisplayPoints; ++i)
            out[i] = points[i].y;
    };

    if (settings.liveInputSpectrum)
        ys (spectrumPoints (displaySnapshot.inputDb, ctx.smooth, plot), live.input);
    if (settings.processedOutputSpectrum)
        ys (spectrumPoints (displaySnapshot.outputDb, ctx.smooth, plot), live.output);
    if (settings.outputPeakTrace)
        ys (spectrumPoints (peakTrace, ctx.smooth, plot), live.trace);
    if (settings.suppressionCurtain)
    {
        const auto curtain = curtainShape (displaySnapshot.reductionDb, ctx.smooth, plot);
        live.curtainIntensity = curtain.intensity;
        if (curtain.intensity > 0.0f)
            ys (curtain.points, live.curtain);
    }

    return live;
}

ColumnBands SpectralAnalyzerView::liveBands() const
{
    const auto plot = getPlotBounds();
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    const auto mode = static_cast<Orvane::VisualLoadMode> (processor.getSettings().visualLoad);
    // The curtain reaches farthest at its full strength.
    const float reach = std::max (kSpectrumLineReach, curtainEdgeReach (look.glowAmount, mode));
    ColumnBands bands;
    bands.left = static_cast<int> (std::floor (plot.getX() - reach));
    bands.right = static_cast<int> (std::ceil (plot.getRight() + reach));
    bands.width = std::max (kMinBandWidth, (bands.right - bands.left + kMaxLiveBands - 1) / kMaxLiveBands);
    return bands;
}

int SpectralAnalyzerView::findLiveChanges (const LiveCurves& from, const LiveCurves& to)
{
    const auto plot = getPlotBounds();
    if (! (plot.getWidth() > 0.0f))
        return 0;

    const auto& settings = processor.getSettings();
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    const float linePad = kSpectrumLineReach;
    const float strongest = std::max (from.curtainIntensity, to.curtainIntensity);
    const float curtainPad = curtainEdgeReach (look.glowAmount * strongest, static_cast<Orvane::VisualLoadMode> (settings.visualLoad));

    // The dashes of the peak trace are laid along its length: where it changed, every dash
    // after it may have moved.
    const int traceChangedFrom = firstDifference (from.trace, to.trace);
    // The curtain's fill fades with its intensity, all of it at once.
    const bool curtainFaded = from.curtainIntensity != to.curtainIntensity;

    const auto bounds = getLocalBounds();
    const auto bands = liveBands();

    int count = 0;
    for (int x0 = bands.left; x0 < bands.right; x0 += bands.width)
    {
        const int x1 = std::min (x0 + bands.width, bands.right);
        std::array<Span, kLiveLayers> spans {};
        int numSpans = 0;

        // The points whose curve pieces, widened by the pad, can reach into this band.
        const auto range = [&] (float pad) { return pointsReaching (plot, static_cast<float> (x0), static_cast<float> (x1), pad); };

        const auto addSpectrum = [&] (const Curve& a, const Curve& b, bool changedHere, int lo, int hi) {
            if (! changedHere)
                return;
            const auto s = extentOf (a, b, lo, hi);
            spans[(size_t) numSpans++] = { s.top - linePad, s.bottom + linePad };
        };

        const auto [lo, hi] = range (linePad);
        addSpectrum (from.input, to.input, differ (from.input, to.input, lo, hi), lo, hi);
        addSpectrum (from.output, to.output, differ (from.output, to.output, lo, hi), lo, hi);
        addSpectrum (from.trace, to.trace, traceChangedFrom <= hi, lo, hi);

        const auto [clo, chi] = range (curtainPad);
        if (curtainFaded)
        {
            // From the top of the plot down to the lower of the edges drawn.
            float bottom = plot.getY();
            for (const auto* shown : { &from, &to })
                if (shown->curtainIntensity > 0.0f)
                    bottom = std::max (bottom, extentOf (shown->curtain, shown->curtain, clo, chi).bottom);
            spans[(size_t) numSpans++] = { plot.getY() - curtainPad, bottom + curtainPad };
        }
        else if (to.curtainIntensity > 0.0f && differ (from.curtain, to.curtain, clo, chi))
        {
            const auto s = extentOf (from.curtain, to.curtain, clo, chi);
            spans[(size_t) numSpans++] = { s.top - curtainPad, s.bottom + curtainPad };
        }

        // A handful at most: sorted by insertion.
        for (int k = 1; k < numSpans; ++k)
            for (int j = k; j > 0 && spans[(size_t) j].top < spans[(size_t) j - 1].top; --j)
                std::swap (spans[(size_t) j], spans[(size_t) j - 1]);
        for (int k = 0; k < numSpans;)
        {
            Span joined = spans[(size_t) k++];
            while (k < numSpans && spans[(size_t) k].top <= joined.bottom + kJoinGap)
                joined.bottom = std::max (joined.bottom, spans[(size_t) k++].bottom);

            const int top = static_cast<int> (std::floor (joined.top));
            const int bottom = static_cast<int> (std::ceil (joined.bottom));
            const auto area = juce::Rectangle<int> (x0, top, x1 - x0, bottom - top).getIntersection (bounds);
            if (area.isEmpty())
                continue;
            if (count == static_cast<int> (liveAreas.size()))
                return -1;
            liveAreas[(size_t) count++] = area;
        }
    }

    return count;
}

void SpectralAnalyzerView::repaintLiveLayers()
{
    const auto now = makeLiveCurves();
    if (! shownLive.valid || shownLive.key != now.key)
    {
        shownLive = now;
        repaint();
        return;
    }

    const int count = findLiveChanges (shownLive, now);
    if (count < 0)
        repaint();
    for (int k = 0; k < count; ++k)
        repaint (liveAreas[(size_t) k]);
    shownLive = now;
}

void SpectralAnalyzerView::repaintWholeView (juce::Rectangle<int> partNow)
{
    newLookAwaited = false;
    shownLive = makeLiveCurves();
    repaint (partNow);
}
} // namespace Orvane::Ui
