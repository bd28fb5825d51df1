#include "editor/PluginEditor.h"

#include "theme/HardwareLookAndFeel.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
constexpr double kMsPerSecond = 1000.0;
constexpr double kMinDisplayGapMs = 7.0;
constexpr double kMinEcoDisplayGapMs = 15.5;
constexpr double kDisplayFrameFreshMs = 18.0;

constexpr float kFirstFrameStep = 1.0f / 120.0f;
constexpr float kMinFrameStep = 0.002f;
constexpr float kMaxFrameStep = 0.05f;
constexpr float kMinInstantFps = 15.0f;
constexpr float kMaxInstantFps = 240.0f;
constexpr float kFpsSmoothing = 0.92f;
constexpr int kMinShownHz = 30;
constexpr int kMaxShownHz = 240;

constexpr float kShimmerRate = 1.9f;
constexpr float kLavaRate = 2.95f;
constexpr int kLavaReachX = 110;
constexpr int kLavaReachY = 62;

constexpr float kInGlassRate = 2.35f;
constexpr float kGrGlassRate = 2.6f;
constexpr float kOutGlassRate = 2.35f;

constexpr float kReadoutFallSeconds = 0.095f;
constexpr float kReadoutFloorDb = 0.02f;

constexpr float kGlowAmountTolerance = 0.005f;
// A resize drag sends a new size every few frames: this long without one, it has ended.
constexpr double kResizeSettleMs = 150.0;
constexpr double kMinimisedCheckMs = 250.0;
constexpr double kKnobMoveTolerance = 0.00001;
} // namespace

bool OrvaneAudioProcessorEditor::onDisplayRefresh (double nowMs)
{
    const auto minGap = audioProcessor.getSettings().visualLoad == kEcoVisualLoad ? kMinEcoDisplayGapMs : kMinDisplayGapMs;
    if (lastTickMs > 0.0 && nowMs - lastTickMs < minGap)
        return false;

    lastVBlankMs = nowMs;
    tickMotionFrame (nowMs);
    return true;
}

bool OrvaneAudioProcessorEditor::onFallbackTimer (double nowMs)
{
    if (lastVBlankMs > 0.0 && nowMs - lastVBlankMs < kDisplayFrameFreshMs)
        return false;

    tickMotionFrame (nowMs);
    return true;
}

void OrvaneAudioProcessorEditor::timerCallback()
{
    onFallbackTimer (juce::Time::getMillisecondCounterHiRes());
}

void OrvaneAudioProcessorEditor::tickMotionFrame()
{
    tickMotionFrame (juce::Time::getMillisecondCounterHiRes());
}

void OrvaneAudioProcessorEditor::tickMotionFrame (double nowMs)
{
    // A window nobody can see draws nothing: the first frame after it shows again catches up
    // (the system repaints all of it then).
    if (isWindowHidden (nowMs))
    {
        lastTickMs = nowMs;
        return;
    }

    const auto dt = takeFrameStep (nowMs);
    trackFrameRate (dt);
    const auto bypass = updateLights();
    advanceBrandMarks (dt);
    advanceLavaLamp (dt, bypass);
    // Before the graph's step: a new look holds back the graph's live repaints.
    mirrorProcessorState();
    analyzerView.tickDisplayMotion (nowMs);
    holdMetersBetweenLiveFrames (nowMs);
    const auto gr = drainMeters (nowMs);
    inMeter.tickGlassAnimation (kInGlassRate * dt);
    grMeter.tickGlassAnimation (kGrGlassRate * dt);
    outMeter.tickGlassAnimation (kOutGlassRate * dt);
    smoothGainReadout (dt, gr);
    repaintMovedKnobs();
    keepBackgroundUpToDate (nowMs);
    updateHoverPopover();
}

float OrvaneAudioProcessorEditor::takeFrameStep (double nowMs)
{
    auto dt = kFirstFrameStep;
    if (lastTickMs > 0.0)
        dt = juce::jlimit (kMinFrameStep, kMaxFrameStep, (float) ((nowMs - lastTickMs) / kMsPerSecond));
    lastTickMs = nowMs;
    return dt;
}

void OrvaneAudioProcessorEditor::trackFrameRate (float dt)
{
    const auto instant = juce::jlimit (kMinInstantFps, kMaxInstantFps, 1.0f / juce::jmax (dt, kMinFrameStep));
    fpsEma = kFpsSmoothing * fpsEma + (1.0f - kFpsSmoothing) * instant;
    const auto hz = juce::jlimit (kMinShownHz, kMaxShownHz, juce::roundToInt (std::round (fpsEma)));
    if (settingsOverlay.uiRefreshHz != hz)
    {
        settingsOverlay.uiRefreshHz = hz;
        if (settingsOverlay.isVisible())
            settingsOverlay.repaint();
    }
}

// Returns whether bypass is on: the lava lamp runs from it.
bool OrvaneAudioProcessorEditor::updateLights()
{
    const auto nowPowerOff = audioProcessor.isSwitchOn (Orvane::Param::hostBypass);
    const auto bypass = audioProcessor.isSwitchOn (Orvane::Param::bypass);
    const auto lit = ! (bypass || nowPowerOff);

    if (lit != lightsOn || nowPowerOff != powerOff)
    {
        lightsOn = lit;
        powerOff = nowPowerOff;
        OrvaneTheme::getSharedLookAndFeel().lightsOn = lit;
        repaintAroundGraph();
        analyzerView.showNewLook();
    }
    return bypass;
}

void OrvaneAudioProcessorEditor::advanceBrandMarks (float dt)
{
    if (lightsOn)
    {
        shimmerPhase += kShimmerRate * dt;
        // The marks keep an image of each shimmer step and repaint when the step changes.
        wordmark.showShimmer (shimmerPhase);
        logoButton.showShimmer (shimmerPhase);
        if (! wordmark.lightsShown)
        {
            wordmark.lightsShown = true;
            wordmark.repaint();
        }
        if (! logoButton.lightsShown)
        {
            logoButton.lightsShown = true;
            logoButton.repaint();
        }
        return;
    }

    wordmark.shimmer = logoButton.shimmer = shimmerPhase;
    if (wordmark.lightsShown)
    {
        wordmark.lightsShown = false;
        wordmark.repaint();
    }
    if (logoButton.lightsShown)
    {
        logoButton.lightsShown = false;
        logoButton.repaint();
    }
}

void OrvaneAudioProcessorEditor::advanceLavaLamp (float dt, bool bypass)
{
    const auto lava = bypass && ! powerOff;
    if (lava)
    {
        lavaPhase += kLavaRate * dt;
        repaintClipped (bypassButton.getBounds().expanded (kLavaReachX, kLavaReachY));
    }

    const auto changed = bypassButton.lavaActive != lava || bypassButton.powerOff != powerOff;
    bypassButton.powerOff = powerOff;
    bypassButton.lavaPhase = lavaPhase;
    bypassButton.lavaActive = lava;
    if (changed || lava)
        bypassButton.repaint();
}

// The meters' ballistics run every frame; what they moved is drawn at the graph's live pace.
void OrvaneAudioProcessorEditor::holdMetersBetweenLiveFrames (double nowMs)
{
    const bool due = ! (nowMs - lastMeterFrameMs < SpectralAnalyzerView::kMinLiveFrameGapMs && nowMs >= lastMeterFrameMs);
    if (due)
        lastMeterFrameMs = nowMs;
    for (auto* meter : { &inMeter, &grMeter, &outMeter })
        meter->holdRepaints (! due);
}

// Returns the gain reduction shown this frame, in dB.
float OrvaneAudioProcessorEditor::drainMeters (double nowMs)
{
    auto& engine = audioProcessor.getEngine();
    const auto inL = engine.inPeakL.exchange (0.0f);
    const auto inR = engine.inPeakR.exchange (0.0f);
    const auto outL = engine.outPeakL.exchange (0.0f);
    const auto outR = engine.outPeakR.exchange (0.0f);
    inMeter.pushStereoPeaks (inL, inR);
    outMeter.pushStereoPeaks (outL, outR);

    const auto grPeak = engine.grPeak.exchange (0.0f);
    const auto gr = lightsOn ? juce::jmax (engine.grNow.load (std::memory_order_relaxed), grPeak) : 0.0f;
    grMeter.pushGainReduction (gr, grMeter.takeTimeStep (nowMs));
    return gr;
}

void OrvaneAudioProcessorEditor::smoothGainReadout (float dt, float gr)
{
    const auto old = grReadoutDb;
    const auto a = std::exp (-dt / kReadoutFallSeconds);
    auto next = old < gr ? gr : a * old + (1.0f - a) * gr;
    if (next < kReadoutFloorDb)
        next = 0.0f;
    grReadoutDb = next;

    // Redrawn whenever the shown figure changes: a reading that falls by less than a step per
    // frame still reaches the screen, down to 0.0.
    if (getGainReadoutTenths (next) != getGainReadoutTenths (old))
        repaintClipped (getGainReadoutRepaintArea());
}

void OrvaneAudioProcessorEditor::mirrorProcessorState()
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    auto& p = audioProcessor;

    catchUpWithHostChanges();

    const auto program = p.getCurrentProgram();
    if (program != lastProgram)
        setProgramSelection (program);

    if (p.getLook().getThemeIndex() != look.themeIndex || juce::Colour (p.getLook().getGlowArgb()) != look.glowColour)
    {
        themeBox.setSelectedId (p.getLook().getThemeIndex() + 1, juce::dontSendNotification);
        applyVisualTheme (p.getLook().getThemeIndex(), juce::Colour (p.getLook().getGlowArgb()));
    }

    // Compared as the logo shows it: a stored style above 1 would otherwise never match.
    const auto logoStyle = p.getLook().getLogoStyle() > 0 ? 1 : 0;
    if (logoButton.style != logoStyle)
    {
        logoButton.style = logoStyle;
        logoButton.repaint();
    }
    if (wordmark.textColour != juce::Colour (p.getLook().getOrvaTextArgb()))
    {
        wordmark.textColour = juce::Colour (p.getLook().getOrvaTextArgb());
        wordmark.repaint();
    }
    if (logoButton.logoColour != juce::Colour (p.getLook().getLogoArgb()))
    {
        logoButton.logoColour = juce::Colour (p.getLook().getLogoArgb());
        logoButton.repaint();
    }

    // Compared as the look holds it: a stored value outside 0…2 would otherwise differ on every
    // frame and repaint the whole window each time.
    const auto intensity = juce::jlimit (0.0f, kMaxGlowAmount, p.getLook().getGlowIntensity());
    if (std::abs (intensity - look.glowAmount) > kGlowAmountTolerance)
    {
        look.glowAmount = intensity;
        glowSlider.setValue (std::round (100.0 * p.getLook().getGlowIntensity()), juce::dontSendNotification);
        repaintAroundGraph();
        analyzerView.showNewLook();
    }
}

void OrvaneAudioProcessorEditor::catchUpWithHostChanges()
{
    const auto count = audioProcessor.getHostChangeCount();
    if (count == lastHostChangeCount)
        return;

    lastHostChangeCount = count;
    const auto settings = audioProcessor.getSettings();
    showSettings (settings);
    if (settingsOverlay.isVisible())
    {
        settingsOverlay.settings = settings;
        settingsOverlay.syncVisualStates();
    }
    refreshUndoRedoButtons();
    analyzerView.repaint();
}

void OrvaneAudioProcessorEditor::repaintMovedKnobs()
{
    auto moved = false;
    for (int k = 0; k < kNumKnobs; ++k)
    {
        const auto value = knobs[(size_t) k].getValue();
        if (std::abs (value - lastKnobValues[(size_t) k]) > kKnobMoveTolerance)
        {
            lastKnobValues[(size_t) k] = value;
            moved = true;
        }
    }
    if (moved)
        repaintClipped (getKnobStripArea());
}

bool OrvaneAudioProcessorEditor::isResizeSettling() const
{
    // A size no frame has seen yet is a resize still going on.
    return juce::Point<int> (getWidth(), getHeight()) != lastFrameSize || lastTickMs - sizeChangedMs < kResizeSettleMs;
}

// Takes in the backgrounds drawn off the message thread (the window's own is drawn at a new
// size by the paint itself); the graph has its backdrop drawn at a new size once a resize drag
// has ended.
void OrvaneAudioProcessorEditor::keepBackgroundUpToDate (double nowMs)
{
    const juce::Point<int> size (getWidth(), getHeight());
    const auto resized = size != lastFrameSize;
    if (resized)
    {
        lastFrameSize = size;
        sizeChangedMs = nowMs;
        // Its background is drawn at the new size by the next paint. (A window system repaints
        // a window it resized anyway; a component resized off screen is not repainted by JUCE.)
        repaintAroundGraph();
    }

    // The graph's backdrop is asked for first: drawn before the window's, it is in place when
    // the window's arrives and repaints everything.
    // A graph repainting whole takes a frame's worth: the window's background waits a frame.
    const auto graphRepaints = analyzerView.keepBackdropUpToDate (isResizeSettling());
    if (resized || graphRepaints)
        return;

    // The meters' glows drawn off the message thread, likewise in a frame of their own or with
    // the window's background.
    for (auto* meter : { &inMeter, &grMeter, &outMeter })
        meter->takeBuiltGlows();

    // A window background lies beneath the graph only at its corners.
    if (adoptBuiltBackground())
        repaintAroundGraph();
}

bool OrvaneAudioProcessorEditor::isWindowHidden (double nowMs)
{
    // A host hides the window by hiding a component it put the editor in, or by minimising it.
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return true;

    // Without a window of its own the editor is drawn off screen (into an image): it shows.
    auto* peer = getPeer();
    if (peer == nullptr)
        return false;
    if (! isVisible())
        return true;

    // Asking the window system whether the window is minimised is a round trip to it (on X11):
    // the answer is kept for a few frames.
    if (nowMs - minimisedCheckedMs >= kMinimisedCheckMs || nowMs < minimisedCheckedMs)
    {
        minimisedCheckedMs = nowMs;
        windowMinimised = peer->isMinimised();
    }
    return windowMinimised;
}
} // namespace Orvane::Ui
