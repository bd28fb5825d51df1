#pragma once

namespace OrvaneTheme::LedMeter
{
// Level ballistics: an exponential attack, and a release that accelerates toward a top speed
// and slows for small drops, so the bar falls like a needle rather than a step.
struct Ballistics
{
    float attackSeconds;
    float releaseAcceleration; // level units per second, per second
    float maximumReleaseSpeed; // level units per second
};

inline constexpr Ballistics kStereoBallistics { 0.014f, 2.25f, 0.92f };
inline constexpr Ballistics kGainReductionBallistics { 0.016f, 3.1f, 1.35f };

// Time steps between updates: 1/60 s for the first, the others kept within 1…60 ms.
inline constexpr float kFirstTimeStep = 1.0f / 60.0f;
float clampedTimeStep (double elapsedMs);

// Linear peak magnitude to the displayed level 0…1: -60 dBFS and below show nothing, 0 dBFS
// and above fill the column.
float levelForPeak (float magnitude);
// A gain reduction in dB to the displayed level 0…1: 18 dB fills the column.
float levelForReduction (float reductionDb);

// One channel's level and peak marker, moved toward a target by one time step.
struct ChannelMotion
{
    float& level;
    float& releaseVelocity;
    float& peak;
    float& peakHold; // seconds the marker still holds
    float& peakFallVelocity;

    void moveLevel (float target, float dt, const Ballistics& b);
    void movePeak (float dt);
};
} // namespace OrvaneTheme::LedMeter
