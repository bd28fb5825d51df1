/*
 * Turns peak magnitudes and gain reduction into a displayed level from 0 to 1, and moves one
 * channel's bar and peak marker toward it by one time step. clampedTimeStep gives dt from the
 * milliseconds between updates, and moveLevel eases the level toward its target. movePeak reads
 * that level, so it is called after moveLevel for the marker to follow the moved bar.
 * ChannelMotion holds only references, so its velocities and hold timer live in storage the caller
 * keeps between steps.
 */
#include "theme/LedMeterBallistics.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace OrvaneTheme::LedMeter
{
namespace
{
constexpr float kReleaseVelocityKeptOnAttack = 0.25f;
// Drops smaller than this fall proportionally slower, down to the floor share of the speed.
constexpr float kReleaseSlowdownSpan = 0.14f;
constexpr float kReleaseSlowdownFloor = 0.22f;
constexpr float kSnapDistance = 0.0001f;

constexpr float kPeakHoldSeconds = 0.42f;
constexpr float kPeakFallAcceleration = 1.45f;
constexpr float kMaximumPeakFallSpeed = 0.85f;

// The level scale: -60…0 dBFS over the column.
constexpr float kSilentMagnitude = 0.00001f;
constexpr float kScaleRangeDb = 60.0f;
constexpr float kFullScaleReductionDb = 18.0f;

constexpr float kMinimumTimeStep = 0.001f;
constexpr float kMaximumTimeStep = 0.06f;
} // namespace

float clampedTimeStep (double elapsedMs)
{
    // A 500 ms stall gives 0.06 s, so one late update cannot move the bars far in a single step.
    return juce::jlimit (kMinimumTimeStep, kMaximumTimeStep, (float) (elapsedMs * 0.001));
}

float levelForPeak (float magnitude)
{
    if (magnitude <= kSilentMagnitude)
        return 0.0f;

    // A magnitude of 0.1 is -20 dB, which gives (-20 + 60) / 60 ≈ 0.667.
    return juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (magnitude) + kScaleRangeDb) / kScaleRangeDb);
}

float levelForReduction (float reductionDb)
{
    return juce::jlimit (0.0f, 1.0f, reductionDb / kFullScaleReductionDb);
}

void ChannelMotion::moveLevel (float target, float dt, const Ballistics& b)
{
    const auto current = level;

    if (target >= current)
    {
        level = current + (target - current) * (1.0f - std::exp (-dt / b.attackSeconds));
        releaseVelocity *= kReleaseVelocityKeptOnAttack;
        return;
    }

    releaseVelocity = juce::jmin (releaseVelocity + b.releaseAcceleration * dt, b.maximumReleaseSpeed);
    // A drop of 0.07 falls at half the speed. A drop under about 0.031 stays at the 0.22 floor,
    // and from 0.14 upward it falls at full speed.
    const auto slowdown = juce::jlimit (kReleaseSlowdownFloor, 1.0f, (current - target) / kReleaseSlowdownSpan);
    level = juce::jmax (current - slowdown * releaseVelocity * dt, target);

    if (level <= target + kSnapDistance)
    {
        level = target;
        releaseVelocity = 0.0f;
    }
}

void ChannelMotion::movePeak (float dt)
{
    if (level >= peak)
    {
        peak = level;
        peakHold = kPeakHoldSeconds;
        peakFallVelocity = 0.0f;
    }
    else if (peakHold > 0.0f)
    {
        peakHold = juce::jmax (peakHold - dt, 0.0f);
    }
    else
    {
        peakFallVelocity = juce::jmin (peakFallVelocity + kPeakFallAcceleration * dt, kMaximumPeakFallSpeed);
        peak = juce::jmax (peak - peakFallVelocity * dt, level);

        if (peak <= level + kSnapDistance)
        {
            peak = level;
            peakFallVelocity = 0.0f;
        }
    }
}
} // namespace OrvaneTheme::LedMeter
