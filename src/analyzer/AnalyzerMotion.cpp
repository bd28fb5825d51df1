// Display motion: the per-frame ballistics that carry the engine's snapshots to the screen,
// the fading resonance markers and the backdrop animation.

#include "analyzer/SpectralAnalyzerView.h"

#include "processor/PluginProcessor.h"
#include "theme/HardwareLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Ui
{
namespace
{
constexpr float kSilenceDb = -90.0f;
// The lights-off decay runs while a point is above this level.
constexpr float kSilenceThresholdDb = -89.6f;
constexpr float kQuietReductionDb = 0.015f;
constexpr float kLightsOffLevelTau = 0.068f;
constexpr float kLightsOffTraceTau = 0.088f;

constexpr double kMinStepSec = 0.001;
constexpr double kMaxStepSec = 0.06;
constexpr double kFirstStepSec = 1.0 / 120.0;
constexpr double kSecondsPerMs = 0.001;

// One row of the ballistics table chosen by the user's setting.
struct Ballistics
{
    float riseTau;      // s
    float fallAccel;    // dB/s²
    float maxFallSpeed; // dB/s
    float holdSec;
};

constexpr Ballistics kBallistics[] = {
    { 0.048f, 34.0f, 28.0f, 0.72f },  // SILKY
    { 0.022f, 92.0f, 56.0f, 0.36f },  // MUSICAL
    { 0.012f, 175.0f, 88.0f, 0.14f }, // SNAPPY, and any unknown value
};

const Ballistics& ballisticsFor (int setting) noexcept
{
    return setting == 0 || setting == 1 ? kBallistics[setting] : kBallistics[2];
}

// The reduction falls slower than the spectra, the peak trace slower still.
constexpr float kReductionFallShare = 0.42f;
constexpr float kTraceAccelShare = 0.55f;
constexpr float kTraceSpeedShare = 0.72f;
// A fall slows down as it nears its target: the speed scales with the distance over this
// span, never below kMinFallScale of the velocity.
constexpr float kSpectrumFallSpanDb = 14.0f;
constexpr float kReductionFallSpanDb = 3.2f;
constexpr float kMinFallScale = 0.24f;
constexpr float kRiseVelocityKeep = 0.2f;
constexpr float kSnapDb = 0.02f;
constexpr float kVisibleLevelChangeDb = 0.015f;
constexpr float kVisibleReductionChangeDb = 0.008f;

// Markers.
constexpr float kMarkerLifeSec = 2.0f;
constexpr float kMarkerMergeOctaves = 0.22f;
constexpr float kMarkerMinCompareHz = 20.0f;
constexpr float kMarkerSmoothLifeSec = 0.2f;
constexpr float kMarkerFreqKeep = 0.65f;
constexpr float kMarkerLevelDropDb = 1.5f;
constexpr float kMarkerStrengthKeep = 0.85f;
constexpr float kNoLifeYet = 999.0f;

constexpr float kMandalaPhaseRate = 0.9f;
constexpr float kMandalaPhaseWrap = 6283.185f;
// Well under a sixtieth of a second, so that a 60 Hz frame clock's jitter drops no frame and
// a 120 Hz or 144 Hz one draws the mandala on every other frame.
constexpr double kMinMandalaFrameGapMs = 12.0;

struct FallShape
{
    float accel, maxSpeed, span;
};

// Moves one displayed value toward its target: an exponential rise, an accelerating fall
// that slows near the target and snaps onto it.
void moveToward (float& displayed, float& velocity, float target, float riseK, float dt, const FallShape& fall) noexcept
{
    if (target >= displayed)
    {
        displayed += (target - displayed) * riseK;
        velocity *= kRiseVelocityKeep;
        return;
    }

    velocity = std::min (velocity + fall.accel * dt, fall.maxSpeed);
    const float scale = std::clamp ((displayed - target) / fall.span, kMinFallScale, 1.0f);
    displayed = std::max (target, displayed - scale * velocity * dt);

    if (displayed <= target + kSnapDb)
    {
        displayed = target;
        velocity = 0.0f;
    }
}

float octavesBetween (float hz, float markerHz) noexcept
{
    return std::abs (std::log2 (hz / std::max (markerHz, kMarkerMinCompareHz)));
}
} // namespace

void SpectralAnalyzerView::tickDisplayMotion()
{
    tickDisplayMotion (juce::Time::getMillisecondCounterHiRes());
}

void SpectralAnalyzerView::tickDisplayMotion (double nowMs)
{
    // Keeps the last snapshot when the engine could not hand over a consistent copy.
    UiSnapshot front = latestSnapshot;

    if (OrvaneTheme::getSharedLookAndFeel().lightsOn)
        processor.getEngine().copyFrontSnapshot (front);

    tickDisplayMotion (front, nowMs);
}

bool SpectralAnalyzerView::tickDisplayMotion (const UiSnapshot& frontSnapshot, double nowMs)
{
    const double step = lastMotionMs > 0.0 ? std::clamp ((nowMs - lastMotionMs) * kSecondsPerMs, kMinStepSec, kMaxStepSec)
                                           : kFirstStepSec;
    const float dt = static_cast<float> (step);
    lastMotionMs = nowMs;

    const auto& look = OrvaneTheme::getSharedLookAndFeel();

    if (! look.lightsOn)
        return decayToSilence (dt);

    latestSnapshot = frontSnapshot;
    const bool changed = moveDisplayToward (latestSnapshot, dt);
    const bool live = updateMarkers (dt);

    // Markers and a node being dragged reach over the whole plot; moving spectra and curtain
    // repaint only where they moved. They ease toward each snapshot a little every frame, which
    // a frame clock faster than about sixty a second shows no better: they are drawn on every
    // other of its frames, and what a skipped frame moved is drawn with the next.
    const bool wholeView = live || dragNode >= 0;
    liveMoved = liveMoved || changed;
    const bool liveDue = liveMoved && ! newLookAwaited && ! (nowMs - lastLiveFrameMs < kMinLiveFrameGapMs && nowMs >= lastLiveFrameMs);
    if (wholeView)
        repaintWholeView();
    else if (liveDue)
        repaintLiveLayers();
    const bool moved = liveDue || wholeView;
    if (moved)
    {
        lastLiveFrameMs = nowMs;
        liveMoved = false;
    }

    // The mandala moves every frame, so its theme always repaints; when nothing else moved,
    // only the square the mandala turns in, and the whole view when the glows kept with the
    // backdrop (they reach across the plot) step on, a few times a second. With a worker to draw
    // the backdrop, the square's paint asks for the one with the new glows, and the whole view
    // repaints once it has come in.
    if (look.getCurrentPalette().renderMode == OrvaneTheme::mandalaRender)
    {
        const float heldGlowPhase = holdMandalaGlowPhase (animPhase);
        animPhase += kMandalaPhaseRate * dt;
        if (animPhase > kMandalaPhaseWrap)
            animPhase -= kMandalaPhaseWrap;

        const bool glowsStepped = holdMandalaGlowPhase (animPhase) != heldGlowPhase;

        // A new look shows the last frame, the mandala's square too, until its backdrop is in
        // and the whole view repaints: a frame or two, and the square's repaint in the new look
        // would cost as much as the whole view's. Glows that step on meanwhile have the corners
        // ask for the backdrop with them, so that the one that comes in is the one shown.
        if (newLookAwaited)
        {
            if (glowsStepped)
                repaintCorners();
            return moved;
        }

        if (moved || glowsStepped)
        {
            if (glowsStepped && ! wholeView && backdropBuilder == nullptr)
                repaintWholeView();
            else if (! wholeView)
                repaint (getMandalaArea());
            lastMandalaFrameMs = nowMs;
            return true;
        }

        // It turns about a pixel in a sixtieth of a second: a faster frame clock shows no
        // more of it, so on its own it is drawn at about sixty frames a second at most.
        if (nowMs - lastMandalaFrameMs < kMinMandalaFrameGapMs && nowMs >= lastMandalaFrameMs)
            return false;

        lastMandalaFrameMs = nowMs;
        repaint (getMandalaArea());
        return true;
    }

    return moved;
}

bool SpectralAnalyzerView::decayToSilence (float dt)
{
    const float a = std::exp (-dt / kLightsOffLevelTau);
    const float b = std::exp (-dt / kLightsOffTraceTau);
    bool changed = false;

    for (size_t i = 0; i < kUiDisplayPoints; ++i)
    {
        if (displaySnapshot.inputDb[i] > kSilenceThresholdDb)
        {
            displaySnapshot.inputDb[i] = a * displaySnapshot.inputDb[i] + (1.0f - a) * kSilenceDb;
            displaySnapshot.outputDb[i] = a * displaySnapshot.outputDb[i] + (1.0f - a) * kSilenceDb;
            peakTrace[i] = b * peakTrace[i] + (1.0f - b) * kSilenceDb;
            changed = true;
        }

        if (displaySnapshot.reductionDb[i] > kQuietReductionDb)
        {
            displaySnapshot.reductionDb[i] *= a;
            changed = true;
        }
    }

    if (changed)
        repaint();

    return changed;
}

bool SpectralAnalyzerView::moveDisplayToward (const UiSnapshot& target, float dt)
{
    const auto& table = ballisticsFor (processor.getSettings().ballistics);
    const float riseK = 1.0f - std::exp (-dt / table.riseTau);
    const FallShape spectrumFall { table.fallAccel, table.maxFallSpeed, kSpectrumFallSpanDb };
    const FallShape reductionFall { kReductionFallShare * table.fallAccel, kReductionFallShare * table.maxFallSpeed,
                                    kReductionFallSpanDb };
    const float traceAccel = kTraceAccelShare * table.fallAccel;
    const float traceMaxSpeed = kTraceSpeedShare * table.maxFallSpeed;
    bool changed = false;

    for (size_t i = 0; i < kUiDisplayPoints; ++i)
    {
        const float oldInput = displaySnapshot.inputDb[i];
        const float oldOutput = displaySnapshot.outputDb[i];
        const float oldTrace = peakTrace[i];
        const float oldReduction = displaySnapshot.reductionDb[i];

        moveToward (displaySnapshot.inputDb[i], inFallVel[i], target.inputDb[i], riseK, dt, spectrumFall);
        moveToward (displaySnapshot.outputDb[i], outFallVel[i], target.outputDb[i], riseK, dt, spectrumFall);

        const float output = displaySnapshot.outputDb[i];

        if (output >= peakTrace[i])
        {
            peakTrace[i] = output;
            peakHoldSec[i] = table.holdSec;
            peakFallVel[i] = 0.0f;
        }
        else if (peakHoldSec[i] > 0.0f)
        {
            peakHoldSec[i] = std::max (peakHoldSec[i] - dt, 0.0f);
        }
        else
        {
            peakFallVel[i] = std::min (peakFallVel[i] + traceAccel * dt, traceMaxSpeed);
            peakTrace[i] = std::max ({ peakTrace[i] - peakFallVel[i] * dt, kSilenceDb, output });
        }

        moveToward (displaySnapshot.reductionDb[i], redFallVel[i], target.reductionDb[i], riseK, dt, reductionFall);

        changed = changed || std::abs (displaySnapshot.inputDb[i] - oldInput) > kVisibleLevelChangeDb
               || std::abs (output - oldOutput) > kVisibleLevelChangeDb
               || std::abs (peakTrace[i] - oldTrace) > kVisibleLevelChangeDb
               || std::abs (displaySnapshot.reductionDb[i] - oldReduction) > kVisibleReductionChangeDb;
    }

    return changed;
}

bool SpectralAnalyzerView::updateMarkers (float dt)
{
    // Frozen markers neither age nor merge, and ask for no repaint of their own.
    if (freezeButton.getToggleState())
        return false;

    bool live = std::any_of (markers.begin(), markers.end(), [] (const DetectorMarker& m) { return m.active; });

    for (auto& marker : markers)
    {
        if (! marker.active)
            continue;

        marker.lifeSec -= dt;
        if (marker.lifeSec <= 0.0f)
            marker = DetectorMarker {};
    }

    if (! detectButton.getToggleState())
        return live;

    for (const auto& peak : latestSnapshot.peaks)
    {
        if (peak.active != 1)
            continue;

        DetectorMarker* slot = nullptr;

        for (auto& marker : markers)
            if (marker.active && octavesBetween (peak.freqHz, marker.freqHz) < kMarkerMergeOctaves)
            {
                slot = &marker;
                break;
            }

        if (slot == nullptr)
            for (auto& marker : markers)
                if (! marker.active)
                {
                    slot = &marker;
                    break;
                }

        if (slot == nullptr)
        {
            float leastLife = kNoLifeYet;

            for (auto& marker : markers)
                if (marker.lifeSec < leastLife)
                {
                    leastLife = marker.lifeSec;
                    slot = &marker;
                }

            // Only twelve markers with lives of 999 s or more could leave none; lives never exceed 2 s.
            if (slot == nullptr)
                continue;

            // The evicted marker belonged to another resonance: blending its frequency, level
            // and strength into the new one would put a marker where nothing rings.
            *slot = DetectorMarker {};
        }

        slot->freqHz = slot->lifeSec > kMarkerSmoothLifeSec
                         ? kMarkerFreqKeep * slot->freqHz + (1.0f - kMarkerFreqKeep) * peak.freqHz
                         : peak.freqHz;
        slot->active = true;
        slot->levelDb = std::max (peak.levelDb, slot->levelDb - kMarkerLevelDropDb);
        slot->strength = std::max (peak.strength, kMarkerStrengthKeep * slot->strength);
        slot->lifeSec = kMarkerLifeSec;
        live = true;
    }

    return live;
}

void SpectralAnalyzerView::freezeClicked()
{
    if (freezeButton.getToggleState())
        for (auto& marker : markers)
            if (marker.active)
                marker.lifeSec = kMarkerLifeSec;

    lastMotionMs = juce::Time::getMillisecondCounterHiRes();
    repaint();
}
} // namespace Orvane::Ui
