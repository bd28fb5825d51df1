// The graph's kept backdrop: drawn in the paint that first needs it, later ones on the editor's
// worker thread while the view shows the last one, the lit and the unlit one kept side by side.

#include "analyzer/AnalyzerPaintContext.h"

#include "analyzer/AnalyzerGeometry.h"

#include <cmath>

namespace Orvane::Ui
{
using namespace AnalyzerPaint;

bool AnalyzerPaint::isPanelOpaque (const OrvaneTheme::ThemePalette& palette) noexcept
{
    return palette.c3.isOpaque() && palette.c4.isOpaque();
}

namespace
{
const OrvaneTheme::ThemePalette& paletteOf (int themeIndex)
{
    return OrvaneTheme::getAllThemes()[static_cast<size_t> (themeIndex)];
}
} // namespace

SpectralAnalyzerView::BackdropKey SpectralAnalyzerView::BackdropKey::withLightsSwitched() const noexcept
{
    // The mandala is drawn with the lights on only; its glows then go in place of the grid.
    auto other = *this;
    other.lightsOn = ! lightsOn;
    other.withGrid = true;
    other.mandalaPhase = -1.0f;
    return other;
}

bool SpectralAnalyzerView::BackdropBuilds::isWanted (const BackdropKey& key) const noexcept
{
    return key == wanted[0] || key == wanted[1];
}

juce::Image SpectralAnalyzerView::drawBackdropLayers (const BackdropKey& key, BackdropBuilds& builds)
{
    const auto drawLayers = [] (const BackdropKey& k) {
        juce::Image image (isPanelOpaque (paletteOf (k.themeIndex)) ? juce::Image::RGB : juce::Image::ARGB,
                           static_cast<int> (std::ceil (static_cast<float> (k.width) * k.pixelScale)),
                           static_cast<int> (std::ceil (static_cast<float> (k.height) * k.pixelScale)), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (k.pixelScale));
        paintBackdropLayers (g, k);
        return image;
    };
    if (key.mandalaPhase < 0.0f)
        return drawLayers (key);

    // The mandala's glows step on a few times a second over a panel that stays: the panel is
    // kept (never written once kept, so any thread may copy it) and the glows drawn over a copy.
    auto underKey = key;
    underKey.mandalaPhase = -1.0f;
    juce::Image under;
    {
        const std::lock_guard<std::mutex> hold (builds.lock);
        if (builds.underGlowsKey == underKey)
            under = builds.underGlows;
    }
    if (under.isNull())
    {
        under = drawLayers (underKey);
        const std::lock_guard<std::mutex> hold (builds.lock);
        builds.underGlowsKey = underKey;
        builds.underGlows = under;
    }

    auto image = under.createCopy();
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (key.pixelScale));
    paintMandalaGlows (g, AnalyzerGeometry::plotBounds (static_cast<float> (key.width), static_cast<float> (key.height)), key.glowAmount,
                       key.mandalaPhase);
    return image;
}

void SpectralAnalyzerView::finishBackdrop (juce::Image& image, const BackdropKey& key)
{
    if (! key.withGrid)
        return;
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (key.pixelScale));
    paintGridLabels (g, AnalyzerGeometry::plotBounds (static_cast<float> (key.width), static_cast<float> (key.height)), key.lightsOn);
}

SpectralAnalyzerView::BackdropImage& SpectralAnalyzerView::findBackdrop (const BackdropKey& key)
{
    paintedKey = key;
    takeBuiltBackdrops();

    BackdropImage* shown = nullptr;
    for (auto& b : backdrops)
    {
        if (b.image.isValid() && b.key == key)
        {
            b.lastUse = ++backdropClock;
            backdropAwaited = false;
            requestBackdrop (key); // the one with the lights the other way, when it is not kept yet
            return b;
        }
        if (b.image.isValid() && (shown == nullptr || b.lastUse > shown->lastUse))
            shown = &b;
    }

    // The first backdrop, or one whose panel would show what lies beneath the last one, is
    // drawn now.
    const auto wantsAlpha = ! isPanelOpaque (paletteOf (key.themeIndex));
    if (backdropBuilder == nullptr || shown == nullptr || shown->image.hasAlphaChannel() != wantsAlpha)
    {
        auto image = drawBackdropLayers (key, *backdropBuilds);
        finishBackdrop (image, key);
        backdropAwaited = false;
        auto& kept = keepBackdrop (key, std::move (image));
        requestBackdrop (key);
        return kept;
    }

    backdropAwaited = true;
    requestBackdrop (key);
    return *shown;
}

SpectralAnalyzerView::BackdropImage& SpectralAnalyzerView::keepBackdrop (const BackdropKey& key, juce::Image image)
{
    auto* chosen = &backdrops[0];
    for (auto& b : backdrops)
    {
        if (b.image.isValid() && b.key.lightsOn == key.lightsOn)
        {
            chosen = &b;
            break;
        }
        if (b.lastUse < chosen->lastUse)
            chosen = &b;
    }
    chosen->key = key;
    chosen->image = std::move (image);
    chosen->lastUse = ++backdropClock;
    return *chosen;
}

void SpectralAnalyzerView::requestBackdrop (const BackdropKey& key)
{
    if (backdropBuilder == nullptr)
        return;

    const auto isKept = [this] (const BackdropKey& k) {
        for (const auto& b : backdrops)
            if (b.image.isValid() && b.key == k)
                return true;
        return false;
    };
    // The other lights' mandala glows would be at a phase long gone when the lights switch; and
    // while a resize goes on, the next size would make the other lights' backdrop useless.
    const auto resizing = resizeSettling || frameSize != juce::Point<int> (getWidth(), getHeight());
    auto other = key.withLightsSwitched();
    if (resizing || (other.lightsOn && paletteOf (other.themeIndex).renderMode == OrvaneTheme::mandalaRender))
        other = key;

    std::vector<BackdropKey> toDraw;
    {
        const std::lock_guard<std::mutex> hold (backdropBuilds->lock);
        if (backdropBuilds->wanted[0] == key && backdropBuilds->wanted[1] == other)
            return;
        backdropBuilds->wanted = { key, other };
    }
    for (const auto& k : { key, other })
        if (! isKept (k) && (toDraw.empty() || ! (toDraw.front() == k)))
            toDraw.push_back (k);

    // A drawing asked for and overtaken by another before it starts is skipped; one that ends
    // for a key no longer wanted is dropped. The job reads nothing but its key.
    for (const auto& k : toDraw)
        backdropBuilder->addJob ([builds = backdropBuilds, k] {
            {
                const std::lock_guard<std::mutex> hold (builds->lock);
                if (! builds->isWanted (k))
                    return;
            }
            auto image = drawBackdropLayers (k, *builds);
            const std::lock_guard<std::mutex> hold (builds->lock);
            if (builds->isWanted (k))
                builds->finished.push_back ({ k, std::move (image) });
        });
}

bool SpectralAnalyzerView::takeBuiltBackdrops()
{
    std::vector<BackdropBuilds::Finished> finished;
    {
        const std::lock_guard<std::mutex> hold (backdropBuilds->lock);
        finished.swap (backdropBuilds->finished);
    }

    // The grid's text is drawn with the fonts of the look now: only a backdrop of the look
    // last painted (or that look with the lights the other way) in the fonts of now is taken.
    // One dropped is asked for again when a paint wants it.
    const auto& look = OrvaneTheme::getSharedLookAndFeel();
    bool wantedCameIn = false, dropped = false;
    for (auto& f : finished)
    {
        const auto belongs = (f.key == paintedKey || f.key == paintedKey.withLightsSwitched()) && f.key.fontIndex == look.fontIndex
                          && f.key.textScale == look.uiTextScale;
        if (! belongs)
        {
            dropped = true;
            continue;
        }
        finishBackdrop (f.image, f.key);
        keepBackdrop (f.key, std::move (f.image));
        wantedCameIn = wantedCameIn || (backdropAwaited && f.key == paintedKey);
    }
    if (dropped)
    {
        const std::lock_guard<std::mutex> hold (backdropBuilds->lock);
        backdropBuilds->wanted = {};
    }
    return wantedCameIn;
}

bool SpectralAnalyzerView::keepBackdropUpToDate (bool settling)
{
    resizeSettling = settling;
    frameSize = { getWidth(), getHeight() };

    // A new look's first paint (its corners) has found its backdrop kept or drawn it at once; or
    // it has waited long enough (its backdrop lost to a newer request, say), and shows as it is.
    newLookFrames = newLookAwaited ? newLookFrames + 1 : 0;
    const auto newLookShown = newLookAwaited && ((paintedKey.width > 0 && ! backdropAwaited) || newLookFrames > kMostNewLookFrames);
    if (takeBuiltBackdrops() || newLookShown)
        backdropPartsToShow = 2;
    // A curve's glow that comes in before either half has shown is shown with them.
    takeBuiltEqGlow (backdropPartsToShow < 2);
    if (showBackdropPart())
        return true;
    if (! settling && paintedKey.width > 0 && frameSize == juce::Point<int> (paintedKey.width, paintedKey.height))
        requestBackdrop (paintedKey); // the other lights' one, left out while the size was changing
    return false;
}

bool SpectralAnalyzerView::showBackdropPart()
{
    if (backdropPartsToShow <= 0)
        return false;

    const auto liveRepainted = lastMotionMs > 0.0 && lastLiveFrameMs == lastMotionMs;
    if (liveRepainted && ! backdropPartWaited)
    {
        backdropPartWaited = true;
        return true;
    }
    backdropPartWaited = false;

    // The halves side by side share the plot's layers (spectra, curtain, mandala) about evenly.
    // The live layers repaint wherever they move from the first half's frame on, in either half:
    // the second half shows them as they are in its own frame.
    const auto whole = getLocalBounds();
    const auto first = whole.withWidth (whole.getWidth() / 2);
    if (backdropPartsToShow == 2)
        repaintWholeView (first);
    else
        repaint (whole.withTrimmedLeft (first.getWidth()));
    --backdropPartsToShow;
    return true;
}

void SpectralAnalyzerView::showNewLook()
{
    const auto opaque = getOpaqueArea();
    if (opaque.isEmpty() || backdropBuilder == nullptr || ! isVisible())
    {
        repaintWholeView();
        return;
    }

    repaintCorners();
    newLookAwaited = true;
}

void SpectralAnalyzerView::repaintCorners()
{
    juce::RectangleList<int> corners (getLocalBounds());
    corners.subtract (getOpaqueArea());
    for (const auto& r : corners)
        repaint (r);
    // Whatever the last paint wanted, the next one (of the corners) asks for the look's backdrop.
    paintedKey = {};
}

bool SpectralAnalyzerView::finishBackdropBuilds()
{
    if (backdropBuilder == nullptr)
        return false;
    while (backdropBuilder->getNumJobs() > 0)
        juce::Thread::sleep (1);
    const auto glowCameIn = takeBuiltEqGlow();
    if (! takeBuiltBackdrops())
        return glowCameIn;
    repaintWholeView();
    backdropPartsToShow = 0;
    return true;
}
} // namespace Orvane::Ui
