#include "theme/VerticalLedMeter.h"

#include "theme/HardwareLookAndFeel.h"
#include "theme/LedMeterBallistics.h"
#include "theme/ThemePalettes.h"

#include <cmath>

namespace OrvaneTheme
{
using namespace LedMeter;

namespace
{

// Repaint thresholds.
constexpr float kVisibleMovement = 0.00005f;
constexpr float kStillLit = 0.002f;

// Glass and flash.
constexpr float kFlashFadeRate = 2.4f;
constexpr float kVisibleFlash = 0.01f;
constexpr float kStrongFlash = 0.05f;
constexpr float kClickFlash = 0.72f;
constexpr float kPhaseWrap = 6283.185f;

// Levels this low cast no glow on the glass.
constexpr float kLevelGlowFrom = 0.015f;
} // namespace

VerticalLedMeter::VerticalLedMeter (Mode meterMode, juce::String meterLabel)
    : mode (meterMode), label (std::move (meterLabel))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

VerticalLedMeter::~VerticalLedMeter() = default;

float VerticalLedMeter::levelForPeak (float magnitude)
{
    return LedMeter::levelForPeak (magnitude);
}

float VerticalLedMeter::takeTimeStep (double nowMs)
{
    const auto step = lastUpdateMs > 0.0 ? clampedTimeStep (nowMs - lastUpdateMs) : kFirstTimeStep;
    lastUpdateMs = nowMs;
    return step;
}

int VerticalLedMeter::drawnChannels() const
{
    return mode == Mode::gainReduction ? 1 : 2;
}

bool VerticalLedMeter::isStillLit() const
{
    for (int c = 0; c < drawnChannels(); ++c)
        if (level[(size_t) c] > kStillLit || peak[(size_t) c] > kStillLit)
            return true;

    return false;
}

bool VerticalLedMeter::pushStereoPeaks (float left, float right)
{
    return pushStereoPeaks (left, right, takeTimeStep (juce::Time::getMillisecondCounterHiRes()));
}

bool VerticalLedMeter::pushStereoPeaks (float left, float right, float deltaSeconds)
{
    const auto lit = getSharedLookAndFeel().lightsOn;
    return update ({ lit ? levelForPeak (left) : 0.0f, lit ? levelForPeak (right) : 0.0f }, deltaSeconds, kStereoBallistics);
}

bool VerticalLedMeter::pushGainReduction (float reductionDb)
{
    return pushGainReduction (reductionDb, takeTimeStep (juce::Time::getMillisecondCounterHiRes()));
}

bool VerticalLedMeter::pushGainReduction (float reductionDb, float deltaSeconds)
{
    const auto target = getSharedLookAndFeel().lightsOn ? levelForReduction (reductionDb) : 0.0f;
    return update ({ target, target }, deltaSeconds, kGainReductionBallistics);
}

bool VerticalLedMeter::update (const ChannelPair& targets, float deltaSeconds, const Ballistics& ballistics)
{
    const auto lightsOn = getSharedLookAndFeel().lightsOn;

    for (int c = 0; c < drawnChannels(); ++c)
    {
        const auto i = (size_t) c;
        ChannelMotion channel { level[i], releaseVelocity[i], peak[i], peakHold[i], peakFallVelocity[i] };
        channel.moveLevel (targets[i], deltaSeconds, ballistics);
        channel.movePeak (deltaSeconds);
    }

    // The one gain-reduction column shows on both sides; its right peak is left to clicks.
    if (mode == Mode::gainReduction)
        level[1] = level[0];

    const auto lightsChanged = lightsOn != lastLightsOn;
    lastLightsOn = lightsOn;

    if (lightsChanged)
    {
        repaintAll();
        return true;
    }

    return repaintWhatChanged();
}

bool VerticalLedMeter::tickGlassAnimation (float phaseStep)
{
    const auto flashing = clickFlash > kVisibleFlash;

    if (flashing)
        clickFlash = juce::jmax (clickFlash - kFlashFadeRate * phaseStep, 0.0f);

    // The glass moves only while something lights behind it, and keeps its place in between,
    // so that whatever repaints a dark meter finds it where it was left.
    if (getSharedLookAndFeel().lightsOn && isStillLit())
    {
        glassPhase += phaseStep;
        if (glassPhase > kPhaseWrap)
            glassPhase -= kPhaseWrap;
    }

    // The flash lights the rim all round.
    if (flashing)
    {
        repaintAll();
        return true;
    }

    return repaintWhatChanged();
}

void VerticalLedMeter::mouseDown (const juce::MouseEvent&)
{
    peak = level;
    peakHold = { 0.0f, 0.0f };
    peakFallVelocity = { 0.0f, 0.0f };
    clickFlash = kClickFlash;
    repaintAll();
}

void VerticalLedMeter::paintLitSegments (juce::Graphics& g, const Geometry& m, juce::Colour reductionColour, float glowAmount)
{
    const auto reduction = mode == Mode::gainReduction;
    const auto segmentAt = [meterMode = mode, reductionColour] (int i, juce::Rectangle<float> r, bool isPeak) {
        // Every other lit segment glows: half the cost, and the same look at every size.
        return Segment { r.getX(), r.getY(), r.getWidth(), r.getHeight(), segmentColour (meterMode, i, reductionColour),
                         isPeak, isPeak || i % 2 == 0 };
    };

    // Glows first, then the lit bars over them, then the peak markers with their own glows.
    LitSegments peaks (&glowSprites);
    LitSegments glows (&glowSprites);

    for (int channel = 0; channel < (reduction ? 1 : 2); ++channel)
    {
        const auto c = (size_t) channel;
        const auto n = litSegments (level[c]);
        const auto peakIndex = peakSegment (peak[c]);

        forEachSegment (mode, m, [&] (int segmentChannel, int i, juce::Rectangle<float> r) {
            if (segmentChannel == channel && i == peakIndex)
                peaks.add (g, segmentAt (i, r, true), glowAmount);
        });

        if (n <= 0)
            continue;

        // The bar ends at the gap beyond its last lit segment: above it, or below it for gain
        // reduction, whose column lights from the top.
        const auto cutRow = juce::roundToInt (reduction ? kInnerInset + (float) n * (m.sh + m.gap) - m.gap / 2.0f
                                                        : kInnerInset + m.ih - (float) n * (m.sh + m.gap) + m.gap / 2.0f);
        const auto litSide = [&] (int row) { return reduction ? juce::Rectangle<int> (0, 0, getWidth(), row)
                                                              : juce::Rectangle<int> (0, row, getWidth(), getHeight() - row); };
        const auto unlitSide = [&] (int row) { return reduction ? juce::Rectangle<int> (0, row, getWidth(), getHeight() - row)
                                                                : juce::Rectangle<int> (0, 0, getWidth(), row); };

        if (glowAmount > kNoGlowAmount)
        {
            // Deep inside the bar every pixel gets the glows of all its neighbours, which the kept
            // image of the fully lit column's glows holds; only the glows that reach past the
            // bar's end are copied one by one.
            const auto reach = (LitSegments::glowSide (m.sh, reduction ? m.iw : m.columnWidth, glowAmount) + 1) / 2;
            const auto deepRow = reduction ? cutRow - reach : cutRow + reach;
            const auto glowKey = LayerKey().add (getWidth()).add (getHeight()).add ((int) mode).add (reductionColour).add (glowAmount).get();
            {
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (litSide (deepRow));
                // Reads nothing but what it holds, with sprites of its own, so it may run on the worker.
                const LayerCache::Painter painter = [meterMode = mode, m, channel, segmentAt, glowAmount] (juce::Graphics& cg) {
                    GlowSprites sprites;
                    LitSegments all (&sprites);
                    forEachSegment (meterMode, m, [&] (int segmentChannel, int i, juce::Rectangle<float> r) {
                        if (segmentChannel == channel)
                            all.add (cg, segmentAt (i, r, false), glowAmount, false);
                    });
                };
                const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
                const juce::Point<int> size (getWidth(), getHeight());
                if (glowBuilder != nullptr && ! litGlows[c].isEmpty() && ! litGlows[c].holds (glowKey, size, scale))
                {
                    litGlows[c].drawKeptAt (g, {});
                    requestGlows (c, glowKey, scale, painter);
                }
                else
                {
                    litGlows[c].drawAt (g, {}, size, glowKey, painter);
                }
            }

            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (unlitSide (deepRow));
            forEachSegment (mode, m, [&] (int segmentChannel, int i, juce::Rectangle<float> r) {
                const auto nearTheEnd = std::abs (r.getCentreY() - (float) cutRow) < 2.0f * (float) reach + m.sh;
                if (segmentChannel == channel && i < n && i != peakIndex && nearTheEnd)
                    glows.add (g, segmentAt (i, r, false), glowAmount, false);
            });
        }

        // The bar itself is the kept image of the fully lit column, cut at the bar's end.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (litSide (cutRow));
        const auto litColumnKey = LayerKey().add (getWidth()).add (getHeight()).add ((int) mode).add (reductionColour).get();
        litColumns[c].draw (g, getLocalBounds(), litColumnKey, [&] (juce::Graphics& cg) {
            LitSegments column (nullptr);
            forEachSegment (mode, m, [&] (int segmentChannel, int i, juce::Rectangle<float> r) {
                if (segmentChannel == channel)
                    column.add (cg, segmentAt (i, r, false), 0.0f);
            });
            column.fill (cg);
        });
    }

    peaks.fill (g);
}

void VerticalLedMeter::paint (juce::Graphics& g)
{
    const auto& lf = getSharedLookAndFeel();
    const auto& palette = lf.getCurrentPalette();
    const auto lightsOn = lf.lightsOn;
    const auto glowAmount = lf.glowAmount;
    const auto reductionColour = getGrMeterAccentColour (lf.glowColour, palette);
    const Geometry m (getWidth(), getHeight());

    const auto backgroundKey = LayerKey()
                                   .add (getWidth())
                                   .add (getHeight())
                                   .add ((int) mode)
                                   .add (label)
                                   .add (lf.themeIndex)
                                   .add (lightsOn)
                                   .add (reductionColour)
                                   .add (lf.fontIndex)
                                   .add (lf.uiTextScale)
                                   .get();
    backgrounds.draw (g, getLocalBounds(), backgroundKey, [this] (juce::Graphics& bg) { paintBody (bg, mode, label, { getWidth(), getHeight() }); });

    // Lit segments and peak markers. With the lights off every segment stays as the background has it.
    if (lightsOn)
        paintLitSegments (g, m, reductionColour, glowAmount);

    // Glass: the shade and the slowly swaying sheen are kept as one image; the moving band, the
    // level glow and the gloss are drawn over it each frame.
    const auto sway = sheenSway (glassPhase);
    const auto sheenKey = LayerKey().add (getWidth()).add (getHeight()).add (lightsOn).add (sway).get();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Point<int> size (getWidth(), getHeight());
    if (! getLocalBounds().isEmpty())
    {
        if (! sheen.holds (sheenKey, size, scale))
        {
            drawGlassShade (sheenPixels, size, scale, sway, lightsOn);
            sheen.keep (sheenPixels, sheenKey, size, scale);
        }
        sheen.drawKeptAt (g, {});
    }

    paintGlassFront (g, mode, m, glassPhase, shownGlowLevel(), reductionColour, glowAmount, lightsOn);

    // A paint of the whole meter shows the present look everywhere.
    if (g.getClipBounds().contains (getLocalBounds()))
        shown = lookNow();

    // Rim, flashing after a click. Kept as an image: its outline would otherwise be stroked
    // down the whole meter for every row repainted. (One fill's coverage copied over what lies
    // beneath blends as the fill itself does.)
    const auto rimColour = juce::Colours::white.withAlpha (juce::jmin (clickFlash * 0.65f + (lightsOn ? 0.24f : 0.10f), 0.95f));
    const auto rimWidth = clickFlash > kStrongFlash ? kRimWidestStroke : 0.85f;
    juce::RectangleList<int> outline (getLocalBounds());
    outline.subtract (rimClearArea ({ getWidth(), getHeight() }));
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outline);
    rim.draw (g, getLocalBounds(), LayerKey().add (getWidth()).add (getHeight()).add (rimColour).add (rimWidth).get(),
              [&] (juce::Graphics& rg) { paintRim (rg, { getWidth(), getHeight() }, rimColour, rimWidth); });
}

void VerticalLedMeter::requestGlows (size_t column, std::uint64_t key, float scale, const LayerCache::Painter& painter)
{
    const GlowBuilds::Drawing drawing { key, { getWidth(), getHeight() }, scale };
    {
        const std::lock_guard<std::mutex> hold (glowBuilds->lock);
        if (glowBuilds->wanted[column] == drawing)
            return;
        glowBuilds->wanted[column] = drawing;
    }

    // A drawing overtaken by another before it starts is skipped; one that ends for glows no
    // longer wanted is dropped.
    glowBuilder->addJob ([builds = glowBuilds, column, drawing, painter] {
        {
            const std::lock_guard<std::mutex> hold (builds->lock);
            if (! (builds->wanted[column] == drawing))
                return;
        }
        auto image = LayerCache::drawImage (drawing.size, drawing.scale, painter);
        const std::lock_guard<std::mutex> hold (builds->lock);
        if (builds->wanted[column] == drawing)
        {
            builds->finished[column] = std::move (image);
            builds->finishedFor[column] = drawing;
        }
    });
}

bool VerticalLedMeter::takeBuiltGlows()
{
    bool cameIn = false;
    {
        const std::lock_guard<std::mutex> hold (glowBuilds->lock);
        for (size_t c = 0; c < litGlows.size(); ++c)
        {
            if (glowBuilds->finished[c].isNull())
                continue;
            const auto& drawing = glowBuilds->finishedFor[c];
            litGlows[c].keep (std::move (glowBuilds->finished[c]), drawing.key, drawing.size, drawing.scale);
            glowBuilds->finished[c] = {};
            glowBuilds->wanted[c] = {};
            cameIn = true;
        }
    }
    if (cameIn)
        repaintAll();
    return cameIn;
}

float VerticalLedMeter::shownGlowLevel() const
{
    const auto& lf = getSharedLookAndFeel();
    const auto shownLevel = mode == Mode::gainReduction ? level[0] : juce::jmax (level[0], level[1]);
    return lf.lightsOn && shownLevel > kLevelGlowFrom && lf.glowAmount > kNoGlowAmount ? shownLevel : 0.0f;
}

VerticalLedMeter::ShownLook VerticalLedMeter::lookNow() const
{
    ShownLook look;
    look.sway = sheenSway (glassPhase);

    if (! getSharedLookAndFeel().lightsOn)
        return look;

    for (int c = 0; c < drawnChannels(); ++c)
    {
        look.litCount[(size_t) c] = litSegments (level[(size_t) c]);
        look.peakIndex[(size_t) c] = peakSegment (peak[(size_t) c]);
    }

    look.bandStep = glassBandStep (glassPhase);
    look.glowLevel = shownGlowLevel();
    return look;
}

void VerticalLedMeter::repaintAll()
{
    repaint();
    shown = lookNow();
}

bool VerticalLedMeter::repaintWhatChanged()
{
    // What is shown stays as last asked for, so the next frame asks for the whole change.
    if (repaintsHeld)
        return false;

    auto now = lookNow();

    // The sheen runs the whole height. (The areas are whole rows: a cut down the middle of the
    // meter would change how the renderer blends the edges beside it.)
    if (! shown.has_value() || shown->sway != now.sway)
    {
        repaintAll();
        return true;
    }

    const auto before = *shown;
    const Geometry m (getWidth(), getHeight());
    juce::RectangleList<int> areas;

    const auto glowAmount = getSharedLookAndFeel().glowAmount;
    const auto reach = (float) LitSegments::glowSide (m.sh, mode == Mode::gainReduction ? m.iw : m.columnWidth, glowAmount) / 2.0f + 1.0f;

    const auto addRows = [&] (float top, float bottom) {
        const auto first = (int) std::floor (top) - 1;
        areas.add ({ 0, first, getWidth(), (int) std::ceil (bottom) + 1 - first });
    };
    // The segments between two indices (either way round) and whatever glows off them.
    const auto addSegments = [&] (int from, int to, float margin) {
        const auto a = segmentTop (mode, m, juce::jlimit (0, numSegments - 1, from));
        const auto b = segmentTop (mode, m, juce::jlimit (0, numSegments - 1, to));
        addRows (juce::jmin (a, b) - margin, juce::jmax (a, b) + m.sh + margin);
    };

    for (size_t c = 0; c < (size_t) drawnChannels(); ++c)
    {
        // The glows of the segments that went on or off, and the rows near the bar's end where
        // the glows are copied one by one rather than from the kept image of them all.
        if (before.litCount[c] != now.litCount[c])
            addSegments (before.litCount[c] - 1, now.litCount[c], 3.0f * reach + m.sh);

        if (before.peakIndex[c] != now.peakIndex[c])
            for (const auto index : { before.peakIndex[c], now.peakIndex[c] })
                if (index >= 0)
                    addSegments (index, index, reach);
    }

    if (before.bandStep != now.bandStep)
        for (const auto step : { before.bandStep, now.bandStep })
            addRows (glassBandRows (m, step).getStart(), glassBandRows (m, step).getEnd());

    // A glow that moved too little to see stays where it was asked for.
    if (std::abs (before.glowLevel - now.glowLevel) <= kVisibleMovement)
        now.glowLevel = before.glowLevel;
    else
        for (const auto glowLevel : { before.glowLevel, now.glowLevel })
            if (glowLevel > 0.0f)
            {
                const auto y = levelGlowY (mode, m, glowLevel);
                addRows (y - kLevelGlowRadius * m.bw, y + kLevelGlowRadius * m.bw);
            }

    shown = now;

    for (const auto& area : areas)
        repaint (area);

    return ! areas.isEmpty();
}
} // namespace OrvaneTheme
